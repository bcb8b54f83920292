#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpSocket>

// A Videohub client of the tests' own, written from the protocol's description: it collects
// what the server sends and cuts it into blocks, each ended by an empty line. It waits with
// the event loop running, so a server in the same thread goes on serving.
class VideohubTestClient
{
public:
    [[nodiscard]] bool connectTo(quint16 port,
                                 const QHostAddress &address = QHostAddress(QHostAddress::LocalHost));
    void send(const QByteArray &bytes);
    // The next block with its empty line ("ACK\n\n"), or "" when none comes in time.
    [[nodiscard]] QString nextBlock(int msecs = 5000);
    // Every block up to and with "END PRELUDE:", as one text; "" when it does not come.
    [[nodiscard]] QString prelude(int msecs = 5000);
    // Whether the server closed the connection within the time.
    [[nodiscard]] bool closedByServer(int msecs = 5000);
    // What came and was not taken as a block yet, also what came since the last wait.
    [[nodiscard]] QByteArray received();
    void disconnect();

private:
    void collect();

    QTcpSocket m_socket;
    QByteArray m_received;
};
