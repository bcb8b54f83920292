#pragma once

#include "server/router_hub.h"
#include "server/videohub/videohub_access.h"
#include "server/videohub/videohub_blocks.h"
#include "server/videohub/videohub_client.h"
#include "server/videohub/videohub_locks.h"
#include "server/videohub/videohub_text.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QTcpServer;

inline constexpr int MaxVideohubClients = 64;
// The most routes one client may have waiting for the line: a salvo of every output fits.
inline constexpr qsizetype MaxWaitingRoutes = 1000;

struct VideohubServerOptions
{
    ListenAddress listen;
    AllowList allow;
    // The device block's stable "Unique ID" (VideohubUniqueId).
    QString uniqueId;
    // Takes one log line per connection, take, refusal and disconnection; stderr when unset.
    std::function<void(const QString &line)> log;
};

// The Videohub face: serves the router to control systems over TCP. Every block is answered
// at once; the takes go through the hub, one at a time in arrival order across the clients
// of every face, and what they changed goes to every client.
class VideohubServer : public QObject
{
    Q_OBJECT

public:
    VideohubServer(RouterHub &hub, VideohubServerOptions options, QObject *parent = nullptr);
    ~VideohubServer() override;
    VideohubServer(const VideohubServer &) = delete;
    VideohubServer &operator=(const VideohubServer &) = delete;

    // False when the address cannot be listened on: errorString() says why.
    bool listen();
    [[nodiscard]] QString errorString() const;
    [[nodiscard]] quint16 serverPort() const;
    [[nodiscard]] int clientCount() const { return static_cast<int>(m_clients.size()); }
    // Closes every client and stops listening.
    void close();

private:
    // What the hub reports. The device answers again or went silent: every client gets the
    // device block, and when it is back, the whole routing block.
    void lineStateChanged();
    // These outputs' routes changed on the device: pushed to every client and logged.
    void routesChanged(const QList<int> &outputRows);
    void routesReplaced();
    // Any face's take: the taken routes to every client, and the requester of this face
    // also gets the routes the device did not take.
    void takeFinished(const TakeOutcome &outcome);

    void acceptClients();
    void readClient(ClientId id);
    void answerBlock(VideohubClient &client, const ClientBlock &block);
    void answerRequest(VideohubClient &client, ClientBlock::Kind kind);
    void requestTake(VideohubClient &client, const QStringList &lines);
    void requestLocks(VideohubClient &client, const QStringList &lines);
    void refuse(VideohubClient &client, const ClientBlock &block, const QString &why);

    void logRoute(const QString &address, const QString &line, const RouteTake &route, bool taken) const;

    [[nodiscard]] QList<ClientId> clientIds() const;
    [[nodiscard]] QList<int> allOutputRows() const;
    [[nodiscard]] QList<int> allOutputPorts() const;
    [[nodiscard]] DeviceFacts deviceFacts() const;
    [[nodiscard]] QList<RoutingLine> routingLines(const QList<int> &outputRows) const;
    void logStandIns(const VideohubClient &client);

    void sendTo(ClientId id, const QByteArray &bytes);
    void sendToAll(const QByteArray &bytes);
    void sendRoutesToAll(const QList<int> &outputRows);
    void sendLocksToAll(const QList<int> &outputs);
    void dropClient(ClientId id, const QString &why);
    void log(const QString &text) const;

    RouterHub &m_hub;
    TallyRouter &m_router;
    VideohubServerOptions m_options;
    QTcpServer *m_listener;
    std::map<ClientId, std::unique_ptr<VideohubClient>> m_clients;
    ClientId m_lastId = 0;
    LockTable &m_locks;
    std::map<ClientId, qsizetype> m_waitingRoutes;
    // Whether the clients were last told that the device is present.
    bool m_toldPresent = false;
};
