/*
 * Wraps one client's socket: received bytes go through the client's own framer, and output is
 * queued by the socket.
 */
#include "server/videohub/videohub_client.h"

#include "server/videohub/videohub_access.h"

#include <QTcpSocket>

QString ClientAddressText(const QHostAddress &address, quint16 port)
{
    const QHostAddress plain = PlainAddress(address);
    const QString host = plain.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(plain.toString())
                             : plain.toString();
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

VideohubClient::VideohubClient(ClientId id, QTcpSocket *socket)
    : m_id(id), m_socket(socket), m_address(ClientAddressText(socket->peerAddress(), socket->peerPort()))
{
}

FramedBlocks VideohubClient::receive()
{
    return m_framer.feed(m_socket->readAll());
}

bool VideohubClient::send(const QByteArray &bytes)
{
    m_socket->write(bytes);
    // write() only buffers, so bytesToWrite() counts these bytes along with older unsent ones.
    // False therefore comes after the bytes were queued, not instead of it.
    return m_socket->bytesToWrite() <= MaxUnreadOutputBytes;
}
