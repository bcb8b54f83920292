#include "core/platform/tcp_serial_line.h"

#include <QDeadlineTimer>
#include <QHostAddress>

TcpSerialLine::TcpSerialLine(QString host, quint16 port, QObject *parent)
    : SerialLine(parent), m_host(std::move(host)), m_port(port)
{
    connect(&m_socket, &QTcpSocket::readyRead, this, &SerialLine::received);
    // The reason is kept when the connection closes while the window waits.
    connect(&m_socket, &QTcpSocket::disconnected, this, &TcpSerialLine::noteSocketFailure);
    connect(&m_socket, &QTcpSocket::disconnected, this, &SerialLine::lost);
}

QString TcpSerialLine::addressText() const
{
    return (m_host.contains(u':') ? u'[' + m_host + u']' : m_host) + u':' + QString::number(m_port);
}

bool TcpSerialLine::open(int connectMsecs)
{
    m_incoming.clear();
    m_reason.clear();
    m_socket.connectToHost(m_host, m_port);
    // A command is one short write followed by a wait: no coalescing delay.
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    sendRaw(greeting());
    if (connectMsecs <= 0) {
        if (m_socket.state() == QAbstractSocket::UnconnectedState) {
            noteSocketFailure();
            return false;
        }
        return true;
    }
    if (!m_socket.waitForConnected(connectMsecs)) {
        noteSocketFailure();
        m_socket.abort();
        return false;
    }
    return true;
}

void TcpSerialLine::close()
{
    m_socket.abort();
    m_incoming.clear();
}

bool TcpSerialLine::isOpen() const
{
    return m_socket.state() != QAbstractSocket::UnconnectedState;
}

QString TcpSerialLine::reason() const
{
    return m_reason;
}

bool TcpSerialLine::connected() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

void TcpSerialLine::noteSocketFailure()
{
    switch (m_socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        m_reason = QStringLiteral("%1 refused the connection").arg(addressText());
        break;
    case QAbstractSocket::HostNotFoundError:
        m_reason = QStringLiteral("the host %1 is not known").arg(m_host);
        break;
    case QAbstractSocket::SocketTimeoutError:
        m_reason = QStringLiteral("%1 did not answer in time").arg(addressText());
        break;
    case QAbstractSocket::RemoteHostClosedError:
        m_reason = QStringLiteral("%1 closed the connection").arg(addressText());
        break;
    default:
        m_reason = addressText() + QLatin1String(": ") + m_socket.errorString();
        break;
    }
}

void TcpSerialLine::drainSocket()
{
    if (m_socket.bytesAvailable() > 0) {
        m_incoming += takeIncoming(m_socket.readAll());
    }
}

qint64 TcpSerialLine::bytesWaiting()
{
    // A zero wait moves in what the system holds; on a connection still being made it
    // would give the connection up, so only a made one is asked.
    if (connected()) {
        m_socket.waitForReadyRead(0);
    }
    drainSocket();
    // Bytes that came before a drop are still read.
    if (m_incoming.isEmpty() && m_socket.state() == QAbstractSocket::UnconnectedState) {
        noteSocketFailure();
        return -1;
    }
    return m_incoming.size();
}

QByteArray TcpSerialLine::read(qint64 count)
{
    QByteArray taken = m_incoming.first(qBound<qint64>(0, count, m_incoming.size()));
    m_incoming.remove(0, taken.size());
    return taken;
}

QByteArray TcpSerialLine::peek(qint64 count)
{
    return m_incoming.first(qBound<qint64>(0, count, m_incoming.size()));
}

bool TcpSerialLine::write(const QByteArray &data)
{
    sendRaw(encodeOutgoing(data));
    if (m_socket.state() == QAbstractSocket::UnconnectedState) {
        noteSocketFailure();
        return false;
    }
    return true;
}

void TcpSerialLine::sendRaw(const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        return;
    }
    // While the connection is being made the socket keeps what is written and sends it
    // once it is made.
    m_socket.write(bytes);
    if (connected()) {
        m_socket.flush();
    }
}

SerialLine::Wait TcpSerialLine::waitForData(int msecs)
{
    const QDeadlineTimer deadline(qMax(msecs, 0));
    drainSocket();
    while (m_incoming.isEmpty()) {
        if (!connected()) {
            // A connection begun without waiting finishes here, within the same time.
            if (m_socket.state() == QAbstractSocket::UnconnectedState ||
                !m_socket.waitForConnected(int(deadline.remainingTime()))) {
                noteSocketFailure();
                return Wait::Lost;
            }
            m_socket.flush();
            continue;
        }
        if (!m_socket.waitForReadyRead(int(deadline.remainingTime()))) {
            drainSocket();
            if (!m_incoming.isEmpty()) {
                break;
            }
            if (!connected()) {
                noteSocketFailure();
                return Wait::Lost;
            }
            return Wait::TimedOut;
        }
        drainSocket();
        // Bytes that were only telnet commands: wait again, with what is left of the time.
        if (m_incoming.isEmpty() && deadline.hasExpired()) {
            return Wait::TimedOut;
        }
    }
    return Wait::DataArrived;
}

QByteArray TcpSerialLine::greeting()
{
    return {};
}

QByteArray TcpSerialLine::takeIncoming(const QByteArray &received)
{
    return received;
}

QByteArray TcpSerialLine::encodeOutgoing(const QByteArray &data)
{
    return data;
}
