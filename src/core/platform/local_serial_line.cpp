#include "core/platform/local_serial_line.h"

#include "core/platform/port_failure.h"

LocalSerialLine::LocalSerialLine(const QString &path, QObject *parent) : SerialLine(parent), m_path(path)
{
    m_port.setPortName(path);
    connect(&m_port, &QSerialPort::readyRead, this, &SerialLine::received);
    // A vanished device shows in the event loop as an error of the read notifier.
    // The error stays set, for a wait that runs meanwhile to find it too.
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (isGone(error) && m_port.isOpen()) {
            noteGone();
            emit lost();
        }
    });
}

bool LocalSerialLine::open(int)
{
    // The lock folders are open to every user: what another user put at the lock's path is
    // neither followed nor read.
    if (const QString problem = LockPathProblem(m_path); !problem.isEmpty()) {
        m_reason = problem;
        return false;
    }
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_reason = PortFailureReason(m_path, m_port.error(), m_port.errorString());
        m_port.clearError();
        return false;
    }
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    // Whatever the line held before the open is no answer to anything.
    m_port.clear();
    m_reason.clear();
    return true;
}

void LocalSerialLine::close()
{
    if (m_port.isOpen()) {
        m_port.close();
    }
}

bool LocalSerialLine::isOpen() const
{
    return m_port.isOpen();
}

QString LocalSerialLine::reason() const
{
    return m_reason;
}

bool LocalSerialLine::isGone(QSerialPort::SerialPortError error)
{
    // Qt 6.4 reports a vanished device (USB unplugged, pty master closed) as ReadError.
    return error != QSerialPort::TimeoutError && error != QSerialPort::NoError;
}

void LocalSerialLine::noteGone()
{
    m_reason =
        QStringLiteral("%1 went away (%2): is the adapter plugged in?").arg(m_path, m_port.errorString());
}

bool LocalSerialLine::waitFailed()
{
    const bool gone = isGone(m_port.error());
    if (gone) {
        noteGone();
    }
    m_port.clearError();
    return gone;
}

qint64 LocalSerialLine::bytesWaiting()
{
    // A zero wait moves what the system holds into the adapter, also when no event has
    // run since it arrived (a blocking pause leaves it unread).
    if (!m_port.waitForReadyRead(0) && waitFailed()) {
        return -1;
    }
    return m_port.bytesAvailable();
}

QByteArray LocalSerialLine::read(qint64 count)
{
    return m_port.read(count);
}

QByteArray LocalSerialLine::peek(qint64 count)
{
    return m_port.peek(count);
}

bool LocalSerialLine::write(const QByteArray &data)
{
    m_port.write(data);
    m_port.flush();
    return true;
}

SerialLine::Wait LocalSerialLine::waitForData(int msecs)
{
    if (m_port.bytesAvailable() > 0) {
        return Wait::DataArrived;
    }
    if (m_port.waitForReadyRead(msecs)) {
        return Wait::DataArrived;
    }
    return waitFailed() ? Wait::Lost : Wait::TimedOut;
}
