/*
 * Drives the web server end to end over real loopback sockets: HTTP requests, WebSocket events,
 * sign-in, takes, limits and TLS. Apart from the allow list and TLS tests, which build their own
 * server, a test sets up a WebFixture, where a web server and a Videohub server share one hub over
 * a TestRouter. Requests go in through Request() or a WebSocket client, and the effect is checked
 * in up to four places: the answer, the events, the takes handed to the router and the log.
 * Servers and clients run in the test's own thread, so waiting must be done in ways that keep the
 * event loop turning. A take by web needs the cookie and the token that signIn() gives, in that
 * order.
 */
#include "server/router_hub.h"
#include "server/videohub/videohub_server.h"
#include "server/web/web_documents.h"
#include "server/web/web_requests.h"
#include "server/web/web_server.h"
#include "support/test_router.h"
#include "support/videohub_test_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// An HTTP answer split into head and body. A status of 0 means that no answer came, which tests
// use to tell a dropped connection from an HTTP refusal.
struct HttpAnswer
{
    int status = 0;
    QByteArray head;
    QByteArray body;

    [[nodiscard]] QByteArray header(const QByteArray &name) const
    {
        // Splitting at the line feed leaves a carriage return on the end of a line, which
        // trimmed() takes off together with the space after the colon. Names compare without
        // regard to case, and the first match wins.
        for (const QByteArray &line : head.split('\n')) {
            if (line.toLower().startsWith(name.toLower() + ':')) {
                return line.mid(name.size() + 1).trimmed();
            }
        }
        return {};
    }
    [[nodiscard]] QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    [[nodiscard]] QString error() const { return json().value(u"error"_s).toString(); }
};

// One request on a connection of its own; the answer as far as it came within the time.
HttpAnswer Exchange(QTcpSocket &socket, const QByteArray &request)
{
    socket.write(request);
    HttpAnswer answer;
    QByteArray received;
    // qWaitFor runs the event loop between checks, which lets the server in this same thread read
    // the request and write its answer. A blocking read here would wait for a server that never
    // gets its turn.
    const bool complete = QTest::qWaitFor(
        [&] {
            received += socket.readAll();
            const qsizetype end = received.indexOf("\r\n\r\n");
            if (end < 0) {
                // A connection closed before a full head arrived ends the wait at once, with the
                // answer still empty and its status 0. That is how a refused address shows itself
                // without using up the five seconds.
                return socket.state() != QAbstractSocket::ConnectedState;
            }
            answer.head = received.left(end);
            // In "HTTP/1.1 200 OK" the version and the space take up bytes 0 to 8, so the three
            // digits start at byte 9.
            answer.status = answer.head.mid(9, 3).toInt();
            // Without a Content-Length the empty value converts to 0, and the answer counts as
            // complete as soon as its head is there.
            const qsizetype length = answer.header("Content-Length").toLongLong();
            answer.body = received.mid(end + 4);
            return answer.body.size() >= length;
        },
        5000);
    // On a time-out the part received is dropped for an empty answer, so a body cut short shows up
    // as status 0 and not as a wrong text.
    return complete ? answer : HttpAnswer{};
}

// Sends one request over a new connection and gives the answer, or an empty one if the connection
// fails. Extra headers go in as raw text, so each of them must end with its own line break, as the
// cookie header from signIn() does.
HttpAnswer Request(quint16 port, const QByteArray &method, const QByteArray &path,
                   const QByteArray &body = {}, const QByteArray &headers = {})
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // This wait doesn't run the event loop. It still succeeds, because the system completes the
    // connection for a listening port before the server accepts it.
    if (!socket.waitForConnected(5000)) {
        return {};
    }
    return Exchange(socket, method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers +
                                "Content-Type: application/json\r\nContent-Length: " +
                                QByteArray::number(body.size()) + "\r\n\r\n" + body);
}

// Both faces over one hub and a TestRouter, the web face with one operator, Anna.
struct WebFixture
{
    explicit WebFixture(qint64 sessionLifetimeMs = DefaultSessionLifetimeMs, bool takingEnabled = true)
        : web(hub, webOptions(sessionLifetimeMs, takingEnabled)),
          videohub(hub, {{QHostAddress(QHostAddress::LocalHost), 0},
                         {},
                         u"0123456789AB"_s,
                         [this](const QString &line) { log.append(line); }})
    {
    }

    // Runs while the member web is still being initialized, so it may use only what is declared
    // before web. The log function keeps the pointer to the fixture, which therefore must stay
    // where it was built.
    WebServerOptions webOptions(qint64 sessionLifetimeMs, bool takingEnabled)
    {
        WebServerOptions options;
        // Port 0 lets the system choose a free port, so runs side by side don't collide. The real
        // number comes from port() after start().
        options.listen.port = 0;
        options.takingEnabled = takingEnabled;
        options.operators = {MakeOperator(u"Anna"_s, u"correct horse"_s, "saltsalt"_ba, 100)};
        options.sessionLifetimeMs = sessionLifetimeMs;
        options.log = [this](const QString &line) { log.append(line); };
        return options;
    }

    [[nodiscard]] bool start() { return web.listen() && videohub.listen(); }
    [[nodiscard]] quint16 port() const { return web.serverPort(); }

    [[nodiscard]] bool logHas(const QString &part) const
    {
        return std::any_of(log.begin(), log.end(), [&](const QString &line) { return line.contains(part); });
    }

    // Signs Anna in: the cookie header to send back and the anti-forgery token.
    [[nodiscard]] std::pair<QByteArray, QByteArray> signIn()
    {
        const HttpAnswer answer =
            Request(port(), "POST", "/api/v1/session", R"({"name": "Anna", "password": "correct horse"})");
        // Keeps the part before the first semicolon, the name and value, and drops attributes such
        // as Max-Age, which a client doesn't send back. If the sign-in failed, the token comes
        // back empty.
        const QByteArray cookie = answer.header("Set-Cookie").split(';').value(0);
        return {"Cookie: " + cookie + "\r\n", answer.json().value(u"token"_s).toString().toLatin1()};
    }

    // An empty token leaves the whole header out instead of sending it without a value, which is
    // how the case without a token is made.
    [[nodiscard]] HttpAnswer take(const QByteArray &body, const QByteArray &cookie, const QByteArray &token)
    {
        return Request(port(), "POST", "/api/v1/take", body,
                       cookie + (token.isEmpty() ? QByteArray() : "X-Vorn6-Token: " + token + "\r\n"));
    }

    // The order of these members matters: the hub refers to the router, both servers refer to the
    // hub, and their log functions write to log. Destruction runs the other way round, so the
    // servers go first, while what they use still exists.
    TestRouter router;
    RouterHub hub{router};
    QStringList log;
    WebServer web;
    VideohubServer videohub;
};

// A client of the events, its messages kept.
struct EventClient
{
    [[nodiscard]] bool open(quint16 port, const QByteArray &path = "/api/v1/events")
    {
        // Connected before the socket opens, so that a message sent right after the handshake is
        // not lost.
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                         [this](const QString &text) { messages.append(text); });
        socket.open(QUrl(u"ws://127.0.0.1:%1%2"_s.arg(port).arg(QString::fromLatin1(path))));
        // True tells that the client's side of the handshake is done. The server may count the
        // client a little later, so tests that depend on the count wait for webSocketCount() as
        // well.
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    // The next message as a JSON object, or an empty one when none comes in time.
    [[nodiscard]] QJsonObject next(int msecs = 5000)
    {
        // Messages come out in the order they arrived. With a short time, an empty result serves
        // as the proof that no event was sent.
        if (!QTest::qWaitFor([this] { return !messages.isEmpty(); }, msecs)) {
            return {};
        }
        return QJsonDocument::fromJson(messages.takeFirst().toUtf8()).object();
    }

    QWebSocket socket;
    QStringList messages;
};

// Outputs count from 1 here but from 0 in the Videohub protocol, while inputs have the same number
// in both. This take therefore reaches a Videohub client as "2 1".
const QByteArray Take31 = R"({"output": 3, "input": 1})";

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data fills the table
// of rows for the test of the same name. No servers are shared between tests or rows, so ports,
// sessions and address blocks don't carry over.
class tst_WebServer : public QObject
{
    Q_OBJECT

private slots:
    void stateDocument();
    void pageFromResources_data();
    void pageFromResources();
    void everyEventKind();
    void signedInTakeGoesThroughTheOneTakePath();
    void takeOntoAVideohubLockIsRefused();
    void refusedTake_data();
    void refusedTake();
    void badJson_data();
    void badJson();
    void oversizedBodyIsRefusedUnread();
    void sixtyFifthWebSocketIsRefused();
    void fiveWrongPasswordsBlockTheAddress();
    void readOnlyServerTakesNoSignIn();
    void allowList();
    void https();
};

void tst_WebServer::stateDocument()
{
    WebFixture fixture;
    QVERIFY(fixture.start());
    const HttpAnswer answer = Request(fixture.port(), "GET", "/api/v1/state");
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.header("Content-Type"), "application/json"_ba);
    QCOMPARE(answer.header("Cache-Control"), "no-store"_ba);
    QCOMPARE(answer.json(), StateDocument(fixture.router));
    // The comparison above builds its expected value with StateDocument() too, so it would also
    // pass if both sides lacked the outputs. The count of three rules that out.
    QCOMPARE(answer.json().value(u"outputs"_s).toArray().size(), 3);
    QVERIFY(fixture.logHas(u"web: listening on 127.0.0.1:"_s));
}

void tst_WebServer::pageFromResources_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("part");

    QTest::newRow("page") << "/"_ba
                          << "text/html; charset=utf-8"_ba
                          << "<table id=\"routes\""_ba;
    QTest::newRow("script") << "/vorn6.js"_ba
                            << "text/javascript; charset=utf-8"_ba
                            << "textContent"_ba;
    QTest::newRow("style") << "/vorn6.css"_ba
                           << "text/css; charset=utf-8"_ba
                           << "@media"_ba;
}

void tst_WebServer::pageFromResources()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, part);
    WebFixture fixture;
    QVERIFY(fixture.start());
    const HttpAnswer answer = Request(fixture.port(), "GET", path);
    QCOMPARE(answer.status, 200);
    // QTEST compares with the named column of the current row, which is why "type" is not fetched
    // above.
    QTEST(answer.header("Content-Type"), "type");
    QVERIFY(answer.body.contains(part));
    QVERIFY(answer.header("Content-Security-Policy").startsWith("default-src 'self'"));
    QCOMPARE(answer.header("X-Content-Type-Options"), "nosniff"_ba);
    // Nothing of the page comes from elsewhere.
    QVERIFY(!answer.body.contains("http://") && !answer.body.contains("https://"));
}

void tst_WebServer::everyEventKind()
{
    WebFixture fixture;
    QVERIFY(fixture.start());
    EventClient events;
    QVERIFY(events.open(fixture.port()));
    // Without this wait the take below could happen before the server has the client on its list,
    // and its event would be missed.
    QTRY_COMPARE(fixture.web.webSocketCount(), 1);

    // A take by a Videohub client.
    VideohubTestClient client;
    QVERIFY(client.connectTo(fixture.videohub.serverPort()));
    QVERIFY(!client.prelude().isEmpty());
    // Output 1 of the Videohub protocol is output 2 here, so the event expected below is the one
    // for output 2, now fed from input 2.
    client.send("VIDEO OUTPUT ROUTING:\n1 2\n\n");
    QCOMPARE(client.nextBlock(), u"ACK\n\n"_s);
    const QJsonObject taken = events.next();
    QCOMPARE(taken, RouteEvent(fixture.router, 2));
    QCOMPARE(taken.value(u"output"_s).toObject().value(u"route"_s).toObject().value(u"words"_s), u"Cam 2"_s);

    // The line: reading, the same state again (no event), lost, online.
    fixture.router.line = LineState{LineState::Kind::Reading, 2, 3};
    fixture.hub.reportLineState();
    fixture.hub.reportLineState();
    QCOMPARE(events.next(), LineEvent({LineState::Kind::Reading, 2, 3}));
    fixture.router.line = LineState{LineState::Kind::Lost, 2, 3};
    fixture.hub.reportLineState();
    // This also proves that the repeated report sent nothing: a second Reading event would have
    // been next in the queue instead of this one.
    QCOMPARE(events.next(), LineEvent({LineState::Kind::Lost, 2, 3}));
    // An empty line state stands for a line that is in order, and the event for it is Online with
    // both numbers 0.
    fixture.router.line.reset();
    fixture.hub.reportLineState();
    QCOMPARE(events.next(), LineEvent({LineState::Kind::Online, 0, 0}));

    // A reading that found outputs changed, and the whole table read again.
    fixture.router.routes[0] = {ShownRoute::Kind::Input, 2, u"Cam 2"_s};
    fixture.hub.reportRoutesChanged({1});
    QCOMPARE(events.next(), RouteEvent(fixture.router, 1));
    fixture.hub.reportRoutesReplaced();
    QCOMPARE(events.next(), TableEvent(fixture.router));
    // A silence of 200 ms after the last expected event shows that none of the steps above sent
    // one too many.
    QVERIFY(events.next(200).isEmpty());
}

void tst_WebServer::signedInTakeGoesThroughTheOneTakePath()
{
    WebFixture fixture;
    QVERIFY(fixture.start());
    EventClient events;
    QVERIFY(events.open(fixture.port()));
    VideohubTestClient watcher;
    QVERIFY(watcher.connectTo(fixture.videohub.serverPort()));
    QVERIFY(!watcher.prelude().isEmpty());

    // Signs in by hand first, because signIn() strips the cookie attributes that are checked here.
    // The fixture then signs in a second time, and the rest of the test uses that second session.
    const HttpAnswer signIn = Request(fixture.port(), "POST", "/api/v1/session",
                                      R"({"name": "Anna", "password": "correct horse"})");
    QCOMPARE(signIn.status, 200);
    const QByteArray cookie = signIn.header("Set-Cookie");
    // Max-Age counts in seconds: 28800 is eight hours, the cookie's lifetime when the fixture runs
    // with the default session lifetime.
    QVERIFY2(cookie.startsWith("vorn6_session=") && cookie.contains("; HttpOnly; SameSite=Strict") &&
                 cookie.contains("; Max-Age=28800"),
             cookie.constData());
    QCOMPARE(signIn.json().value(u"operator"_s), u"Anna"_s);
    QVERIFY(fixture.logHas(u"web: 127.0.0.1: operator \"Anna\" signed in"_s));
    // The password is nowhere in the log.
    QVERIFY(!fixture.logHas(u"correct horse"_s));

    const auto [sessionCookie, token] = fixture.signIn();
    const HttpAnswer session = Request(fixture.port(), "GET", "/api/v1/session", {}, sessionCookie);
    QCOMPARE(session.json().value(u"operator"_s), u"Anna"_s);
    // Asking for the session with the cookie gives back the same token that the sign-in gave, not
    // a new one.
    QCOMPARE(session.json().value(u"token"_s).toString().toLatin1(), token);

    const HttpAnswer take = fixture.take(Take31, sessionCookie, token);
    QCOMPARE(take.status, 202);
    // One take must show in all places: as an event to web clients, as a block to Videohub clients
    // with the output counted from 0, as one entry handed to the router, and in the log with the
    // operator's name.
    QCOMPARE(events.next(), RouteEvent(fixture.router, 3));
    QCOMPARE(watcher.nextBlock(), u"VIDEO OUTPUT ROUTING:\n2 1\n\n"_s);
    QCOMPARE(fixture.router.handedOver, (QList<RouteTake>{{3, 1}}));
    QVERIFY(fixture.logHas(
        u"web: 127.0.0.1: operator \"Anna\": take output 3 \"Studio B\" from input 1 \"Cam 1\": taken"_s));

    // Signed out, the token takes nothing more.
    QCOMPARE(Request(fixture.port(), "DELETE", "/api/v1/session", {},
                     sessionCookie + "X-Vorn6-Token: " + token + "\r\n")
                 .status,
             200);
    QCOMPARE(fixture.take(Take31, sessionCookie, token).status, 401);
    // Still the one entry from the take before the sign-out, so the refused one never got to the
    // router.
    QCOMPARE(fixture.router.handedOver.size(), 1);
}

void tst_WebServer::takeOntoAVideohubLockIsRefused()
{
    WebFixture fixture;
    QVERIFY(fixture.start());
    VideohubTestClient locker;
    QVERIFY(locker.connectTo(fixture.videohub.serverPort()));
    QVERIFY(!locker.prelude().isEmpty());
    // Locks output 2 of the Videohub protocol, which is output 3 here, the one that Take31 aims
    // at. The locking client stays connected for the rest of the test.
    locker.send("VIDEO OUTPUT LOCKS:\n2 O\n\n");
    QCOMPARE(locker.nextBlock(), u"ACK\n\n"_s);
    const auto [cookie, token] = fixture.signIn();

    const HttpAnswer take = fixture.take(Take31, cookie, token);
    QCOMPARE(take.status, 409);
    QCOMPARE(take.error(), u"output 3 is locked by a Videohub client"_s);
    fixture.router.present = false;
    fixture.hub.reportLineState();
    // Aims at output 1, which nobody has locked, so that the absent device is the one reason left
    // for the refusal.
    QCOMPARE(fixture.take(R"({"output": 1, "input": 1})", cookie, token).error(),
             u"the device is not present"_s);
    QCOMPARE(fixture.router.handedOver, QList<RouteTake>{});
}

// The column "kind" picks the branch in refusedTake(). Status 401 stands for a session that is
// absent or expired, 403 for a valid session whose token is absent or wrong.
void tst_WebServer::refusedTake_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    QTest::newRow("without a session") << u"none"_s << 401 << u"not signed in"_s;
    QTest::newRow("with a wrong token")
        << u"wrong token"_s << 403 << u"the anti-forgery token is missing or wrong"_s;
    QTest::newRow("without a token") << u"no token"_s << 403
                                     << u"the anti-forgery token is missing or wrong"_s;
    QTest::newRow("after the session expired")
        << u"expired"_s << 401 << u"the session expired: sign in again"_s;
    QTest::newRow("through a GET") << u"get"_s << 405 << u"method not allowed"_s;
}

void tst_WebServer::refusedTake()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QString, error);
    // The expiry row gets a lifetime of 300 ms and later waits 400 ms, so the session has run out
    // by the time of the take. The event client connects before the sign-in and so uses up none of
    // that time.
    WebFixture fixture(kind == u"expired"_s ? 300 : DefaultSessionLifetimeMs);
    QVERIFY(fixture.start());
    EventClient events;
    QVERIFY(events.open(fixture.port()));
    auto [cookie, token] = fixture.signIn();
    QVERIFY(!token.isEmpty());
    HttpAnswer answer;
    if (kind == u"none"_s) {
        // Sends a valid token without its cookie: the answer must be 401, so a token alone doesn't
        // stand in for a session.
        answer = fixture.take(Take31, {}, token);
    } else if (kind == u"wrong token"_s) {
        // Changes the first character to one that surely differs: '0' becomes '1', anything else
        // becomes '0'. The length stays the same, so the refusal can't come from a length check
        // alone. The check for an empty token above keeps at(0) within range.
        token[0] = token.at(0) == '0' ? '1' : '0';
        answer = fixture.take(Take31, cookie, token);
    } else if (kind == u"no token"_s) {
        answer = fixture.take(Take31, cookie, {});
    } else if (kind == u"expired"_s) {
        QTest::qWait(400);
        answer = fixture.take(Take31, cookie, token);
    } else {
        // The session and token are valid here and the take is complete in the query, so the
        // method alone is what gets it refused.
        answer = Request(fixture.port(), "GET", "/api/v1/take?output=3&input=1", {},
                         cookie + "X-Vorn6-Token: " + token + "\r\n");
    }
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.error(), error);
    // Gives a take that was wrongly let through the time to reach the router before the list is
    // checked.
    QTest::qWait(50);
    QCOMPARE(fixture.router.handedOver, QList<RouteTake>{});
    QVERIFY(events.next(100).isEmpty());
    if (kind != u"get"_s) {
        // Without a session there is no operator to name, so that row expects the line without
        // one. An expired session still gets Anna's name into the log.
        QVERIFY2(fixture.logHas(u"web: 127.0.0.1: "_s +
                                (kind == u"none"_s ? QString() : u"operator \"Anna\": "_s) +
                                u"take refused: "_s + error),
                 qPrintable(fixture.log.join(u'\n')));
    }
}

void tst_WebServer::badJson_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");

    // The refused ranges follow from the numbering: outputs run from 1 to 3, inputs from 0 to 2,
    // so 0 is a valid input but not a valid output.
    QTest::newRow("take: not JSON") << "/api/v1/take"_ba
                                    << "output=3&input=1"_ba << u"bad JSON: illegal value at byte 1"_s;
    QTest::newRow("take: no input") << "/api/v1/take"_ba
                                    << R"({"output": 3})"_ba
                                    << u"\"input\" must be a whole number from 0 to 2"_s;
    QTest::newRow("take: output beyond")
        << "/api/v1/take"_ba
        << R"({"output": 4, "input": 1})"_ba << u"\"output\" must be a whole number from 1 to 3"_s;
    // The body is the 15 bytes {"name": "Anna" without the closing brace. The text ends right
    // behind the last quote, which the parser reports as an unterminated string at byte 15.
    QTest::newRow("sign-in: cut short")
        << "/api/v1/session"_ba
        << R"({"name": "Anna")"_ba << u"bad JSON: unterminated string at byte 15"_s;
}

void tst_WebServer::badJson()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    WebFixture fixture;
    QVERIFY(fixture.start());
    // Signed in with a valid token, so that the body is the only thing left to refuse and the
    // answer is 400, not 401 or 403.
    const auto [cookie, token] = fixture.signIn();
    const HttpAnswer answer =
        Request(fixture.port(), "POST", path, body, cookie + "X-Vorn6-Token: " + token + "\r\n");
    QCOMPARE(answer.status, 400);
    QTEST(answer.error(), "error");
    QTest::qWait(50);
    QCOMPARE(fixture.router.handedOver, QList<RouteTake>{});
}

void tst_WebServer::oversizedBodyIsRefusedUnread()
{
    WebFixture fixture;
    QVERIFY(fixture.start());
    const auto [cookie, token] = fixture.signIn();
    const QByteArray headers = cookie + "X-Vorn6-Token: " + token + "\r\n";

    // A body of the bound is read (and is no JSON); one byte more is not.
    QCOMPARE(
        Request(fixture.port(), "POST", "/api/v1/take", QByteArray(MaxRequestBodyBytes, ' '), headers).status,
        400);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, fixture.port());
    QVERIFY(socket.waitForConnected(5000));
    // Announces 16385 bytes, one beyond the bound, but sends only 1000. An answer can therefore
    // come only from a server that judges by the announced length and doesn't wait for the rest.
    // The socket is kept here, unlike in Request(), to see the server close it afterwards.
    const HttpAnswer answer = Exchange(socket, "POST /api/v1/take HTTP/1.1\r\nHost: x\r\n" + headers +
                                                   "Content-Length: 16385\r\n\r\n" + QByteArray(1000, ' '));
    QCOMPARE(answer.status, 413);
    QCOMPARE(answer.error(), u"a request larger than 16384 bytes"_s);
    QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    QVERIFY(fixture.logHas(u": request refused: a request larger than 16384 bytes"_s));
    // The server goes on serving.
    QCOMPARE(Request(fixture.port(), "GET", "/api/v1/state").status, 200);
    QCOMPARE(fixture.router.handedOver, QList<RouteTake>{});
}

void tst_WebServer::sixtyFifthWebSocketIsRefused()
{
    WebFixture fixture;
    QVERIFY(fixture.start());
    // Held by pointer, because a QWebSocket can be neither copied nor moved and the message
    // handler keeps the address of its client.
    std::vector<std::unique_ptr<EventClient>> clients;
    for (int k = 0; k < MaxWebSocketClients; ++k) {
        clients.push_back(std::make_unique<EventClient>());
        QVERIFY2(clients.back()->open(fixture.port()), qPrintable(QString::number(k)));
    }
    // All places must be taken on the server's side before one more client tries, or that one
    // could still get in.
    QTRY_COMPARE(fixture.web.webSocketCount(), MaxWebSocketClients);
    EventClient refused;
    (void)refused.open(fixture.port());
    // The result of open() is ignored above, since the handshake may succeed before the server
    // closes the connection. What counts is that the socket ends up closed, with the code for a
    // policy violation.
    QTRY_COMPARE(refused.socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(refused.socket.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    QCOMPARE(fixture.web.webSocketCount(), MaxWebSocketClients);
    QVERIFY(fixture.logHas(u": WebSocket refused: 64 WebSocket clients already connected"_s));

    // Everyone connected still hears every change.
    fixture.router.present = false;
    fixture.hub.reportLineState();
    for (const auto &client : clients) {
        QCOMPARE(client->next().value(u"event"_s), u"line"_s);
    }
    // A WebSocket elsewhere than the events is closed.
    EventClient elsewhere;
    // Unlike the client beyond the bound, this one must not be seen connected at all, so the check
    // takes the full five seconds that open() waits.
    QVERIFY(!elsewhere.open(fixture.port(), "/api/v1/other"));
    QVERIFY(fixture.logHas(u": WebSocket refused: no events at \"/api/v1/other\""_s));
}

void tst_WebServer::fiveWrongPasswordsBlockTheAddress()
{
    WebFixture fixture;
    QVERIFY(fixture.start());
    // The third try uses a name that doesn't exist and still counts towards the five, because the
    // count goes by address and not by operator. The fifth try itself is still answered with 401;
    // the block shows from the sixth request on.
    for (int k = 1; k <= 5; ++k) {
        const HttpAnswer answer = Request(fixture.port(), "POST", "/api/v1/session",
                                          k == 3 ? R"({"name": "Nobody", "password": "x"})"_ba
                                                 : R"({"name": "Anna", "password": "wrong"})"_ba);
        QCOMPARE(answer.status, 401);
    }
    QVERIFY(fixture.logHas(u"web: 127.0.0.1: operator \"Anna\": sign-in refused: wrong name or password"_s));
    QVERIFY(fixture.logHas(u"operator \"Nobody\": sign-in refused: wrong name or password"_s));
    QVERIFY(
        fixture.logHas(u"sign-in refused: wrong name or password; the address is blocked for a minute"_s));
    // Blocked, the right password is refused too.
    const HttpAnswer blocked = Request(fixture.port(), "POST", "/api/v1/session",
                                       R"({"name": "Anna", "password": "correct horse"})");
    QCOMPARE(blocked.status, 429);
    QCOMPARE(blocked.error(), u"blocked for a minute after 5 wrong passwords"_s);
    QVERIFY(blocked.header("Set-Cookie").isEmpty());
    // Looks for the wrong password together with a closing quote, because the refusal text itself
    // contains the word "wrong".
    QVERIFY(!fixture.logHas(u"wrong\""_s) && !fixture.logHas(u"correct horse"_s));
}

void tst_WebServer::readOnlyServerTakesNoSignIn()
{
    WebFixture fixture(DefaultSessionLifetimeMs, false);
    QVERIFY(fixture.start());
    // The operator exists and the password is right, so the 403 comes from the switched-off taking
    // alone.
    const HttpAnswer answer = Request(fixture.port(), "POST", "/api/v1/session",
                                      R"({"name": "Anna", "password": "correct horse"})");
    QCOMPARE(answer.status, 403);
    QCOMPARE(Request(fixture.port(), "GET", "/api/v1/session").json(),
             (QJsonObject{{u"takingEnabled"_s, false}}));
}

void tst_WebServer::allowList()
{
    TestRouter router;
    RouterHub hub(router);
    QStringList log;
    WebServerOptions options;
    options.listen.port = 0;
    options.allow = *ParseAllowList(u"10.0.0.0/8"_s).allow;
    options.log = [&log](const QString &line) { log.append(line); };
    WebServer web(hub, options);
    QVERIFY(web.listen());
    // Status 0 means that the client got no HTTP answer at all: the connection is dropped before
    // any request is served.
    QCOMPARE(Request(web.serverPort(), "GET", "/api/v1/state").status, 0);
    QVERIFY(log.join(u'\n').contains(u"web: 127.0.0.1:"_s));
    QVERIFY(log.join(u'\n').contains(u": connection refused: not in --allow"_s));
}

void tst_WebServer::https()
{
    QTemporaryDir dir;
    const QString certificate = dir.filePath(u"web.crt"_s);
    const QString key = dir.filePath(u"web.key"_s);
    QProcess openssl;
    openssl.start(u"openssl"_s,
                  {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-subj"_s,
                   u"/CN=127.0.0.1"_s, u"-days"_s, u"1"_s, u"-keyout"_s, key, u"-out"_s, certificate});
    // Also true when the program can't be started, so a machine without openssl skips this test
    // instead of failing it.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        QSKIP("openssl could not make a certificate");
    }
    TestRouter router;
    RouterHub hub(router);
    WebServerOptions options;
    options.listen.port = 0;
    options.certificateFile = certificate;
    options.keyFile = key;
    options.log = [](const QString &) {};
    WebServer web(hub, options);
    QVERIFY2(web.listen(), qPrintable(web.errorString()));
    QVERIFY(web.secure());

    QSslSocket socket;
    // The certificate is self-signed and no authority vouches for it, so checking it would break
    // off the handshake. This must be set before connecting.
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.connectToHostEncrypted(u"127.0.0.1"_s, web.serverPort());
    // Waits with the event loop running, because the server's half of the TLS handshake is done in
    // this thread as well.
    QVERIFY(QTest::qWaitFor([&] { return socket.isEncrypted(); }, 10000));
    const HttpAnswer answer = Exchange(socket, "GET /api/v1/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.json(), StateDocument(router));

    // The certificate stays valid and only the key file doesn't exist. listen() must then fail
    // with an error text rather than fall back to plain HTTP.
    options.keyFile = dir.filePath(u"missing.key"_s);
    WebServer broken(hub, options);
    QVERIFY(!broken.listen());
    QVERIFY(broken.errorString().startsWith(u"cannot read the certificate or the key"_s));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file below is included
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_WebServer)
#include "tst_web_server.moc"
