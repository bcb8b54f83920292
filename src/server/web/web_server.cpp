/*
 * Serves the page, the JSON requests and the event messages over one listening port. A connection
 * passes admit() for its address and guard() for its sizes; then either the HTTP server reads it
 * and respond() answers, or upgrade() gives it to the WebSocket server. Signing in makes a
 * session, which take() needs together with its token before it queues a route at the hub. What
 * then happens comes back as the hub's signals, which sendToAll() passes on to the connected
 * WebSockets.
 */
#include "server/web/web_server.h"

#include "server/videohub/videohub_client.h"
#include "server/videohub/videohub_ports.h"
#include "server/videohub/videohub_text.h"
#include "server/web/web_documents.h"
#include "server/web/web_requests.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr char TokenHeader[] = "x-vorn6-token";
constexpr char EventsPath[] = "/api/v1/events";

// The listening socket, which hands the HTTP server only the connections that admit()
// lets through, each watched by its size guard before the server reads it.
template <class Base> class WebListener : public Base
{
public:
    // Must be set before the socket listens: calling an empty std::function throws.
    std::function<bool(QTcpSocket *)> admit;

    QTcpSocket *nextPendingConnection() override
    {
        // A refused connection does not end the search: the next one waiting is tried, and nullptr
        // means that none is left.
        while (QTcpSocket *socket = Base::nextPendingConnection()) {
            if (admit(socket)) {
                return socket;
            }
        }
        return nullptr;
    }
};

QHttpServerResponse JsonResponse(const QJsonObject &document, int status = 200)
{
    QHttpServerResponse response("application/json"_ba,
                                 QJsonDocument(document).toJson(QJsonDocument::Compact),
                                 static_cast<QHttpServerResponse::StatusCode>(status));
    // These documents carry the present state and, for a signed-in operator, the session's token,
    // so no cache may store them.
    response.setHeader("Cache-Control"_ba, "no-store"_ba);
    return response;
}

QHttpServerResponse ErrorResponse(const QString &why, int status)
{
    return JsonResponse({{u"error"_s, why}}, status);
}

QHttpServerResponse PageFile(const QString &resource, const QByteArray &mimeType)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        return ErrorResponse(u"not found"_s, 404);
    }
    QHttpServerResponse response(mimeType, file.readAll());
    // The page may load scripts and styles from this server alone, and inline ones are blocked, so
    // they must stay in files of their own; no site can frame it.
    response.setHeader("Content-Security-Policy"_ba,
                       "default-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'none'"_ba);
    // The browser may keep the file but must ask again before using it, so a changed file is seen
    // at the next load.
    response.setHeader("Cache-Control"_ba, "no-cache"_ba);
    return response;
}

QByteArray RandomHex(int bytes)
{
    QByteArray random(bytes, '\0');
    // The bytes are filled as 32-bit words, so their number must be a multiple of 4; a rest would
    // stay zero. 32 bytes are 8 words and give 64 hex digits.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), bytes / 4);
    return random.toHex();
}

QString AddressOf(const QHttpServerRequest &request)
{
    return PlainAddress(request.remoteAddress()).toString();
}

QString NameOf(const QStringList &names, int row)
{
    return row == 0 ? LoggedText(u"Unassigned"_s) : LoggedText(names.value(row - 1));
}

} // namespace

WebServer::WebServer(RouterHub &hub, WebServerOptions options, QObject *parent)
    : QObject(parent), m_hub(hub), m_router(hub.router()), m_options(std::move(options)),
      m_toldLine(m_router.lineState())
{
    m_clock.start();
    // All paths lead to respond(), which sorts out the methods itself; a new path must be added
    // both here and there.
    for (const char *path : {"/", "/index.html", "/vorn6.js", "/vorn6.css", "/api/v1/state",
                             "/api/v1/session", "/api/v1/take"}) {
        m_http.route(QString::fromLatin1(path),
                     [this](const QHttpServerRequest &request) { return respond(request); });
    }
    m_http.afterRequest([](QHttpServerResponse &&response) {
        response.setHeader("X-Content-Type-Options"_ba, "nosniff"_ba);
        response.setHeader("Referrer-Policy"_ba, "no-referrer"_ba);
        return std::move(response);
    });
    connect(&m_webSocketServer, &QWebSocketServer::newConnection, this, &WebServer::acceptWebSockets);
    connect(&hub, &RouterHub::lineStateChanged, this, &WebServer::lineStateChanged);
    connect(&hub, &RouterHub::routesChanged, this, &WebServer::routesChanged);
    connect(&hub, &RouterHub::routesReplaced, this, &WebServer::routesReplaced);
    connect(&hub, &RouterHub::takeFinished, this, &WebServer::takeFinished);
}

WebServer::~WebServer()
{
    // Dropping a WebSocket logs, so the log function in the options must still be callable when
    // the server is destroyed.
    close();
}

bool WebServer::listen()
{
    // One of the two files is enough to ask for HTTPS: a forgotten other one then fails to open,
    // and the server does not fall back to plain HTTP.
    const bool wantsTls = !m_options.certificateFile.isEmpty() || !m_options.keyFile.isEmpty();
    if (wantsTls) {
        QFile certificateFile(m_options.certificateFile);
        QFile keyFile(m_options.keyFile);
        if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
            m_error = u"cannot read the certificate or the key: %1"_s.arg(
                certificateFile.isOpen() ? keyFile.errorString() : certificateFile.errorString());
            return false;
        }
        const QList<QSslCertificate> chain = QSslCertificate::fromData(certificateFile.readAll(), QSsl::Pem);
        const QByteArray keyText = keyFile.readAll();
        // QSslKey has to be told the algorithm, so the text is tried as RSA first and then as EC;
        // an encrypted key is null both times, as no passphrase is given.
        QSslKey key(keyText, QSsl::Rsa, QSsl::Pem);
        if (key.isNull()) {
            key = QSslKey(keyText, QSsl::Ec, QSsl::Pem);
        }
        if (chain.isEmpty()) {
            m_error = u"no PEM certificate in %1"_s.arg(m_options.certificateFile);
            return false;
        }
        if (key.isNull()) {
            m_error = u"no unencrypted PEM RSA or EC key in %1"_s.arg(m_options.keyFile);
            return false;
        }
        auto *listener = new WebListener<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificateChain(chain);
        configuration.setPrivateKey(key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        listener->setSslConfiguration(configuration);
        listener->admit = [this](QTcpSocket *socket) { return admit(socket); };
        m_listener = listener;
        m_secure = true;
    } else {
        auto *listener = new WebListener<QTcpServer>();
        listener->admit = [this](QTcpSocket *socket) { return admit(socket); };
        m_listener = listener;
    }
    m_listener->setParent(this);
    if (!m_listener->listen(m_options.listen.address, m_options.listen.port)) {
        m_error = m_listener->errorString();
        return false;
    }
    // Bound only once listening has succeeded. The log asks the socket for its port, as port 0 in
    // the options lets the system choose one.
    m_http.bind(m_listener);
    log(u"listening on %1 (%2)"_s.arg(ClientAddressText(m_listener->serverAddress(), serverPort()),
                                      m_secure ? u"HTTPS"_s : u"HTTP"_s));
    return true;
}

quint16 WebServer::serverPort() const
{
    return m_listener ? m_listener->serverPort() : 0;
}

void WebServer::close()
{
    if (m_listener) {
        m_listener->close();
    }
    while (!m_webSockets.isEmpty()) {
        // Each drop takes the socket out of the list, so the first is taken until none is left; a
        // loop over the list would be upset by the removals. A second close() finds no WebSocket
        // left to drop.
        dropWebSocket(m_webSockets.first(), u"server closing"_s);
    }
}

bool WebServer::admit(QTcpSocket *socket)
{
    if (!m_options.allow.admits(socket->peerAddress())) {
        log(u"%1: connection refused: not in --allow"_s.arg(
            ClientAddressText(socket->peerAddress(), socket->peerPort())));
        socket->abort();
        socket->deleteLater();
        return false;
    }
    guard(socket);
    return true;
}

void WebServer::guard(QTcpSocket *socket)
{
    // Connected before the HTTP server's own reading, so it sees the bytes first.
    auto sizes = std::make_shared<RequestSizeGuard>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, sizes] {
        // peek() leaves the bytes in the socket for the HTTP server. The guard lives in this
        // lambda, one for each connection, so it keeps its place in the stream from one piece to
        // the next.
        const RequestSizeGuard::Verdict verdict = sizes->feed(socket->peek(socket->bytesAvailable()));
        if (verdict == RequestSizeGuard::Verdict::Pass) {
            return;
        }
        if (verdict == RequestSizeGuard::Verdict::WebSocket) {
            upgrade(socket, sizes->upgradeTarget());
            return;
        }
        const bool tooLarge = verdict == RequestSizeGuard::Verdict::TooLarge;
        const QString why = tooLarge ? u"a request larger than %1 bytes"_s.arg(MaxRequestBodyBytes)
                                     : u"a request body without a length"_s;
        log(u"%1: request refused: %2"_s.arg(ClientAddressText(socket->peerAddress(), socket->peerPort()),
                                             why));
        // All readers are cut off first, this one included, so the HTTP server sees no more of the
        // refused request and does not answer it a second time.
        QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        socket->readAll();
        const QByteArray body = QJsonDocument(QJsonObject{{u"error"_s, why}}).toJson(QJsonDocument::Compact);
        socket->write(
            (tooLarge ? "HTTP/1.1 413 Payload Too Large\r\n"_ba : "HTTP/1.1 411 Length Required\r\n"_ba) +
            "Content-Type: application/json\r\nConnection: close\r\nContent-Length: " +
            QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Closes after the written answer has gone out, where abort() would discard it.
        socket->disconnectFromHost();
    });
}

void WebServer::upgrade(QTcpSocket *socket, const QByteArray &target)
{
    // The WebSocket server reads the handshake, not yet read by anyone, from here on, and
    // owns the connection; the HTTP server keeps only its clean-up when the socket goes.
    QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    QObject::disconnect(socket, &QTcpSocket::disconnected, nullptr, nullptr);
    if (target != EventsPath) {
        log(u"%1: WebSocket refused: no events at %2"_s.arg(
            ClientAddressText(socket->peerAddress(), socket->peerPort()),
            LoggedText(QString::fromUtf8(target))));
        // deleteLater() is called here because the handlers of disconnected were cut above.
        socket->abort();
        socket->deleteLater();
        return;
    }
    m_webSocketServer.handleConnection(socket);
}

QHttpServerResponse WebServer::respond(const QHttpServerRequest &request)
{
    const QString path = request.url().path();
    const QHttpServerRequest::Method method = request.method();
    const bool get = method == QHttpServerRequest::Method::Get || method == QHttpServerRequest::Method::Head;
    if (path == u"/api/v1/session"_s) {
        if (get) {
            return session(request);
        }
        if (method == QHttpServerRequest::Method::Post) {
            return signIn(request);
        }
        if (method == QHttpServerRequest::Method::Delete) {
            return signOut(request);
        }
    } else if (path == u"/api/v1/take"_s) {
        if (method == QHttpServerRequest::Method::Post) {
            return take(request);
        }
    } else if (get) {
        if (path == u"/api/v1/state"_s) {
            return JsonResponse(StateDocument(m_router));
        }
        if (path == u"/vorn6.js"_s) {
            return PageFile(u":/web/vorn6.js"_s, "text/javascript; charset=utf-8"_ba);
        }
        if (path == u"/vorn6.css"_s) {
            return PageFile(u":/web/vorn6.css"_s, "text/css; charset=utf-8"_ba);
        }
        return PageFile(u":/web/index.html"_s, "text/html; charset=utf-8"_ba);
    }
    // Reached by a registered path with a method it does not take.
    return ErrorResponse(u"method not allowed"_s, 405);
}

QHttpServerResponse WebServer::session(const QHttpServerRequest &request)
{
    QJsonObject document{{u"takingEnabled"_s, m_options.takingEnabled}};
    // A page loaded anew still has the cookie but has lost the token; it gets it back here.
    // Without a live session the answer has neither operator nor token, with status 200 all the
    // same.
    if (const std::optional<OperatorSession> found =
            m_sessions.find(SessionIdFromCookies(request.value("Cookie"_ba)), now())) {
        document.insert(u"operator"_s, found->operatorName);
        document.insert(u"token"_s, QString::fromLatin1(found->antiForgeryToken));
    }
    return JsonResponse(document);
}

QHttpServerResponse WebServer::signIn(const QHttpServerRequest &request)
{
    const QString address = AddressOf(request);
    if (!m_options.takingEnabled) {
        return refused(address, {}, u"sign-in"_s, u"this server takes no routes from the web"_s, 403);
    }
    // Asked before the body is parsed and the key derived, so a blocked address costs little; its
    // attempts are not counted and do not lengthen the block.
    if (m_limiter.blocked(address, now())) {
        return refused(address, {}, u"sign-in"_s,
                       u"blocked for a minute after %1 wrong passwords"_s.arg(WrongPasswordsBeforeBlock),
                       429);
    }
    const SignInBody body = ParseSignInBody(request.body());
    if (!body.problem.isEmpty()) {
        return refused(address, {}, u"sign-in"_s, body.problem, 400);
    }
    const std::optional<OperatorEntry> entry = FindOperator(m_options.operators, body.name);
    // An unknown name costs a derivation as a wrong password does.
    const OperatorEntry nobody{{},
                               m_options.operators.isEmpty() ? 1 : m_options.operators.first().iterations,
                               "no operator"_ba,
                               QByteArray(32, '\0')};
    // PasswordMatches() must stand first: with has_value() before it, && would skip the derivation
    // for an unknown name. has_value() keeps a match with nobody from signing in.
    const bool matches = PasswordMatches(entry.value_or(nobody), body.password) && entry.has_value();
    if (!matches) {
        const bool blocks = m_limiter.wrongPassword(address, now());
        return refused(address, LoggedText(body.name), u"sign-in"_s,
                       blocks ? u"wrong name or password; the address is blocked for a minute"_s
                              : u"wrong name or password"_s,
                       401);
    }
    m_limiter.signedIn(address);
    // Two separate secrets: the id travels in the cookie, which scripts cannot read, the token in
    // the answer's body, to be sent back in a header that another site's form cannot add.
    const QByteArray id = RandomHex(32);
    const QByteArray token = RandomHex(32);
    m_sessions.start(id, {entry->name, token, now() + m_options.sessionLifetimeMs});
    log(u"%1: operator %2 signed in"_s.arg(address, LoggedText(entry->name)));
    QHttpServerResponse response =
        JsonResponse({{u"operator"_s, entry->name}, {u"token"_s, QString::fromLatin1(token)}});
    response.setHeader("Set-Cookie"_ba, SessionCookie(id, m_options.sessionLifetimeMs, m_secure));
    return response;
}

QHttpServerResponse WebServer::signOut(const QHttpServerRequest &request)
{
    const QString address = AddressOf(request);
    const std::optional<QByteArray> id = SessionIdFromCookies(request.value("Cookie"_ba));
    // Signing out needs the token as well, so another site cannot sign an operator out.
    const SessionTable::Check checked = m_sessions.check(id, request.value(TokenHeader), now());
    const QString who = checked.session ? LoggedText(checked.session->operatorName) : QString();
    if (checked.refusal != SessionRefusal::None) {
        return refused(address, who, u"sign-out"_s, SessionRefusalText(checked.refusal), 403);
    }
    // The id has a value here: without one check() gives NoSession and the function has returned.
    m_sessions.end(*id);
    log(u"%1: operator %2 signed out"_s.arg(address, who));
    QHttpServerResponse response = JsonResponse({});
    response.setHeader("Set-Cookie"_ba, EndedSessionCookie(m_secure));
    return response;
}

QHttpServerResponse WebServer::take(const QHttpServerRequest &request)
{
    const QString address = AddressOf(request);
    const SessionTable::Check checked =
        m_sessions.check(SessionIdFromCookies(request.value("Cookie"_ba)), request.value(TokenHeader), now());
    const QString who = checked.session ? LoggedText(checked.session->operatorName) : QString();
    if (checked.refusal != SessionRefusal::None) {
        // 401 tells the page that a new sign-in is needed; 403 that the session stands but the
        // token does not fit.
        return refused(address, who, u"take"_s, SessionRefusalText(checked.refusal),
                       checked.refusal == SessionRefusal::WrongToken ? 403 : 401);
    }
    const auto outputs = static_cast<int>(m_router.outputNames().size());
    const auto inputs = static_cast<int>(m_router.inputNames().size());
    const TakeBody body = ParseTakeBody(request.body(), outputs, inputs);
    if (!body.take) {
        return refused(address, who, u"take"_s, body.problem, 400);
    }
    const RouteTake route = *body.take;
    if (!m_router.devicePresent()) {
        return refused(address, who, u"take"_s, u"the device is not present"_s, 409);
    }
    if (m_hub.locks().lockedByOther(PortOfOutputRow(route.outputRow), 0)) {
        return refused(address, who, u"take"_s,
                       u"output %1 is locked by a Videohub client"_s.arg(route.outputRow), 409);
    }
    // m_waitingTakes counts this face's takes from here until takeFinished(), so a slow line
    // cannot pile them up without bound.
    if (m_waitingTakes >= MaxWaitingWebTakes) {
        return refused(address, who, u"take"_s,
                       u"%1 web takes already wait for the line"_s.arg(m_waitingTakes), 503);
    }
    // Raised before enqueue(), so that takeFinished() finds the take counted even if the outcome
    // comes during that call.
    ++m_waitingTakes;
    const QPointer<WebServer> self(this);
    const QString names = u"output %1 %2 from input %3 %4"_s.arg(route.outputRow)
                              .arg(NameOf(m_router.outputNames(), route.outputRow))
                              .arg(route.inputRow)
                              .arg(NameOf(m_router.inputNames(), route.inputRow));
    // The outcome may come after this server is gone; self is null then and nothing is logged.
    // Address and names are captured as texts of this moment, since the table may change before
    // the outcome. The origin names this server, by which takeFinished() knows its own takes.
    m_hub.enqueue({{this, 0}, {route}, [self, address, who, names](qsizetype, bool taken) {
                       if (self) {
                           self->log(u"%1: operator %2: take %3: %4"_s.arg(
                               address, who, names,
                               taken ? u"taken"_s : u"not answered by the device, nothing stored"_s));
                       }
                   }});
    // 202 says that the take is queued, not that it was made: a route taken is told later by an
    // event over the WebSocket.
    return JsonResponse({{u"queued"_s, true}}, 202);
}

QHttpServerResponse WebServer::refused(const QString &address, const QString &who, const QString &what,
                                       const QString &why, int status)
{
    log(u"%1: %2%3 refused: %4"_s.arg(address, who.isEmpty() ? QString() : u"operator %1: "_s.arg(who), what,
                                      why));
    return ErrorResponse(why, status);
}

void WebServer::acceptWebSockets()
{
    while (QWebSocket *socket = m_webSocketServer.nextPendingConnection()) {
        socket->setParent(this);
        const QString address = ClientAddressText(socket->peerAddress(), socket->peerPort());
        // Counted before this one is added: at the bound the newcomer is refused and the others
        // stay. Its handshake is finished, so it can be told the reason in the close message.
        if (webSocketCount() >= MaxWebSocketClients) {
            const QString refusal = u"%1 WebSocket clients already connected"_s.arg(MaxWebSocketClients);
            log(u"%1: WebSocket refused: %2"_s.arg(address, refusal));
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, refusal);
            socket->deleteLater();
            continue;
        }
        socket->setMaxAllowedIncomingMessageSize(MaxRequestBodyBytes);
        // A new client is sent nothing yet, just later events; it has to fetch /api/v1/state for
        // what holds now.
        m_webSockets.append(socket);
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { dropWebSocket(socket, {}); });
        log(u"%1: WebSocket connected (%2 of %3)"_s.arg(address)
                .arg(webSocketCount())
                .arg(MaxWebSocketClients));
    }
}

void WebServer::dropWebSocket(QWebSocket *socket, const QString &why)
{
    // The socket's own signal, sendToAll() and close() can all drop it; a second call for the same
    // socket ends here.
    if (!m_webSockets.removeOne(socket)) {
        return;
    }
    // Must come before abort(), which can emit disconnected and so lead back into this function.
    socket->disconnect(this);
    if (!why.isEmpty()) {
        socket->abort();
    }
    // Deleted later because this can run inside one of the socket's own signals; it is also still
    // read for the log below.
    socket->deleteLater();
    log(u"%1: WebSocket disconnected%2 (%3 left)"_s
            .arg(ClientAddressText(socket->peerAddress(), socket->peerPort()),
                 why.isEmpty() ? QString() : u": "_s + why)
            .arg(webSocketCount()));
}

void WebServer::sendToAll(const QJsonObject &event)
{
    const QString text = QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact));
    // Goes over a copy, since dropWebSocket() takes sockets out of m_webSockets during the loop.
    for (QWebSocket *socket : QList<QWebSocket *>(m_webSockets)) {
        socket->sendTextMessage(text);
        // A client that reads too slowly makes its unsent messages pile up in memory; it is
        // dropped and the others go on.
        if (socket->bytesToWrite() > MaxUnreadEventBytes) {
            dropWebSocket(socket, u"more than %1 bytes left unread"_s.arg(MaxUnreadEventBytes));
        }
    }
}

void WebServer::lineStateChanged()
{
    const LineState line = m_router.lineState();
    // A signal that brings no difference from the state last told is not sent on.
    if (line == m_toldLine) {
        return;
    }
    m_toldLine = line;
    sendToAll(LineEvent(line));
}

void WebServer::routesChanged(const QList<int> &outputRows)
{
    for (const int row : outputRows) {
        // The route is read from the router now, so the router must hold it before the signal
        // comes. Each row makes a message of its own.
        sendToAll(RouteEvent(m_router, row));
    }
}

void WebServer::routesReplaced()
{
    sendToAll(TableEvent(m_router));
}

void WebServer::takeFinished(const TakeOutcome &outcome)
{
    // Outcomes of takes from other faces must not lower this count, but their rows are told to the
    // clients all the same.
    if (outcome.origin.face == this) {
        --m_waitingTakes;
    }
    routesChanged(outcome.takenRows);
}

void WebServer::log(const QString &text) const
{
    const QString line = u"web: "_s + text;
    if (m_options.log) {
        m_options.log(line);
    } else {
        std::fprintf(stderr, "%s\n", qUtf8Printable(line));
    }
}
