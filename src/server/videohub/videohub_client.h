#pragma once

#include "server/videohub/videohub_framing.h"
#include "server/videohub/videohub_locks.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>

class QTcpSocket;

// The most output that may wait for a client that does not read; past it the client goes.
inline constexpr qint64 MaxUnreadOutputBytes = qint64(1024) * 1024;

// "192.0.2.7:50312", "[2001:db8::7]:50312": a client as the log names it.
[[nodiscard]] QString ClientAddressText(const QHostAddress &address, quint16 port);

// One client connection: its socket, its receive buffer and its unread output.
class VideohubClient
{
public:
    VideohubClient(ClientId id, QTcpSocket *socket);

    [[nodiscard]] ClientId id() const { return m_id; }
    [[nodiscard]] QTcpSocket *socket() const { return m_socket; }
    [[nodiscard]] const QString &address() const { return m_address; }

    // Frames everything the socket has received so far.
    [[nodiscard]] FramedBlocks receive();
    // Queues the bytes for the client; false when more than the bound now waits unread.
    [[nodiscard]] bool send(const QByteArray &bytes);

private:
    ClientId m_id;
    QTcpSocket *m_socket;
    QString m_address;
    BlockFramer m_framer;
};
