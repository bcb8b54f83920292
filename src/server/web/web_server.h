#pragma once

#include "server/router_hub.h"
#include "server/videohub/videohub_access.h"
#include "server/web/web_access.h"
#include "server/web/web_operators.h"

#include <QElapsedTimer>
#include <QHttpServer>
#include <QList>
#include <QObject>
#include <QString>
#include <QWebSocketServer>

#include <functional>

class QHttpServerRequest;
class QHttpServerResponse;
class QJsonObject;
class QTcpServer;
class QTcpSocket;
class QWebSocket;

inline constexpr int MaxWebSocketClients = 64;
// The most output that may wait for a WebSocket client that does not read.
inline constexpr qint64 MaxUnreadEventBytes = qint64(1024) * 1024;
// The most web takes that may wait for the line at once.
inline constexpr qsizetype MaxWaitingWebTakes = 1000;
inline constexpr qint64 DefaultSessionLifetimeMs = qint64(8) * 60 * 60 * 1000;

struct WebServerOptions
{
    ListenAddress listen{QHostAddress(QHostAddress::LocalHost), 8080};
    AllowList allow;
    // HTTPS when both are given: PEM files.
    QString certificateFile;
    QString keyFile;
    // Who may sign in and take routes; read-only when takingEnabled is false.
    bool takingEnabled = false;
    QList<OperatorEntry> operators;
    qint64 sessionLifetimeMs = DefaultSessionLifetimeMs;
    // Takes one log line per sign-in, refusal, take and WebSocket client; stderr when unset.
    std::function<void(const QString &line)> log;
};

// The web face: the page, the JSON API and the WebSocket of events, over the same hub as the
// Videohub face. Nothing changes through a GET; takes need a signed-in operator's session
// cookie and its anti-forgery token.
class WebServer : public QObject
{
    Q_OBJECT

public:
    WebServer(RouterHub &hub, WebServerOptions options, QObject *parent = nullptr);
    ~WebServer() override;
    WebServer(const WebServer &) = delete;
    WebServer &operator=(const WebServer &) = delete;

    // False when the address cannot be listened on or the certificate or key cannot be
    // read: errorString() says why.
    bool listen();
    [[nodiscard]] QString errorString() const { return m_error; }
    [[nodiscard]] quint16 serverPort() const;
    [[nodiscard]] bool secure() const { return m_secure; }
    [[nodiscard]] int webSocketCount() const { return static_cast<int>(m_webSockets.size()); }
    void close();

private:
    QHttpServerResponse respond(const QHttpServerRequest &request);
    QHttpServerResponse session(const QHttpServerRequest &request);
    QHttpServerResponse signIn(const QHttpServerRequest &request);
    QHttpServerResponse signOut(const QHttpServerRequest &request);
    QHttpServerResponse take(const QHttpServerRequest &request);
    QHttpServerResponse refused(const QString &address, const QString &who, const QString &what,
                                const QString &why, int status);

    bool admit(QTcpSocket *socket);
    void guard(QTcpSocket *socket);
    void upgrade(QTcpSocket *socket, const QByteArray &target);
    void acceptWebSockets();
    void dropWebSocket(QWebSocket *socket, const QString &why);
    void sendToAll(const QJsonObject &event);

    void lineStateChanged();
    void routesChanged(const QList<int> &outputRows);
    void routesReplaced();
    void takeFinished(const TakeOutcome &outcome);

    [[nodiscard]] qint64 now() const { return m_clock.elapsed(); }
    void log(const QString &text) const;

    RouterHub &m_hub;
    TallyRouter &m_router;
    WebServerOptions m_options;
    QHttpServer m_http;
    QWebSocketServer m_webSocketServer{QStringLiteral("vorn6"), QWebSocketServer::NonSecureMode};
    QTcpServer *m_listener = nullptr;
    bool m_secure = false;
    QString m_error;
    QList<QWebSocket *> m_webSockets;
    QElapsedTimer m_clock;
    SessionTable m_sessions;
    SignInLimiter m_limiter;
    LineState m_toldLine;
    qsizetype m_waitingTakes = 0;
};
