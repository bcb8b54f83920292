/*
 * Wraps QSerialPort for callers that block instead of returning to the event loop. bytesWaiting
 * and waitForData drive the port themselves, and both treat an error other than a time-out as a
 * lost device: markLost keeps the error text and closes the port. From then on reads give nothing
 * and writes are dropped until the port is opened again.
 */
#include "platform/serial_port.h"

#include "platform/port_failure.h"

#include <QDeadlineTimer>
#include <QThread>

SerialPort::SerialPort(QObject *parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialPort::received);
}

SerialPort::~SerialPort()
{
    close();
}

void SerialPort::setPortNumber(uint8_t number)
{
    m_number = number;
}

void SerialPort::setDevicePath(const QString &path)
{
    m_path = path;
}

QString SerialPort::devicePath() const
{
    if (!m_path.isEmpty()) {
        return m_path;
    }
    // Port 3 is /dev/ttyS2; 0 is treated like 1 and gives /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(m_number > 0 ? m_number - 1 : 0);
}

bool SerialPort::open()
{
    // QSerialPort refuses to open while it is still open.
    close();
    m_port.setPortName(devicePath());
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_lastError = m_port.errorString();
        m_failureReason = PortFailureReason(devicePath(), m_port.error(), m_lastError);
        return false;
    }
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    // Whatever the line held before the open is no answer to anything.
    m_port.clear();
    m_lastError.clear();
    m_failureReason.clear();
    return true;
}

void SerialPort::close()
{
    if (m_port.isOpen()) {
        m_port.close();
    }
}

bool SerialPort::isOpen() const
{
    return m_port.isOpen();
}

QString SerialPort::errorString() const
{
    return m_lastError;
}

QString SerialPort::failureReason() const
{
    return m_failureReason;
}

qint64 SerialPort::bytesWaiting()
{
    if (!m_port.isOpen()) {
        return 0;
    }
    // A wait of zero fetches what the system holds without running events. A time-out only means
    // that nothing new came; bytes fetched earlier are still counted below.
    if (!m_port.waitForReadyRead(0)) {
        if (m_port.error() == QSerialPort::TimeoutError || m_port.error() == QSerialPort::NoError) {
            m_port.clearError();
        } else {
            markLost();
            return 0;
        }
    }
    return m_port.bytesAvailable();
}

QByteArray SerialPort::read(qint64 count)
{
    return m_port.isOpen() ? m_port.read(count) : QByteArray();
}

QByteArray SerialPort::peek(qint64 count)
{
    return m_port.isOpen() ? m_port.peek(count) : QByteArray();
}

void SerialPort::write(const QByteArray &data)
{
    if (!m_port.isOpen()) {
        return;
    }
    m_port.write(data);
    // Pushes the bytes out now, as no event loop runs during the wait for the answer.
    m_port.flush();
}

SerialPort::Wait SerialPort::waitForData(int msecs)
{
    if (!m_port.isOpen()) {
        QThread::msleep(static_cast<unsigned long>(qMax(msecs, 0)));
        return Wait::TimedOut;
    }
    // waitForReadyRead waits for new bytes only and would block although some are already
    // buffered.
    if (m_port.bytesAvailable() > 0) {
        return Wait::DataArrived;
    }
    // Started before the wait, so that a loss sleeps only the rest: lost after 300 of 2000 ms, it
    // sleeps 1700.
    const QDeadlineTimer deadline(qMax(msecs, 0));
    if (m_port.waitForReadyRead(msecs)) {
        return Wait::DataArrived;
    }
    if (m_port.error() == QSerialPort::TimeoutError || m_port.error() == QSerialPort::NoError) {
        m_port.clearError();
        return Wait::TimedOut;
    }
    // Any other failure is a vanished device: close it once and sleep out the wait, so
    // that the caller's time-out still holds and nothing spins.
    markLost();
    QThread::msleep(static_cast<unsigned long>(deadline.remainingTime()));
    return Wait::Lost;
}

void SerialPort::markLost()
{
    // Saved first, because clearing the error also resets its text.
    m_lastError = m_port.errorString();
    m_port.clearError();
    close();
}
