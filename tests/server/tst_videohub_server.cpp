/*
 * Runs a VideohubServer on loopback sockets and checks, block by block, what its clients receive.
 * A fixture joins the server to a RouterHub over a TestRouter and keeps the log. A take goes from
 * the client through the server and the hub to the router; the client gets its ACK first, and the
 * resulting route then goes to the connected clients. Tests also change the router directly and
 * report that through the hub, as the device would. Reading a block uses it up, so the order of
 * the nextBlock() calls is itself part of what is checked.
 */
#include "server/videohub/videohub_ports.h"
#include "server/videohub/videohub_server.h"
#include "support/test_router.h"
#include "support/videohub_test_client.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>

using namespace Qt::StringLiterals;

namespace {

// A server on a free loopback port over a TestRouter, its log kept.
struct ServerFixture
{
    // Port 0 lets the system choose a free port, which the tests read back with serverPort().
    // Without an argument the allow list is empty and admits any address.
    explicit ServerFixture(const AllowList &allow = {})
        : server(hub, {{QHostAddress(QHostAddress::LocalHost), 0},
                       allow,
                       u"0123456789AB"_s,
                       [this](const QString &line) { log.append(line); }})
    {
    }

    [[nodiscard]] bool logHas(const QString &part) const
    {
        return std::any_of(log.begin(), log.end(), [&](const QString &line) { return line.contains(part); });
    }

    // A client connected and past its prelude.
    [[nodiscard]] std::unique_ptr<VideohubTestClient> client()
    {
        // The whole prelude is read here, so the next block a test reads is the first one sent
        // after it. A failed connection gives nullptr, which callers must check.
        auto client = std::make_unique<VideohubTestClient>();
        if (!client->connectTo(server.serverPort()) || client->prelude().isEmpty()) {
            return nullptr;
        }
        return client;
    }

    // The order of these members matters. The hub refers to the router, and the server uses the
    // hub and writes to the log. Members are destroyed in reverse, so the server goes first, while
    // what it refers to still exists.
    TestRouter router;
    RouterHub hub{router};
    QStringList log;
    VideohubServer server;
};

const QString FullPrelude = u"PROTOCOL PREAMBLE:\nVersion: 2.8\n\n"
                            "VIDEOHUB DEVICE:\nDevice present: true\nModel name: Vorn Six Tally Router\n"
                            "Friendly name: Studio A\nUnique ID: 0123456789AB\nVideo inputs: 4\n"
                            "Video processing units: 0\nVideo outputs: 3\nVideo monitoring outputs: 0\n"
                            "Serial ports: 0\n\n"
                            "INPUT LABELS:\n0 Unassigned\n1 Cam 1\n2 Cam 2\n3 AND/OR or unlisted route\n\n"
                            "OUTPUT LABELS:\n0 Mixer PGM\n1 Transmission Live\n2 Studio B\n\n"
                            "VIDEO OUTPUT LOCKS:\n0 U\n1 U\n2 U\n\n"
                            "VIDEO OUTPUT ROUTING:\n0 1\n1 0\n2 3\n\n"
                            "CONFIGURATION:\nTake Mode: false\n\n"
                            "END PRELUDE:\n\n"_s;

const QString Ack = u"ACK\n\n"_s;
const QString Nak = u"NAK\n\n"_s;
const QByteArray Ping = "PING:\n\n";

// A PING answered with ACK as the next block shows that nothing else was sent before it.
bool NothingElseCame(VideohubTestClient &client)
{
    // This covers what the server sent before it handled the PING; a push that follows later goes
    // unnoticed.
    client.send(Ping);
    return client.nextBlock() == Ack;
}

// The owner sends a locks block of these lines ("1 O\n"): it gets ACK and the lines back, the
// other client sees them as another's ('L').
bool Locked(VideohubTestClient &owner, VideohubTestClient &other, const QString &lines)
{
    // The same text serves as the request and as the expected echo. The lines must end in LF,
    // since the LF added here is the empty line that closes the block.
    const QString block = QStringLiteral("VIDEO OUTPUT LOCKS:\n%1\n").arg(lines);
    owner.send(block.toUtf8());
    // Each call takes one block off the queue and && keeps them in order: first the ACK, then the
    // echo. When all match, neither client has a block of this exchange left to read.
    return owner.nextBlock() == Ack && owner.nextBlock() == block &&
           other.nextBlock() == QString(block).replace(u" O\n"_s, u" L\n"_s);
}

} // namespace

Q_DECLARE_METATYPE(RouteTake)

class tst_VideohubServer : public QObject
{
    Q_OBJECT

private slots:
    void prelude_data();
    void prelude();
    void listensOnLoopback();
    void take_data();
    void take();
    void refusedTake_data();
    void refusedTake();
    void unansweredRouteIsSentBack();
    void locksSeenFromTwoClients();
    void forcedOpen();
    void answers_data();
    void answers();
    void framing_data();
    void framing();
    void blockSentBeforeThePreludeIsAnsweredAfterIt();
    void burstIsAnsweredAtOnceAndTakenInOrder_data();
    void burstIsAnsweredAtOnceAndTakenInOrder();
    void deviceGoneAndBack();
    void verificationChangesArePushed();
    void clientBeyondTheLimitIsRefused();
    void oversizedBlockDisconnects();
    void clientThatNeverReadsIsDropped();
    void allowList_data();
    void allowList();
    void takeOfAClientThatLeftIsStillPushed();
    void routesWaitingForTheLineAreBounded();
    void oneWaitingRouteIsNamedSo();
    void closeEndsEveryClient();
};

void tst_VideohubServer::prelude_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("expected");

    QTest::newRow("table read") << true << FullPrelude;
    // Without a table read there is no route to show, so the routing block shrinks to its header.
    // Labels, locks and counts stay as they are.
    QString reading = FullPrelude;
    reading.replace(u"Device present: true"_s, u"Device present: false"_s)
        .replace(u"ROUTING:\n0 1\n1 0\n2 3\n\n"_s, u"ROUTING:\n\n"_s);
    QTest::newRow("while the table is read") << false << reading;
}

void tst_VideohubServer::prelude()
{
    QFETCH(bool, present);
    ServerFixture fixture;
    fixture.router.present = present;
    if (!present) {
        // A default ShownRoute is an unknown route, which gets no line in the routing block.
        fixture.router.routes.fill({});
    }
    QVERIFY(fixture.server.listen());
    VideohubTestClient client;
    QVERIFY(client.connectTo(fixture.server.serverPort()));
    QTEST(client.prelude(), "expected");
    // The count in the log already includes the new client.
    QVERIFY(fixture.logHas(u": connected (1 of 64 clients)"_s));
    // The AND/OR route written out, for the operator reading the log.
    QCOMPARE(fixture.logHas(u"output 3 \"Studio B\" shown from input 3 (AND/OR or unlisted route): "
                            "\"Cam 1 AND Cam 2\""_s),
             present);
}

void tst_VideohubServer::listensOnLoopback()
{
    TestRouter router;
    RouterHub hub(router);
    VideohubServerOptions options;
    // Only the port is set, so that the default listen address is what is tested.
    options.listen.port = 0;
    VideohubServer server(hub, options);
    QVERIFY(server.listen());
    VideohubTestClient client;
    QVERIFY(client.connectTo(server.serverPort()));
    QVERIFY(!client.prelude().isEmpty());
    VideohubTestClient elsewhere;
    QVERIFY(!elsewhere.connectTo(server.serverPort(), QHostAddress(u"127.0.0.2"_s)));
}

void tst_VideohubServer::take_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QList<RouteTake>>("handedOver");
    QTest::addColumn<QString>("pushed");

    QTest::newRow("one line") << QByteArray("VIDEO OUTPUT ROUTING:\n0 2\n\n") << QList<RouteTake>{{1, 2}}
                              << u"VIDEO OUTPUT ROUTING:\n0 2\n\n"_s;
    QTest::newRow("three lines") << QByteArray("VIDEO OUTPUT ROUTING:\n2 1\n0 0\n1 2\n\n")
                                 << QList<RouteTake>{{3, 1}, {1, 0}, {2, 2}}
                                 << u"VIDEO OUTPUT ROUTING:\n2 1\n0 0\n1 2\n\n"_s;
    // The router is handed all three takes in order, while the push names each output once with
    // the route it ended on: output 0 went to 2 and then to 0, so only "0 0" is sent.
    QTest::newRow("one output twice")
        << QByteArray("VIDEO OUTPUT ROUTING:\n0 2\n1 1\n0 0\n\n") << QList<RouteTake>{{1, 2}, {2, 1}, {1, 0}}
        << u"VIDEO OUTPUT ROUTING:\n0 0\n1 1\n\n"_s;
}

void tst_VideohubServer::take()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, pushed);
    ServerFixture fixture;
    QVERIFY(fixture.server.listen());
    auto taker = fixture.client();
    auto watcher = fixture.client();
    QVERIFY(taker && watcher);

    taker->send(request);
    // The taker gets the ACK and then the push, the watcher the push alone.
    QCOMPARE(taker->nextBlock(), Ack);
    QCOMPARE(taker->nextBlock(), pushed);
    QCOMPARE(watcher->nextBlock(), pushed);
    QTEST(fixture.router.handedOver, "handedOver");
    // The first take of a row is "0 2" or "2 1", so one of the two log lines has to be there.
    QVERIFY(fixture.logHas(u": take \"0 2\" (output 1 \"Mixer PGM\" from input 2 \"Cam 2\"): taken"_s) ||
            fixture.logHas(u": take \"2 1\" (output 3 \"Studio B\" from input 1 \"Cam 1\"): taken"_s));
    QVERIFY(NothingElseCame(*watcher));
}

void tst_VideohubServer::refusedTake_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("logged");

    QTest::newRow("one bad line of three") << QByteArray("VIDEO OUTPUT ROUTING:\n0 1\n1 x\n2 2\n\n")
                                           << u"NAK \"VIDEO OUTPUT ROUTING:\": \"1 x\": not two numbers"_s;
    QTest::newRow("the stand-in") << QByteArray("VIDEO OUTPUT ROUTING:\n0 3\n\n")
                                  << u"\"0 3\": input 3 is the read-only stand-in"_s;
    QTest::newRow("output out of range")
        << QByteArray("VIDEO OUTPUT ROUTING:\n3 1\n\n") << u"\"3 1\": output 3 out of range (0-2)"_s;
    // The first line alone would be fine. The lock on the second line's output refuses the whole
    // block.
    QTest::newRow("onto another client's lock") << QByteArray("VIDEO OUTPUT ROUTING:\n0 1\n1 2\n\n")
                                                << u"\"1 2\": output 1 is locked by another client"_s;
    QTest::newRow("device not present")
        << QByteArray("VIDEO OUTPUT ROUTING:\n0 1\n\n") << u"the device is not present"_s;
}

void tst_VideohubServer::refusedTake()
{
    QFETCH(QByteArray, request);
    ServerFixture fixture;
    QVERIFY(fixture.server.listen());
    auto taker = fixture.client();
    auto locker = fixture.client();
    QVERIFY(taker && locker);
    // Output 1 is locked in each row, although one row alone depends on it. Locked() also reads
    // the lock blocks, so that the NAK is the next one.
    QVERIFY(Locked(*locker, *taker, u"1 O\n"_s));
    // The row is recognised by its name, so renaming it means changing this text too. The hub is
    // not told of the change, which keeps a device block from being pushed between the answers.
    fixture.router.present = QByteArray(QTest::currentDataTag()) != "device not present";

    taker->send(request);
    QCOMPARE(taker->nextBlock(), Nak);
    QVERIFY(NothingElseCame(*taker));
    QVERIFY(NothingElseCame(*locker));
    // A refused block must not reach the router even in part.
    QCOMPARE(fixture.router.handedOver, QList<RouteTake>{});
    QFETCH(QString, logged);
    QVERIFY2(fixture.logHas(logged), qPrintable(fixture.log.join(u'\n')));
}

void tst_VideohubServer::unansweredRouteIsSentBack()
{
    ServerFixture fixture;
    // Output row 1 is port 0 on the wire: the take "0 2" stays unanswered while "1 1" from the
    // same block goes through.
    fixture.router.silentOutputRows = {1};
    QVERIFY(fixture.server.listen());
    auto taker = fixture.client();
    auto watcher = fixture.client();
    QVERIFY(taker && watcher);

    taker->send("VIDEO OUTPUT ROUTING:\n0 2\n1 1\n\n");
    QCOMPARE(taker->nextBlock(), Ack);
    // The taken route to everyone; the requester also gets the route output 0 still holds.
    QCOMPARE(taker->nextBlock(), u"VIDEO OUTPUT ROUTING:\n1 1\n0 1\n\n"_s);
    QCOMPARE(watcher->nextBlock(), u"VIDEO OUTPUT ROUTING:\n1 1\n\n"_s);
    QVERIFY(NothingElseCame(*watcher));
    // The router still holds input 1 for this output, the route that was sent back to the taker.
    QCOMPARE(fixture.router.route(1), (ShownRoute{ShownRoute::Kind::Input, 1, {}}));
    QVERIFY(fixture.logHas(u"(output 1 \"Mixer PGM\" from input 2 \"Cam 2\"): not answered by the device, "
                           "nothing stored"_s));
}

void tst_VideohubServer::locksSeenFromTwoClients()
{
    ServerFixture fixture;
    QVERIFY(fixture.server.listen());
    auto first = fixture.client();
    auto second = fixture.client();
    QVERIFY(first && second);

    QVERIFY(Locked(*first, *second, u"0 O\n2 O\n"_s));

    // A locks block without lines asks for the state of all outputs, as this client sees them.
    second->send("VIDEO OUTPUT LOCKS:\n\n");
    QCOMPARE(second->nextBlock(), Ack);
    QCOMPARE(second->nextBlock(), u"VIDEO OUTPUT LOCKS:\n0 L\n1 U\n2 L\n\n"_s);
    // U does not open the lock of another client, and a take onto that output is refused as well.
    second->send("VIDEO OUTPUT LOCKS:\n0 U\n\n");
    QCOMPARE(second->nextBlock(), Nak);
    second->send("VIDEO OUTPUT ROUTING:\n2 1\n\n");
    QCOMPARE(second->nextBlock(), Nak);
    // The owner takes onto its own lock.
    first->send("VIDEO OUTPUT ROUTING:\n2 1\n\n");
    QCOMPARE(first->nextBlock(), Ack);
    QCOMPARE(second->nextBlock(), u"VIDEO OUTPUT ROUTING:\n2 1\n\n"_s);
    QCOMPARE(fixture.router.handedOver, (QList<RouteTake>{{3, 1}}));

    // The owner goes: its locks are released, seen by the one left.
    auto third = fixture.client();
    // The third client connects before the owner leaves, so it too has to see the release as a
    // push and not in its prelude.
    QVERIFY(third);
    first->disconnect();
    // The locks released by one departure come in a single block, and now read U for both clients.
    QCOMPARE(second->nextBlock(), u"VIDEO OUTPUT LOCKS:\n0 U\n2 U\n\n"_s);
    QCOMPARE(third->nextBlock(), u"VIDEO OUTPUT LOCKS:\n0 U\n2 U\n\n"_s);
    QVERIFY(fixture.logHas(u": disconnected (2 clients left)"_s));
    // The output that was refused to this client above can be taken now.
    second->send("VIDEO OUTPUT ROUTING:\n2 2\n\n");
    QCOMPARE(second->nextBlock(), Ack);
}

void tst_VideohubServer::forcedOpen()
{
    ServerFixture fixture;
    QVERIFY(fixture.server.listen());
    auto owner = fixture.client();
    auto other = fixture.client();
    QVERIFY(owner && other);
    QVERIFY(Locked(*owner, *other, u"1 O\n"_s));

    other->send("VIDEO OUTPUT LOCKS:\n1 F\n\n");
    QCOMPARE(other->nextBlock(), Ack);
    QCOMPARE(other->nextBlock(), u"VIDEO OUTPUT LOCKS:\n1 U\n\n"_s);
    // The former owner is told as well, although it asked for nothing.
    QCOMPARE(owner->nextBlock(), u"VIDEO OUTPUT LOCKS:\n1 U\n\n"_s);
    // F leaves the output open and does not hand the lock over: the state pushed is U, not O, and
    // a take needs no lock.
    other->send("VIDEO OUTPUT ROUTING:\n1 2\n\n");
    QCOMPARE(other->nextBlock(), Ack);
}

void tst_VideohubServer::answers_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("answer");

    QTest::newRow("PING") << Ping << Ack;
    QTest::newRow("routing asked for")
        << QByteArray("VIDEO OUTPUT ROUTING:\n\n") << u"ACK\n\nVIDEO OUTPUT ROUTING:\n0 1\n1 0\n2 3\n\n"_s;
    QTest::newRow("input labels asked for")
        << QByteArray("INPUT LABELS:\r\n\r\n")
        << u"ACK\n\nINPUT LABELS:\n0 Unassigned\n1 Cam 1\n2 Cam 2\n3 AND/OR or unlisted route\n\n"_s;
    // Section 1 of the prelude, counted from 0, is the device block. Cutting at the empty lines
    // removes the one at its end, so it is put back.
    QTest::newRow("device asked for")
        << QByteArray("VIDEOHUB DEVICE:\n\n")
        << FullPrelude.section(u"\n\n"_s, 1, 1).prepend(u"ACK\n\n"_s) + u"\n\n"_s;
    // Labels cannot be changed by a client. The same header is answered when it has no lines and
    // refused when it has some.
    QTest::newRow("input label changed") << QByteArray("INPUT LABELS:\n1 Camera One\n\n") << Nak;
    QTest::newRow("output label changed") << QByteArray("OUTPUT LABELS:\n0 PGM\n\n") << Nak;
    QTest::newRow("take mode switched on") << QByteArray("CONFIGURATION:\nTake Mode: true\n\n") << Nak;
    QTest::newRow("an unknown block") << QByteArray("VIDEO MONITORING OUTPUT ROUTING:\n0 1\n\n") << Nak;
    QTest::newRow("no header") << QByteArray("0 1\n\n") << Nak;
}

void tst_VideohubServer::answers()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, answer);
    ServerFixture fixture;
    QVERIFY(fixture.server.listen());
    auto client = fixture.client();
    QVERIFY(client);

    client->send(request);
    QString received;
    // An answer can be several blocks, so blocks are joined until they reach its length. An empty
    // block means that nothing came and fails the test, which keeps a missing answer from looping
    // forever.
    while (received.size() < answer.size()) {
        const QString block = client->nextBlock();
        QVERIFY2(!block.isEmpty(), qPrintable(received));
        received += block;
    }
    QCOMPARE(received, answer);
    // The connection stays.
    QVERIFY(NothingElseCame(*client));
    QCOMPARE(fixture.router.handedOver, QList<RouteTake>{});
}

void tst_VideohubServer::framing_data()
{
    QTest::addColumn<QByteArrayList>("writes");
    QTest::addColumn<QStringList>("answers");

    // Each block gets its own ACK: one for the PING, one for the take, and then the route that was
    // taken.
    QTest::newRow("two blocks in one write") << QByteArrayList{"PING:\n\nVIDEO OUTPUT ROUTING:\n0 2\n\n"}
                                             << QStringList{Ack, Ack, u"VIDEO OUTPUT ROUTING:\n0 2\n\n"_s};
    QTest::newRow("one block over three writes")
        << QByteArrayList{"VIDEO OUTPUT ROU", "TING:\r\n0 ", "2\r\n\r\n"}
        << QStringList{Ack, u"VIDEO OUTPUT ROUTING:\n0 2\n\n"_s};
}

void tst_VideohubServer::framing()
{
    QFETCH(QByteArrayList, writes);
    QFETCH(QStringList, answers);
    ServerFixture fixture;
    QVERIFY(fixture.server.listen());
    auto client = fixture.client();
    QVERIFY(client);

    for (const QByteArray &bytes : writes) {
        client->send(bytes);
        // TCP may join writes that follow each other closely. The pause runs the event loop and
        // gives the server time to read each piece by itself.
        QTest::qWait(20);
    }
    for (const QString &answer : answers) {
        QCOMPARE(client->nextBlock(), answer);
    }
    QCOMPARE(fixture.router.handedOver, (QList<RouteTake>{{1, 2}}));
}

void tst_VideohubServer::blockSentBeforeThePreludeIsAnsweredAfterIt()
{
    ServerFixture fixture;
    QVERIFY(fixture.server.listen());
    VideohubTestClient client;
    // The client does not read its prelude before it sends. The whole prelude must still come
    // first and the ACK must not land inside it.
    QVERIFY(client.connectTo(fixture.server.serverPort()));
    client.send(Ping);
    QCOMPARE(client.prelude(), FullPrelude);
    QCOMPARE(client.nextBlock(), Ack);
}

void tst_VideohubServer::burstIsAnsweredAtOnceAndTakenInOrder_data()
{
    QTest::addColumn<bool>("hold");

    QTest::newRow("takes answered as they are handed over") << false;
    QTest::newRow("takes held on the line") << true;
}

void tst_VideohubServer::burstIsAnsweredAtOnceAndTakenInOrder()
{
    QFETCH(bool, hold);
    ServerFixture fixture;
    fixture.router.holdTakes = hold;
    QVERIFY(fixture.server.listen());
    auto taker = fixture.client();
    auto watcher = fixture.client();
    QVERIFY(taker && watcher);

    QByteArray burst;
    QList<RouteTake> expected;
    for (int k = 0; k < 50; ++k) {
        // The output changes with every take and the input with every third: k = 5 gives output
        // port 2 and input 1, handed over as {3, 1}.
        const int output = k % 3;
        const int input = (k / 3) % 3;
        burst += QStringLiteral("VIDEO OUTPUT ROUTING:\n%1 %2\n\n").arg(output).arg(input).toUtf8();
        expected.append({output + 1, input});
        // A PING in the middle of the takes makes 51 blocks, so 51 answers are due below. It must
        // not wait for the takes ahead of it.
        if (k == 24) {
            burst += Ping;
        }
    }
    // The spy has to exist before the burst is sent, or the first signal would be lost.
    QSignalSpy waiting(&fixture.hub, &RouterHub::takesWaitingChanged);
    taker->send(burst);
    // Every block is answered before the first take's line work is over.
    for (int k = 0; k < 51; ++k) {
        QCOMPARE(taker->nextBlock(), Ack);
    }
    for (int k = 0; k < 50; ++k) {
        if (hold) {
            // The router is given one take at a time; the next follows when this one has been
            // answered.
            QCOMPARE(fixture.router.held.size(), 1);
            // The line's own work stays out of the way until the last take is done.
            QCOMPARE(waiting.size(), 1);
            fixture.router.answerHeld();
        }
        // Takes from separate blocks are pushed one by one, unlike repeated lines within one
        // block. expected holds output rows, which are turned back into ports for the wire.
        const QString pushed = QStringLiteral("VIDEO OUTPUT ROUTING:\n%1 %2\n\n")
                                   .arg(PortOfOutputRow(expected.at(k).outputRow))
                                   .arg(expected.at(k).inputRow);
        QCOMPARE(taker->nextBlock(), pushed);
        QCOMPARE(watcher->nextBlock(), pushed);
    }
    QCOMPARE(fixture.router.handedOver, expected);
    QVERIFY(fixture.router.held.isEmpty());
    QVERIFY(!waiting.isEmpty());
    // The signal carries whether takes are waiting: true when the burst begins, false when the
    // last take is done.
    QCOMPARE(waiting.first().value(0).toBool(), true);
    QCOMPARE(waiting.last().value(0).toBool(), false);
}

void tst_VideohubServer::deviceGoneAndBack()
{
    ServerFixture fixture;
    QVERIFY(fixture.server.listen());
    auto client = fixture.client();
    QVERIFY(client);
    const QString deviceBlock = FullPrelude.section(u"\n\n"_s, 1, 1) + u"\n\n"_s;

    fixture.router.present = false;
    // The router's state alone pushes nothing. The hub has to report it before clients get the
    // device block.
    fixture.hub.reportLineState();
    QCOMPARE(client->nextBlock(), QString(deviceBlock).replace(u"present: true"_s, u"present: false"_s));
    // A table read meanwhile goes to clients once the device is back, in one block.
    fixture.hub.reportRoutesReplaced();
    client->send("VIDEO OUTPUT ROUTING:\n0 2\n\n");
    // The next block is the NAK, which also shows that the replaced table was held back while the
    // device was away.
    QCOMPARE(client->nextBlock(), Nak);

    fixture.router.present = true;
    // The route changes before the device is reported back, so clients see the new value straight
    // away.
    fixture.router.routes[0] = {ShownRoute::Kind::Input, 2, {}};
    fixture.hub.reportLineState();
    // The device block has to come before the routes, and the routes come as the full table.
    QCOMPARE(client->nextBlock(), deviceBlock);
    QCOMPARE(client->nextBlock(), u"VIDEO OUTPUT ROUTING:\n0 2\n1 0\n2 3\n\n"_s);
    QCOMPARE(fixture.router.handedOver, QList<RouteTake>{});
}

void tst_VideohubServer::verificationChangesArePushed()
{
    ServerFixture fixture;
    QVERIFY(fixture.server.listen());
    auto client = fixture.client();
    QVERIFY(client);
    // Indexes into routes start at 0 and the hub is told rows from 1: routes[1] is output row 2
    // and port 1 on the wire.
    fixture.router.routes[1] = {ShownRoute::Kind::Input, 2, {}};
    fixture.router.routes[2] = {};
    fixture.hub.reportRoutesChanged({2, 3});
    // An output whose route is no longer known gets no line.
    QCOMPARE(client->nextBlock(), u"VIDEO OUTPUT ROUTING:\n1 2\n\n"_s);
    QVERIFY(fixture.logHas(
        u"videohub: output 2 \"Transmission Live\" changed on the device: now input 2 \"Cam 2\""_s));
    QVERIFY(fixture.logHas(u"videohub: output 3 \"Studio B\" changed on the device: now unknown"_s));
    // A replaced table is sent with all its known routes, also the unchanged "0 1". Output port 2
    // is still unknown and has no line.
    fixture.hub.reportRoutesReplaced();
    QCOMPARE(client->nextBlock(), u"VIDEO OUTPUT ROUTING:\n0 1\n1 2\n\n"_s);
}

void tst_VideohubServer::clientBeyondTheLimitIsRefused()
{
    ServerFixture fixture;
    QVERIFY(fixture.server.listen());
    // The vector keeps the connections open; a client destroyed inside the loop would give its
    // place back.
    std::vector<std::unique_ptr<VideohubTestClient>> clients;
    for (int k = 0; k < MaxVideohubClients; ++k) {
        clients.push_back(fixture.client());
        QVERIFY2(clients.back(), qPrintable(QString::number(k)));
    }
    VideohubTestClient refused;
    // The system completes the TCP connection before the server decides, so connecting succeeds
    // even here. The refusal is a close without a single byte sent.
    QVERIFY(refused.connectTo(fixture.server.serverPort()));
    QVERIFY(refused.closedByServer());
    QCOMPARE(refused.received(), QByteArray());
    QVERIFY(fixture.logHas(u": connection refused: 64 clients already connected"_s));
    QCOMPARE(fixture.server.clientCount(), 64);
    QVERIFY(NothingElseCame(*clients.front()));

    // A place that comes free is taken.
    clients.back()->disconnect();
    // The server learns of the closed connection through the event loop, so its count is polled
    // and not read at once.
    QTRY_COMPARE(fixture.server.clientCount(), 63);
    QVERIFY(fixture.client());
}

void tst_VideohubServer::oversizedBlockDisconnects()
{
    ServerFixture fixture;
    QVERIFY(fixture.server.listen());
    auto sender = fixture.client();
    auto other = fixture.client();
    QVERIFY(sender && other);

    // 16 bytes of header and line start plus MaxBlockBytes of text, with no line end. The server
    // has to give up on the length alone, as the block never ends.
    sender->send("INPUT LABELS:\n1 " + QByteArray(MaxBlockBytes, 'x'));
    QVERIFY(sender->closedByServer());
    QVERIFY(fixture.logHas(u": disconnected: a block longer than 65536 bytes (1 client left)"_s));
    // The oversized block costs its sender the connection and leaves the other client alone.
    QVERIFY(NothingElseCame(*other));
}

void tst_VideohubServer::clientThatNeverReadsIsDropped()
{
    ServerFixture fixture;
    // 200 more outputs with long names bring one answer to roughly 10 KB, so about a hundred
    // unread answers reach the limit of 1048576 bytes. Each new output gets a route to keep both
    // lists in step.
    for (int row = 1; row <= 200; ++row) {
        fixture.router.outputs.append(
            QStringLiteral("Output %1 with a name long enough to fill a block").arg(row));
        fixture.router.routes.append({ShownRoute::Kind::Input, 1, {}});
    }
    QVERIFY(fixture.server.listen());
    auto taker = fixture.client();
    auto watcher = fixture.client();
    QVERIFY(taker && watcher);

    // A client that asks for the labels again and again and reads none of it.
    const int sleeper = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(sleeper >= 0);
    const int small = 4096;
    // The receive buffer is made small before connecting, so the system soon stops accepting data
    // for this client and the rest piles up in the server.
    QCOMPARE(::setsockopt(sleeper, SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(fixture.server.serverPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::connect(sleeper, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    // From here on a send that finds no room must return with EAGAIN and not block the test.
    QCOMPARE(::fcntl(sleeper, F_SETFL, O_NONBLOCK), 0);
    QTRY_COMPARE(fixture.server.clientCount(), 3);

    const QByteArray request = "OUTPUT LABELS:\n\n";
    bool dropped = false;
    for (int k = 0; k < 2000 && !dropped; ++k) {
        // MSG_NOSIGNAL turns writing to a closed connection into an error. Without it SIGPIPE
        // would end the test program.
        const ssize_t sent = ::send(sleeper, request.constData(), request.size(), MSG_NOSIGNAL);
        // EAGAIN only says that the buffer for sending is full. Any other error is taken as the
        // sign that the server has closed the connection.
        dropped = sent < 0 && errno != EAGAIN;
        QTest::qWait(1);
        // Meanwhile takes reach the others at once.
        if (k % 100 == 0) {
            // Takes switch between input 1 at k = 0, input 2 at k = 100 and input 1 again at k =
            // 200. The first one repeats the route already set and is pushed all the same.
            const QString take = QStringLiteral("VIDEO OUTPUT ROUTING:\n0 %1\n\n").arg(k / 100 % 2 + 1);
            taker->send(take.toUtf8());
            QCOMPARE(taker->nextBlock(), Ack);
            QCOMPARE(watcher->nextBlock(), take);
            QCOMPARE(taker->nextBlock(), take);
        }
        // The log can show the drop before a send fails, so either of the two ends the loop.
        dropped = dropped || fixture.logHas(u"left unread"_s);
    }
    ::close(sleeper);
    QVERIFY2(dropped, qPrintable(fixture.log.join(u'\n')));
    QVERIFY(fixture.logHas(u": disconnected: more than 1048576 bytes left unread (2 clients left)"_s));
    QVERIFY(NothingElseCame(*watcher));
}

void tst_VideohubServer::allowList_data()
{
    QTest::addColumn<QString>("allow");
    QTest::addColumn<bool>("admitted");

    QTest::newRow("loopback outside the list") << u"10.0.0.0/8,192.168.0.0/16"_s << false;
    QTest::newRow("loopback in the list") << u"10.0.0.0/8,127.0.0.1"_s << true;
}

void tst_VideohubServer::allowList()
{
    QFETCH(QString, allow);
    QFETCH(bool, admitted);
    // The list is used without a check, so the text in each row has to parse.
    ServerFixture fixture(*ParseAllowList(allow).allow);
    QVERIFY(fixture.server.listen());
    VideohubTestClient client;
    QVERIFY(client.connectTo(fixture.server.serverPort()));
    if (admitted) {
        QCOMPARE(client.prelude(), FullPrelude);
    } else {
        // A refused address gets no prelude and no message, only a closed connection. The reason
        // stands in the log alone.
        QVERIFY(client.closedByServer());
        QCOMPARE(client.received(), QByteArray());
        QVERIFY(fixture.logHas(u"videohub: 127.0.0.1:"_s));
        QVERIFY(fixture.logHas(u": connection refused: not in --allow"_s));
        QCOMPARE(fixture.server.clientCount(), 0);
    }
}

void tst_VideohubServer::takeOfAClientThatLeftIsStillPushed()
{
    ServerFixture fixture;
    fixture.router.holdTakes = true;
    QVERIFY(fixture.server.listen());
    auto taker = fixture.client();
    auto watcher = fixture.client();
    QVERIFY(taker && watcher);
    taker->send("VIDEO OUTPUT ROUTING:\n0 2\n\n");
    QCOMPARE(taker->nextBlock(), Ack);
    taker->disconnect();
    // The take must be answered after the server has noticed the departure, or the test would not
    // cover a take whose sender is gone.
    QTRY_COMPARE(fixture.server.clientCount(), 1);

    // The accepted take outlives its sender: the router completes it and the client that stayed
    // gets the route.
    fixture.router.answerHeld();
    QCOMPARE(watcher->nextBlock(), u"VIDEO OUTPUT ROUTING:\n0 2\n\n"_s);
    QVERIFY(NothingElseCame(*watcher));
}

void tst_VideohubServer::routesWaitingForTheLineAreBounded()
{
    ServerFixture fixture;
    fixture.router.holdTakes = true;
    QVERIFY(fixture.server.listen());
    auto flooder = fixture.client();
    auto other = fixture.client();
    QVERIFY(flooder && other);

    // The limit counts routes, not blocks, and is 1000, as the 999 in the log below shows. After
    // 999 takes a block of two would make 1001 and is refused whole; the single route after it
    // makes 1000 and fits.
    flooder->send(QByteArray("VIDEO OUTPUT ROUTING:\n0 1\n\n").repeated(MaxWaitingRoutes - 1) +
                  "VIDEO OUTPUT ROUTING:\n1 1\n2 1\n\nVIDEO OUTPUT ROUTING:\n1 2\n\n");
    for (qsizetype k = 0; k < MaxWaitingRoutes - 1; ++k) {
        QCOMPARE(flooder->nextBlock(), Ack);
    }
    QCOMPARE(flooder->nextBlock(), Nak);
    QCOMPARE(flooder->nextBlock(), Ack);
    QVERIFY(fixture.logHas(u"999 routes of this client already wait for the line"_s));
    // Another client's take is still queued, behind the flood.
    other->send("VIDEO OUTPUT ROUTING:\n2 2\n\n");
    QCOMPARE(other->nextBlock(), Ack);
    // When the first take is done, the client may queue one more.
    fixture.router.answerHeld();
    // The take in progress counted as waiting. With it done 999 are left, so the next take is
    // accepted as the thousandth and the one after it refused.
    QCOMPARE(flooder->nextBlock(), u"VIDEO OUTPUT ROUTING:\n0 1\n\n"_s);
    flooder->send("VIDEO OUTPUT ROUTING:\n1 2\n\n");
    QCOMPARE(flooder->nextBlock(), Ack);
    flooder->send("VIDEO OUTPUT ROUTING:\n1 2\n\n");
    QCOMPARE(flooder->nextBlock(), Nak);
}

void tst_VideohubServer::oneWaitingRouteIsNamedSo()
{
    ServerFixture fixture;
    fixture.router.holdTakes = true;
    QVERIFY(fixture.server.listen());
    auto flooder = fixture.client();
    QVERIFY(flooder);

    // The second block holds 1000 routes, which together with the one already waiting makes 1001.
    // Its short lines keep it well below the limit for the size of a block, so the refusal comes
    // from the count of routes.
    flooder->send("VIDEO OUTPUT ROUTING:\n0 1\n\nVIDEO OUTPUT ROUTING:\n" +
                  QByteArray("1 1\n").repeated(MaxWaitingRoutes) + "\n");
    QCOMPARE(flooder->nextBlock(), Ack);
    QCOMPARE(flooder->nextBlock(), Nak);
    QVERIFY(fixture.logHas(u"1 route of this client already waits for the line"_s));
}

void tst_VideohubServer::closeEndsEveryClient()
{
    ServerFixture fixture;
    QVERIFY(fixture.server.listen());
    // The port is read while the server still listens, as it is needed after the close.
    const quint16 port = fixture.server.serverPort();
    auto first = fixture.client();
    auto second = fixture.client();
    QVERIFY(first && second);

    fixture.server.close();
    QVERIFY(first->closedByServer());
    QVERIFY(second->closedByServer());
    // The clients are logged one after the other, so the last of them leaves 0.
    QVERIFY(fixture.logHas(u": disconnected: server closing (0 clients left)"_s));
    VideohubTestClient late;
    // Closing also ends the listening, not just the open connections.
    QVERIFY(!late.connectTo(port));
}

QTEST_GUILESS_MAIN(tst_VideohubServer)
#include "tst_videohub_server.moc"
