/*
 * Puts one replaceable transport line behind a lasting object: each open builds a new line from
 * the current address, and each close or loss destroys it. Reads, writes and waits reach the line
 * only while it is open. A loss found by a call, by reopenLost or through the queued signal ends
 * in markLost, which keeps the reason, closes the line and sets the flag that reopenLost acts on.
 * The generation number ties queued loss reports to the line that sent them.
 */
#include "core/platform/serial_port.h"

#include "core/platform/local_serial_line.h"
#include "core/platform/rfc2217_serial_line.h"
#include "core/platform/tcp_serial_line.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

std::unique_ptr<SerialLine> makeLine(const DeviceAddress &address)
{
    switch (address.kind) {
    case DeviceAddress::Kind::Path:
        return std::make_unique<LocalSerialLine>(address.path);
    case DeviceAddress::Kind::RawTcp:
        return std::make_unique<TcpSerialLine>(address.host, address.port);
    case DeviceAddress::Kind::Rfc2217:
        return std::make_unique<Rfc2217SerialLine>(address.host, address.port);
    }
    return nullptr;
}

void sleepFor(qint64 msecs)
{
    // A negative time must not reach the cast, where it would become a huge unsigned sleep.
    if (msecs > 0) {
        QThread::msleep(static_cast<unsigned long>(msecs));
    }
}

} // namespace

SerialPort::SerialPort(QObject *parent) : QObject(parent) {}

SerialPort::~SerialPort()
{
    close();
}

void SerialPort::setPortNumber(uint8_t number)
{
    m_number = number;
}

void SerialPort::setAddress(const std::optional<DeviceAddress> &address)
{
    m_address = address;
}

DeviceAddress SerialPort::address() const
{
    if (m_address) {
        return *m_address;
    }
    // Number 3 gives /dev/ttyS2; 0 is treated like 1 and gives /dev/ttyS0.
    return DeviceAddress::localPath(QStringLiteral("/dev/ttyS%1").arg(m_number > 0 ? m_number - 1 : 0));
}

bool SerialPort::open()
{
    return openLine(ConnectTimeoutMs);
}

void SerialPort::reopenLost()
{
    // A connection that closed while nothing was sent is lost as well.
    if (m_line && !m_line->isOpen()) {
        markLost();
    }
    if (m_lost) {
        openLine(0);
    }
}

bool SerialPort::openLine(int connectMsecs)
{
    // Closing first also raises m_generation, so the number captured below belongs to the new line
    // alone.
    close();
    m_line = makeLine(address());
    connect(m_line.get(), &SerialLine::received, this, &SerialPort::received);
    // Queued: the line reports inside its own waits too, where it must not be closed.
    connect(
        m_line.get(), &SerialLine::lost, this,
        [this, generation = m_generation] { noteLineLost(generation); }, Qt::QueuedConnection);
    // On failure the reason is copied before the line is destroyed, and m_lost keeps its value, so
    // a lost port can be tried again by reopenLost.
    if (!m_line->open(connectMsecs)) {
        m_failureReason = m_line->reason();
        m_line.reset();
        return false;
    }
    m_failureReason.clear();
    m_lost = false;
    return true;
}

void SerialPort::close()
{
    ++m_generation;
    if (m_line) {
        m_line->close();
        m_line.reset();
    }
}

bool SerialPort::isOpen() const
{
    return m_line && m_line->isOpen();
}

QString SerialPort::failureReason() const
{
    return m_failureReason;
}

qint64 SerialPort::bytesWaiting()
{
    if (!isOpen()) {
        return 0;
    }
    const qint64 waiting = m_line->bytesWaiting();
    if (waiting < 0) {
        markLost();
        return 0;
    }
    return waiting;
}

QByteArray SerialPort::read(qint64 count)
{
    return isOpen() ? m_line->read(count) : QByteArray();
}

QByteArray SerialPort::peek(qint64 count)
{
    return isOpen() ? m_line->peek(count) : QByteArray();
}

void SerialPort::write(const QByteArray &data)
{
    if (isOpen() && !m_line->write(data)) {
        markLost();
    }
}

void SerialPort::waitForData(int msecs)
{
    // Started before the wait: if a 2000 ms wait loses the line after 300 ms, about 1700 ms are
    // left to sleep.
    const QDeadlineTimer deadline(qMax(msecs, 0));
    if (!isOpen()) {
        sleepFor(msecs);
        return;
    }
    if (m_line->waitForData(msecs) == SerialLine::Wait::Lost) {
        // Closed once; the rest of the wait is slept out, so that the caller's time-out
        // still holds and nothing spins.
        markLost();
        sleepFor(deadline.remainingTime());
    }
}

void SerialPort::noteLineLost(quint64 generation)
{
    // A wait or a close may have dealt with the line before this queued call runs; the raised
    // generation then makes the report void.
    if (generation != m_generation || !m_line || m_lost) {
        return;
    }
    markLost();
    emit lostWhileIdle();
}

void SerialPort::markLost()
{
    // Needs a line to exist, and takes its reason before close() destroys it.
    m_failureReason = m_line->reason();
    close();
    m_lost = true;
}
