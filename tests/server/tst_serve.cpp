// "vorn6 serve" end to end: the built program on a simulator of the test's own, seen through the
// tests' own Videohub client, as a control system sees it.
#include "support/serve_process.h"
#include "support/sim_process.h"
#include "support/videohub_test_client.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Four outputs, three inputs; the device holds a single route each for outputs 1 and 2, an AND
// for output 3 and a route from an input Vorn6.ini does not name for output 4.
const QStringList StudioIni{u"System=Studio A"_s,
                            u"EnabledUnits=1,3"_s,
                            u"Output 1=Camera 1 Red,1,1"_s,
                            u"Output 2=Camera 2 Red,1,2"_s,
                            u"Output 3=Studio Door,1,3"_s,
                            u"Output 4=Floor Light,1,4"_s,
                            u"Input 1=Mixer PGM Cam 1,3,1"_s,
                            u"Input 2=Mixer PGM Cam 2,3,2"_s,
                            u"Input 3=Transmission Live,3,5"_s};
const QByteArray StudioTable = "[1][1][3][1][1][0][0][0]\r\n"
                               "[1][2][3][2][1][0][0][0]\r\n"
                               "[1][3][3][1][1][3][5][1]\r\n"
                               "[1][4][1][11][1][0][0][0]\r\n";

// The prelude a real device sends, the unique ID left out.
const QString StudioPrelude =
    u"PROTOCOL PREAMBLE:\nVersion: 2.8\n\n"
    "VIDEOHUB DEVICE:\nDevice present: true\nModel name: Vorn Six Tally Router\n"
    "Friendly name: Studio A\nUnique ID: ID\nVideo inputs: 5\n"
    "Video processing units: 0\nVideo outputs: 4\nVideo monitoring outputs: 0\n"
    "Serial ports: 0\n\n"
    "INPUT LABELS:\n0 Unassigned\n1 Mixer PGM Cam 1\n2 Mixer PGM Cam 2\n"
    "3 Transmission Live\n4 AND/OR or unlisted route\n\n"
    "OUTPUT LABELS:\n0 Camera 1 Red\n1 Camera 2 Red\n2 Studio Door\n3 Floor Light\n\n"
    "VIDEO OUTPUT LOCKS:\n0 U\n1 U\n2 U\n3 U\n\n"
    "VIDEO OUTPUT ROUTING:\n0 1\n1 2\n2 4\n3 4\n\n"
    "CONFIGURATION:\nTake Mode: false\n\n"
    "END PRELUDE:\n\n"_s;

const QRegularExpression UniqueIdLine(u"Unique ID: ([0-9A-F]{12})\n"_s);

QString withoutUniqueId(QString prelude)
{
    return prelude.replace(UniqueIdLine, u"Unique ID: ID\n"_s);
}

// A simulator holding a table file, and "vorn6 serve" on it.
struct Served
{
    explicit Served(const QStringList &simArgs = {}, const QStringList &serveArgs = {},
                    const QByteArray &table = StudioTable)
        : tablePath(tableDir.filePath(u"device.vn6"_s)), sim(tableArgs(table, simArgs)),
          serve(sim.devicePath(), StudioIni)
    {
        serve.start(serveArgs);
    }

    QStringList tableArgs(const QByteArray &table, const QStringList &simArgs)
    {
        QFile file(tablePath);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(table);
        }
        return QStringList{u"--table"_s, tablePath} + simArgs;
    }

    // True once the table was read and the faces serve it.
    bool serving() { return !serve.waitForLine(QRegularExpression(u"^serve: serving"_s), 20000).isEmpty(); }

    std::unique_ptr<VideohubTestClient> client()
    {
        auto client = std::make_unique<VideohubTestClient>();
        if (!client->connectTo(serve.videohubPort()) || client->prelude().isEmpty()) {
            return {};
        }
        return client;
    }

    QTemporaryDir tableDir;
    QString tablePath;
    SimProcess sim;
    ServeProcess serve;
};

// The lines of the blocks that come within the time, up to one with this header.
QString blockWith(VideohubTestClient &client, const QString &header, int msecs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < msecs) {
        QString block = client.nextBlock(static_cast<int>(msecs - clock.elapsed()));
        if (block.startsWith(header)) {
            return block;
        }
    }
    return {};
}

} // namespace

class tst_Serve : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void preludeOfASmallConfiguration();
    void takesSendTheWindowsLines_data();
    void takesSendTheWindowsLines();
    void refusedBlocksSendNothing_data();
    void refusedBlocksSendNothing();
    void locksOfTwoClients();
    void protocolBlocks_data();
    void protocolBlocks();
    void framing();
    void burstIsAppliedInOrderAndPingsStayQuick();
    void limits();
    void readingAtStartAndSigterm();
    void deviceAbsentAtStartShowsNoRoute();
    void silentDeviceStoresNothingAndHoldsNoClient();
    void lineLostAndBack();
    void verificationFindsAChangeBehindTheServersBack();
    void allowRefusesOtherAddresses();
    void windowAndJobsRefuseWhileItServes();

private:
    std::unique_ptr<Served> m_served;
};

void tst_Serve::initTestCase()
{
    // A paced line, as a real one at 9600 baud: the line work of a take takes its time.
    m_served = std::make_unique<Served>(QStringList{u"--baud"_s, u"9600"_s});
    QVERIFY(m_served->serving());
}

void tst_Serve::preludeOfASmallConfiguration()
{
    VideohubTestClient client;
    QVERIFY(client.connectTo(m_served->serve.videohubPort()));
    const QString prelude = client.prelude();
    QCOMPARE(withoutUniqueId(prelude), StudioPrelude);
    // The same ID on every connection: control systems know the router by it.
    VideohubTestClient again;
    QVERIFY(again.connectTo(m_served->serve.videohubPort()));
    QCOMPARE(UniqueIdLine.match(again.prelude()).captured(1), UniqueIdLine.match(prelude).captured(1));
    // The routes the protocol cannot show are written out in the log.
    QVERIFY(!m_served->serve.waitForLine(QRegularExpression(u"Mixer PGM Cam 1 AND Transmission Live"_s))
                 .isEmpty());
    QVERIFY(!m_served->serve.waitForLine(QRegularExpression(u"1:11 \\(not configured\\)"_s)).isEmpty());
}

void tst_Serve::takesSendTheWindowsLines_data()
{
    QTest::addColumn<QByteArray>("take");
    QTest::addColumn<QStringList>("deviceLines");
    QTest::addColumn<QString>("pushed");

    QTest::newRow("one line") << QByteArray("VIDEO OUTPUT ROUTING:\n0 2\n\n")
                              << QStringList{u"Map 1 1 3 2\\r\\n"_s} << u"VIDEO OUTPUT ROUTING:\n0 2\n\n"_s;
    // Unassigned as the window sends it; the AND route replaced; CR LF from a client.
    QTest::newRow("three lines") << QByteArray("VIDEO OUTPUT ROUTING:\r\n1 0\r\n2 3\r\n0 1\r\n\r\n")
                                 << QStringList{u"Res 1  2\\r\\n"_s, u"ClrMap 1  2\\r\\n"_s,
                                                u"Map 1 3 3 5\\r\\n"_s, u"Map 1 1 3 1\\r\\n"_s}
                                 << u"VIDEO OUTPUT ROUTING:\n1 0\n2 3\n0 1\n\n"_s;
}

void tst_Serve::takesSendTheWindowsLines()
{
    QFETCH(QByteArray, take);
    QFETCH(QStringList, deviceLines);
    QFETCH(QString, pushed);
    auto taker = m_served->client();
    auto watcher = m_served->client();
    QVERIFY(taker && watcher);
    m_served->sim.mark();
    taker->send(take);
    QCOMPARE(taker->nextBlock(), u"ACK\n\n"_s);
    QCOMPARE(taker->nextBlock(), pushed);
    QCOMPARE(watcher->nextBlock(), pushed);
    QCOMPARE(m_served->sim.linesSinceMark(), deviceLines);
}

void tst_Serve::refusedBlocksSendNothing_data()
{
    QTest::addColumn<QByteArray>("take");

    QTest::newRow("a bad line among good ones") << QByteArray("VIDEO OUTPUT ROUTING:\n0 1\n1 x\n2 1\n\n");
    QTest::newRow("an output out of range") << QByteArray("VIDEO OUTPUT ROUTING:\n0 1\n4 1\n\n");
    QTest::newRow("an input out of range") << QByteArray("VIDEO OUTPUT ROUTING:\n0 5\n\n");
    QTest::newRow("the stand-in") << QByteArray("VIDEO OUTPUT ROUTING:\n0 1\n1 4\n\n");
    QTest::newRow("onto another client's lock") << QByteArray("VIDEO OUTPUT ROUTING:\n0 1\n3 2\n\n");
}

void tst_Serve::refusedBlocksSendNothing()
{
    QFETCH(QByteArray, take);
    auto locker = m_served->client();
    auto taker = m_served->client();
    QVERIFY(locker && taker);
    locker->send("VIDEO OUTPUT LOCKS:\n3 O\n\n");
    QCOMPARE(locker->nextBlock(), u"ACK\n\n"_s);
    QCOMPARE(locker->nextBlock(), u"VIDEO OUTPUT LOCKS:\n3 O\n\n"_s);
    QCOMPARE(taker->nextBlock(), u"VIDEO OUTPUT LOCKS:\n3 L\n\n"_s);
    m_served->sim.mark();
    taker->send(take);
    QCOMPARE(taker->nextBlock(), u"NAK\n\n"_s);
    // A PING after it is answered: the connection stays, and no route went out meanwhile.
    taker->send("PING:\n\n");
    QCOMPARE(taker->nextBlock(), u"ACK\n\n"_s);
    QTest::qWait(200);
    QCOMPARE(m_served->sim.linesSinceMark(), QStringList());
    locker->send("VIDEO OUTPUT LOCKS:\n3 U\n\n");
    QCOMPARE(locker->nextBlock(), u"ACK\n\n"_s);
    QCOMPARE(locker->nextBlock(), u"VIDEO OUTPUT LOCKS:\n3 U\n\n"_s);
}

void tst_Serve::locksOfTwoClients()
{
    auto first = m_served->client();
    auto second = m_served->client();
    QVERIFY(first && second);
    first->send("VIDEO OUTPUT LOCKS:\n1 O\n\n");
    QCOMPARE(first->nextBlock(), u"ACK\n\n"_s);
    QCOMPARE(first->nextBlock(), u"VIDEO OUTPUT LOCKS:\n1 O\n\n"_s);
    QCOMPARE(second->nextBlock(), u"VIDEO OUTPUT LOCKS:\n1 L\n\n"_s);
    // The owner's take goes through; the other's does not.
    second->send("VIDEO OUTPUT ROUTING:\n1 1\n\n");
    QCOMPARE(second->nextBlock(), u"NAK\n\n"_s);
    second->send("VIDEO OUTPUT LOCKS:\n\n");
    QCOMPARE(second->nextBlock(), u"ACK\n\n"_s);
    QCOMPARE(second->nextBlock(), u"VIDEO OUTPUT LOCKS:\n0 U\n1 L\n2 U\n3 U\n\n"_s);
    // Forced open by the other client.
    second->send("VIDEO OUTPUT LOCKS:\n1 F\n\n");
    QCOMPARE(second->nextBlock(), u"ACK\n\n"_s);
    QCOMPARE(second->nextBlock(), u"VIDEO OUTPUT LOCKS:\n1 U\n\n"_s);
    QCOMPARE(first->nextBlock(), u"VIDEO OUTPUT LOCKS:\n1 U\n\n"_s);
    // A client's locks go with it.
    second->send("VIDEO OUTPUT LOCKS:\n2 O\n\n");
    QCOMPARE(second->nextBlock(), u"ACK\n\n"_s);
    QCOMPARE(first->nextBlock(), u"VIDEO OUTPUT LOCKS:\n2 L\n\n"_s);
    second->disconnect();
    QCOMPARE(first->nextBlock(), u"VIDEO OUTPUT LOCKS:\n2 U\n\n"_s);
}

void tst_Serve::protocolBlocks_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("answer");

    QTest::newRow("PING") << QByteArray("PING:\n\n") << u"ACK\n\n"_s;
    QTest::newRow("input labels") << QByteArray("INPUT LABELS:\n1 Camera Six\n\n") << u"NAK\n\n"_s;
    QTest::newRow("output labels") << QByteArray("OUTPUT LABELS:\n0 Stage\n\n") << u"NAK\n\n"_s;
    QTest::newRow("an unknown block") << QByteArray("VIDEO OUTPUT FLAVOUR:\n0 sweet\n\n") << u"NAK\n\n"_s;
    QTest::newRow("a header alone")
        << QByteArray("OUTPUT LABELS:\n\n")
        << u"ACK\n\nOUTPUT LABELS:\n0 Camera 1 Red\n1 Camera 2 Red\n2 Studio Door\n"
           "3 Floor Light\n\n"_s;
}

void tst_Serve::protocolBlocks()
{
    QFETCH(QByteArray, sent);
    QFETCH(QString, answer);
    auto client = m_served->client();
    QVERIFY(client);
    client->send(sent);
    QString got = client->nextBlock();
    while (got.size() < answer.size()) {
        const QString more = client->nextBlock();
        if (more.isEmpty()) {
            break;
        }
        got += more;
    }
    QCOMPARE(got, answer);
    client->send("PING:\n\n");
    QCOMPARE(client->nextBlock(), u"ACK\n\n"_s);
}

void tst_Serve::framing()
{
    auto client = m_served->client();
    QVERIFY(client);
    // Two blocks in one write.
    client->send("PING:\n\nVIDEO OUTPUT LOCKS:\n\n");
    QCOMPARE(client->nextBlock(), u"ACK\n\n"_s);
    QCOMPARE(client->nextBlock(), u"ACK\n\n"_s);
    QCOMPARE(client->nextBlock(), u"VIDEO OUTPUT LOCKS:\n0 U\n1 U\n2 U\n3 U\n\n"_s);
    // One block over three writes.
    m_served->sim.mark();
    client->send("VIDEO OUT");
    QTest::qWait(50);
    client->send("PUT ROUTING:\n0 ");
    QTest::qWait(50);
    QCOMPARE(client->received(), QByteArray());
    client->send("2\n\n");
    QCOMPARE(client->nextBlock(), u"ACK\n\n"_s);
    QCOMPARE(client->nextBlock(), u"VIDEO OUTPUT ROUTING:\n0 2\n\n"_s);
    QCOMPARE(m_served->sim.linesSinceMark(), QStringList{u"Map 1 1 3 2\\r\\n"_s});
}

void tst_Serve::burstIsAppliedInOrderAndPingsStayQuick()
{
    auto taker = m_served->client();
    auto watcher = m_served->client();
    QVERIFY(taker && watcher);
    QByteArray burst;
    QStringList expected;
    for (int k = 0; k < 50; ++k) {
        const int output = k % 2;
        const int input = k % 3 + 1;
        burst += QByteArray("VIDEO OUTPUT ROUTING:\n") + QByteArray::number(output) + ' ' +
                 QByteArray::number(input) + "\n\n";
        expected.append(QStringLiteral("Map 1 %1 3 %2\\r\\n").arg(output + 1).arg(input == 3 ? 5 : input));
    }
    m_served->sim.mark();
    taker->send(burst);
    // Every block is answered at once, before the line work of the blocks after it.
    for (int k = 0; k < 50; ++k) {
        QCOMPARE(taker->nextBlock(), u"ACK\n\n"_s);
    }
    QVERIFY2(
        m_served->sim.linesSinceMark().size() < 10,
        qPrintable(u"%1 routes were sent before the 50th ACK"_s.arg(m_served->sim.linesSinceMark().size())));
    // A PING in the middle of the line work is answered between two routes.
    QTRY_VERIFY(m_served->sim.linesSinceMark().size() >= 10);
    QElapsedTimer clock;
    clock.start();
    watcher->send("PING:\n\n");
    QString answer;
    while (answer != u"ACK\n\n"_s && clock.elapsed() < 5000) {
        answer = watcher->nextBlock();
    }
    const qint64 pingMs = clock.elapsed();
    QVERIFY2(pingMs < 100, qPrintable(u"the PING was answered after %1 ms"_s.arg(pingMs)));
    // Every route applied, in order, and each one pushed to every client.
    QTRY_COMPARE_WITH_TIMEOUT(m_served->sim.linesSinceMark(), expected, 20000);
    for (int k = 0; k < 50; ++k) {
        const QString line = u"VIDEO OUTPUT ROUTING:\n%1 %2\n\n"_s.arg(k % 2).arg(k % 3 + 1);
        QCOMPARE(taker->nextBlock(), line);
    }
}

void tst_Serve::limits()
{
    // 64 clients at most; the 65th is closed at once. The clients of the tests before are
    // gone first, so that none of them holds a place.
    static const QRegularExpression ClientsLeft(u" clients? left\\)"_s);
    const auto clientsConnected = [this] {
        int connected = 0;
        for (const QString &line : m_served->serve.lines()) {
            connected += line.contains(u" clients)"_s) ? 1 : line.contains(ClientsLeft) ? -1 : 0;
        }
        return connected;
    };
    QTRY_COMPARE(clientsConnected(), 0);
    std::vector<std::unique_ptr<VideohubTestClient>> clients;
    for (int k = 0; k < 64; ++k) {
        auto client = std::make_unique<VideohubTestClient>();
        QVERIFY(client->connectTo(m_served->serve.videohubPort()));
        clients.push_back(std::move(client));
    }
    QTRY_VERIFY(!m_served->serve.waitForLine(QRegularExpression(u"\\(64 of 64 clients\\)"_s), 100).isEmpty());
    VideohubTestClient refused;
    QVERIFY(refused.connectTo(m_served->serve.videohubPort()));
    QVERIFY(refused.closedByServer());
    QVERIFY(!refused.received().contains("PROTOCOL PREAMBLE:"));
    clients.clear();

    // A block longer than 64 KiB ends that client alone.
    std::unique_ptr<VideohubTestClient> taker;
    QTRY_VERIFY((taker = m_served->client()) != nullptr);
    auto flooder = m_served->client();
    QVERIFY(flooder);
    flooder->send("VIDEO OUTPUT ROUTING:\n" + QByteArray(qsizetype(70) * 1024, '1'));
    QVERIFY(flooder->closedByServer());

    // A client that reads nothing does not hold up a take another sees.
    QTcpSocket deaf;
    deaf.setReadBufferSize(1);
    deaf.connectToHost(QHostAddress::LocalHost, m_served->serve.videohubPort());
    QVERIFY(deaf.waitForConnected(5000));
    QElapsedTimer clock;
    clock.start();
    taker->send("VIDEO OUTPUT ROUTING:\n1 1\n\n");
    QCOMPARE(taker->nextBlock(), u"ACK\n\n"_s);
    QCOMPARE(taker->nextBlock(), u"VIDEO OUTPUT ROUTING:\n1 1\n\n"_s);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(u"the take was seen after %1 ms"_s.arg(clock.elapsed())));
}

void tst_Serve::readingAtStartAndSigterm()
{
    // Every entry answered late: the reading takes a while, and a client connects meanwhile.
    Served served({u"--only"_s, u"RawMap"_s, u"--delay"_s, u"300"_s});
    QVERIFY(!served.serve.waitForLine(QRegularExpression(u"videohub: listening on"_s)).isEmpty());
    VideohubTestClient early;
    QVERIFY(early.connectTo(served.serve.videohubPort()));
    const QString prelude = early.prelude();
    QVERIFY2(prelude.contains(u"Device present: false\n"_s), qPrintable(prelude));
    QVERIFY2(prelude.contains(u"VIDEO OUTPUT ROUTING:\n\n"_s), qPrintable(prelude));
    // Once read: the device is there, and the whole routing block follows.
    QCOMPARE(blockWith(early, u"VIDEOHUB DEVICE:"_s, 15000).section(u'\n', 1, 1), u"Device present: true"_s);
    QCOMPARE(early.nextBlock(), u"VIDEO OUTPUT ROUTING:\n0 1\n1 2\n2 4\n3 4\n\n"_s);
    QVERIFY(served.serving());

    // The single-instance lock and the port's lock file are held while it serves.
    const QString device = QFileInfo(served.sim.devicePath()).canonicalFilePath();
    const QString portLock = u"/run/lock/LCK.."_s + QString(device).remove(0, 5).replace(u'/', u'_');
    const QDir runtime(served.serve.runtimeDir());
    QVERIFY(!runtime.entryList(QDir::Files | QDir::Hidden).isEmpty());
    const bool portLocked = QFileInfo::exists(portLock);

    QCOMPARE(served.serve.terminate(), 0);
    QVERIFY(early.closedByServer());
    QCOMPARE(runtime.entryList(QDir::Files | QDir::Hidden), QStringList());
    if (portLocked) {
        QVERIFY(!QFileInfo::exists(portLock));
    }
}

void tst_Serve::deviceAbsentAtStartShowsNoRoute()
{
    // No table was ever read: no output may be shown as Unassigned.
    QTemporaryDir nowhere;
    ServeProcess serve(nowhere.filePath(u"tally-line"_s), StudioIni);
    serve.start();
    QVERIFY(!serve.waitForLine(QRegularExpression(u"serve: the device is not present"_s)).isEmpty());
    VideohubTestClient client;
    QVERIFY(client.connectTo(serve.videohubPort()));
    const QString prelude = client.prelude();
    QVERIFY2(prelude.contains(u"Device present: false\n"_s), qPrintable(prelude));
    QVERIFY2(prelude.contains(u"VIDEO OUTPUT ROUTING:\n\n"_s), qPrintable(prelude));
    QCOMPARE(serve.terminate(), 0);
}

void tst_Serve::silentDeviceStoresNothingAndHoldsNoClient()
{
    // The device answers the start-up (the probe and the version, 8 lines), "Comp" and the
    // reading (5), then nothing.
    Served served({u"--silent-after"_s, u"14"_s});
    QVERIFY(served.serving());
    auto taker = served.client();
    auto watcher = served.client();
    QVERIFY(taker && watcher);
    served.sim.mark();
    taker->send("VIDEO OUTPUT ROUTING:\n0 2\n\n");
    QCOMPARE(taker->nextBlock(), u"ACK\n\n"_s);

    // The route is on the line and the server waits for its answer: the other clients are
    // answered meanwhile, at once.
    QTRY_COMPARE(served.sim.linesSinceMark(), QStringList{u"Map 1 1 3 2\\r\\n"_s});
    QElapsedTimer clock;
    clock.start();
    watcher->send("PING:\n\n");
    QCOMPARE(watcher->nextBlock(), u"ACK\n\n"_s);
    const qint64 pingMs = clock.elapsed();
    QVERIFY2(pingMs < 100, qPrintable(u"the PING was answered after %1 ms"_s.arg(pingMs)));
    VideohubTestClient newcomer;
    QVERIFY(newcomer.connectTo(served.serve.videohubPort()));
    const QString prelude = newcomer.prelude();
    QVERIFY2(prelude.contains(u"Device present: true\n"_s), qPrintable(prelude));
    QVERIFY2(prelude.contains(u"VIDEO OUTPUT ROUTING:\n0 1\n1 2\n2 4\n3 4\n\n"_s), qPrintable(prelude));
    // All of it before the answer's time-out, which alone ends the take.
    QCOMPARE(taker->received(), QByteArray());

    // The route the server holds is sent back: the device did not take the new one.
    QCOMPARE(blockWith(*taker, u"VIDEO OUTPUT ROUTING:"_s, 10000).section(u'\n', 1, 1), u"0 1"_s);
    QVERIFY(!served.serve.waitForLine(QRegularExpression(u"take \"0 2\" .*: not answered by the device"_s))
                 .isEmpty());
    // No client is ever shown the route the device did not take.
    QString seen;
    for (QString block = watcher->nextBlock(3000); !block.isEmpty(); block = watcher->nextBlock(3000)) {
        seen += block;
    }
    QVERIFY2(!seen.contains(u"\n0 2\n"_s), qPrintable(seen));
    taker->send("VIDEO OUTPUT ROUTING:\n\n");
    QCOMPARE(blockWith(*taker, u"ACK"_s), u"ACK\n\n"_s);
    QCOMPARE(blockWith(*taker, u"VIDEO OUTPUT ROUTING:"_s),
             u"VIDEO OUTPUT ROUTING:\n0 1\n1 2\n2 4\n3 4\n\n"_s);
}

void tst_Serve::lineLostAndBack()
{
    QTemporaryDir links;
    const QString link = links.filePath(u"tally-line"_s);
    // The line goes away on the first take and comes back 1.5 s later.
    Served served({u"--link"_s, link, u"--only"_s, u"Map"_s, u"--hangup-after"_s, u"1"_s, u"--return-after"_s,
                   u"1500"_s});
    QVERIFY(served.serving());
    auto taker = served.client();
    auto watcher = served.client();
    QVERIFY(taker && watcher);
    taker->send("VIDEO OUTPUT ROUTING:\n0 2\n\n");
    QCOMPARE(taker->nextBlock(), u"ACK\n\n"_s);
    QCOMPARE(blockWith(*watcher, u"VIDEOHUB DEVICE:"_s).section(u'\n', 1, 1), u"Device present: false"_s);
    // Takes are refused while it is gone.
    taker->send("VIDEO OUTPUT ROUTING:\n1 1\n\n");
    QCOMPARE(blockWith(*taker, u"NAK"_s), u"NAK\n\n"_s);
    // Back: the device is there again and its routes follow, read again: the device may or
    // may not have taken the route it had half answered.
    QCOMPARE(blockWith(*watcher, u"VIDEOHUB DEVICE:"_s, 15000).section(u'\n', 1, 1),
             u"Device present: true"_s);
    const QString first =
        served.sim.tableEntries().contains(u"[1][1][3][2][1][0][0][0]"_s) ? u"0 2"_s : u"0 1"_s;
    QCOMPARE(blockWith(*watcher, u"VIDEO OUTPUT ROUTING:"_s),
             u"VIDEO OUTPUT ROUTING:\n%1\n1 2\n2 4\n3 4\n\n"_s.arg(first));
    taker->send("VIDEO OUTPUT ROUTING:\n0 3\n\n");
    QCOMPARE(blockWith(*taker, u"ACK"_s), u"ACK\n\n"_s);
    QCOMPARE(blockWith(*watcher, u"VIDEO OUTPUT ROUTING:"_s), u"VIDEO OUTPUT ROUTING:\n0 3\n\n"_s);
}

void tst_Serve::verificationFindsAChangeBehindTheServersBack()
{
    Served served({}, {u"--verify-every"_s, u"0.01"_s});
    QVERIFY(served.serving());
    auto watcher = served.client();
    QVERIFY(watcher);
    // Output 2 changed at the device itself.
    QFile table(served.tablePath);
    QVERIFY(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
    table.write(QByteArray(StudioTable).replace("[1][2][3][2]", "[1][2][3][5]"));
    table.close();
    served.sim.reloadTable();
    QCOMPARE(blockWith(*watcher, u"VIDEO OUTPUT ROUTING:"_s, 10000), u"VIDEO OUTPUT ROUTING:\n1 3\n\n"_s);
    QVERIFY(!served.serve
                 .waitForLine(QRegularExpression(
                     u"output 2 \"Camera 2 Red\" changed on the device: now input 3 \"Transmission Live\""_s))
                 .isEmpty());
}

void tst_Serve::allowRefusesOtherAddresses()
{
    Served served({}, {u"--allow"_s, u"10.0.0.0/8"_s});
    QVERIFY(served.serving());
    VideohubTestClient outsider;
    QVERIFY(outsider.connectTo(served.serve.videohubPort()));
    QVERIFY(outsider.closedByServer());
    QCOMPARE(outsider.received(), QByteArray());
    QVERIFY(
        !served.serve
             .waitForLine(QRegularExpression(u"127\\.0\\.0\\.1:\\d+: connection refused: not in --allow"_s))
             .isEmpty());
}

void tst_Serve::windowAndJobsRefuseWhileItServes()
{
    QProcess job;
    job.setProcessEnvironment(m_served->serve.environment());
    job.start(QStringLiteral(VORN6_PATH), {u"--config"_s, m_served->serve.configPath(), u"send"_s, u"VER"_s});
    QVERIFY(job.waitForFinished(30000));
    QCOMPARE(job.exitCode(), 3);
    const QString said = QString::fromLocal8Bit(job.readAllStandardError());
    QVERIFY2(said.contains(u"vorn6 serve"_s), qPrintable(said));
}

QTEST_GUILESS_MAIN(tst_Serve)
#include "tst_serve.moc"
