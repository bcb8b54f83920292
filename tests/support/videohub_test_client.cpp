/*
 * Speaks to a Videohub server over one TCP socket, with received bytes gathered in m_received.
 * Each wait calls collect() from a running event loop; nextBlock() cuts blocks off the front of
 * the buffer, and prelude() joins them until the closing one.
 */
#include "support/videohub_test_client.h"

#include <QTest>

bool VideohubTestClient::connectTo(quint16 port, const QHostAddress &address)
{
    m_socket.connectToHost(address, port);
    // A refused connection falls back to UnconnectedState, so it ends the wait early instead of
    // using up the five seconds.
    const bool settled = QTest::qWaitFor(
        [this] {
            return m_socket.state() == QAbstractSocket::ConnectedState ||
                   m_socket.state() == QAbstractSocket::UnconnectedState;
        },
        5000);
    return settled && m_socket.state() == QAbstractSocket::ConnectedState;
}

void VideohubTestClient::send(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.flush();
}

void VideohubTestClient::collect()
{
    m_received += m_socket.readAll();
}

QByteArray VideohubTestClient::received()
{
    collect();
    return m_received;
}

QString VideohubTestClient::nextBlock(int msecs)
{
    const bool complete = QTest::qWaitFor(
        [this] {
            collect();
            return m_received.contains("\n\n");
        },
        msecs);
    if (!complete) {
        return {};
    }
    // The 2 keeps the empty line with its block: for "ACK\n\nVID" end is 5, and "VID" stays for
    // the next call.
    const qsizetype end = m_received.indexOf("\n\n") + 2;
    const QByteArray block = m_received.left(end);
    m_received.remove(0, end);
    return QString::fromUtf8(block);
}

QString VideohubTestClient::prelude(int msecs)
{
    QString text;
    for (;;) {
        const QString block = nextBlock(msecs);
        // The time-out applies to each block, not to the whole prelude. Blocks taken before a
        // time-out are dropped.
        if (block.isEmpty()) {
            return {};
        }
        text += block;
        if (block == QLatin1String("END PRELUDE:\n\n")) {
            return text;
        }
    }
}

bool VideohubTestClient::closedByServer(int msecs)
{
    return QTest::qWaitFor(
        [this] {
            collect();
            return m_socket.state() == QAbstractSocket::UnconnectedState;
        },
        msecs);
}

void VideohubTestClient::disconnect()
{
    m_socket.disconnectFromHost();
}
