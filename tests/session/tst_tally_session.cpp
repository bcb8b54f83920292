#include "core/platform/clock.h"
#include "core/platform/serial_port.h"
#include "core/session/tally_session.h"
#include "support/scripted_dialogs.h"
#include "support/sim_process.h"
#include "support/test_files.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Long enough for every answer of the simulator on a loaded machine and under the sanitizers.
constexpr int AnswerTimeoutMs = 1000;

const QStringList ProbeAndVersion{u"\\r\\n"_s, u"\\r"_s,       u"VER\\r\\n"_s, u"\\r\\n"_s,
                                  u"\\r\\n"_s, u"VER\\r\\n"_s, u"\\r\\n"_s,    u"\\r\\n"_s};

// A session with no window over a simulator of its own, configured from a Vorn6.ini of
// three outputs (3:4, 3:5, 4:1) and three inputs (1:1, 1:2, 2:1).
struct SessionFixture
{
    explicit SessionFixture(const QStringList &simArgs = {}) : sim(simArgs)
    {
        const QByteArray ini = "[VornSix]\r\nCommDevice=" + sim.devicePath().toLocal8Bit() +
                               "\r\nSystem=Studio A\r\n"
                               "Output 1=Cam 1,3,4\r\nOutput 2=Cam 2,3,5\r\nOutput 3=Cam 3,4,1\r\n"
                               "Input 1=Mic 1,1,1\r\nInput 2=Mic 2,1,2\r\nInput 3=Mic 3,2,1\r\n";
        QVERIFY(writeBytes(dir.filePath(u"Vorn6.ini"_s), ini));
    }

    // Vorn6.ini read, the line opened and the probe answered.
    [[nodiscard]] bool startUp()
    {
        const SystemConfigLoad load = session.loadConfig({dir.path(), {}, {}, {}, {}}, {});
        return load.config && session.openLine() && session.goOnline();
    }

    QTemporaryDir dir;
    SimProcess sim;
    SerialPort port;
    SystemClock clock;
    ScriptedDialogs dialogs;
    TallySession session{SessionSeams{&port, &dialogs, &clock, AnswerTimeoutMs, 20}};
};

QString tableFile(const QTemporaryDir &dir, const QByteArray &routes)
{
    const QString path = dir.filePath(u"start.vn6"_s);
    return writeBytes(path, routes) ? path : QString();
}

} // namespace

// The tally session driven as the command line and the server drive it: no window, the
// real line to the simulator, the questions through the scripted dialogs.
class tst_TallySession : public QObject
{
    Q_OBJECT

private slots:
    void startUpReadsTheTable();
    void silentDeviceIsAskedAgainThenLeft();
    void routesGoOutAndAreStored();
    void offlineRoutesAreStoredOnly();
    void routeReadBackFromTheDevice();
    void readingStopsWhenAsked();
};

void tst_TallySession::startUpReadsTheTable()
{
    QTemporaryDir tables;
    SessionFixture f(
        {u"--table"_s, tableFile(tables, "[3][5][1][2][1][0][0][0]\r\n[4][1][2][1][1][1][1][2]\r\n")});
    QSignalSpy online(&f.session, &TallySession::onlineChanged);
    QSignalSpy busy(&f.session, &TallySession::busyChanged);
    QSignalSpy entries(&f.session, &TallySession::entryRead);
    QVERIFY(f.startUp());
    QCOMPARE(online, (QList<QList<QVariant>>{{true}}));
    QVERIFY(f.session.mainCpuVersion().startsWith(u"MAIN"_s));
    QVERIFY(f.session.state().infoString.contains(u"Studio A"_s));
    QCOMPARE(f.sim.receivedLines(), ProbeAndVersion);

    f.sim.mark();
    f.session.compress();
    const TableReadOutcome read = f.session.readTable({});
    QVERIFY(read.complete());
    QCOMPARE(read.entriesRead, 2);
    QCOMPARE(f.sim.linesSinceMark(),
             (QStringList{u"Comp\\r\\n"_s, u"RawMap 1\\r\\n"_s, u"RawMap 2\\r\\n"_s, u"RawMap 3\\r\\n"_s}));
    QCOMPARE(f.session.table().records(),
             (QStringList{QString(), u"[3][5][1][2][1][0][0][0]"_s, u"[4][1][2][1][1][1][1][2]"_s}));
    QCOMPARE(f.session.table().outMaps.value(2), u"2"_s);
    QCOMPARE(busy, (QList<QList<QVariant>>{{true}, {false}}));
    QCOMPARE(entries, (QList<QList<QVariant>>{{1}, {2}}));
    QVERIFY(f.session.tableReadTime().isValid());
    QVERIFY(f.dialogs.shown().isEmpty());
}

void tst_TallySession::silentDeviceIsAskedAgainThenLeft()
{
    SessionFixture f({u"--silent"_s});
    f.dialogs.answer(MsgAnswer::Yes);
    f.dialogs.answer(MsgAnswer::No);
    f.dialogs.answer(MsgAnswer::Ok);
    QVERIFY(!f.startUp());
    QVERIFY(!f.session.isOnline());
    QCOMPARE(f.session.mainCpuVersion(), QString());
    QStringList boxes;
    for (const MessageBoxRequest &box : f.dialogs.shown()) {
        boxes.append(box.title + u": "_s + box.text);
    }
    const QString retry =
        u"Communication Error: No Communications to Tally system\r\nDo you want to retry?"_s;
    QCOMPARE(boxes, (QStringList{retry, retry, u"Communication Error: Going To Offline Mode"_s}));
    // Only the probe, twice: no version is asked of a device that did not answer it.
    QCOMPARE(f.sim.receivedLines(),
             (QStringList{u"\\r\\n"_s, u"\\r"_s, u"VER\\r\\n"_s, u"\\r\\n"_s, u"\\r"_s, u"VER\\r\\n"_s}));
}

void tst_TallySession::routesGoOutAndAreStored()
{
    SessionFixture f;
    QVERIFY(f.startUp());
    QSignalSpy stored(&f.session, &TallySession::routeStored);
    f.sim.mark();

    const RouteOutcome single = f.session.setRoute(1, 2);
    QVERIFY(single.taken);
    QCOMPARE(single.route, u"[3][4][1][2][1][0][0][0]"_s);
    const RouteOutcome both = f.session.setBoolRoute(2, 1, 3, BoolMode::Or);
    QVERIFY(both.taken);
    QCOMPARE(both.route, u"[3][5][1][1][1][2][1][2]"_s);
    QVERIFY(f.session.clearRoute(1).taken);
    QCOMPARE(f.sim.linesSinceMark(),
             (QStringList{u"Map 3 4 1 2\\r\\n"_s, u"Map 3 5 1 1\\r\\n"_s, u"OR 3 5 2 1\\r\\n"_s,
                          u"Res 3  4\\r\\n"_s, u"ClrMap 3  4\\r\\n"_s}));
    QCOMPARE(f.session.table().records(), (QStringList{QString(), u"[3][5][1][1][1][2][1][2]"_s, QString()}));
    QCOMPARE(stored, (QList<QList<QVariant>>{{1}, {2}, {2}, {1}}));
    // Online every route is the device's: nothing is left to save.
    QVERIFY(!f.session.table().changedOffline());
}

void tst_TallySession::offlineRoutesAreStoredOnly()
{
    SessionFixture f;
    QVERIFY(f.session.loadConfig({f.dir.path(), {}, {}, {}, {}}, {}).config);
    const RouteOutcome both = f.session.setBoolRoute(3, 1, 2, BoolMode::And);
    QVERIFY(both.taken);
    QCOMPARE(f.session.table().localMaps.value(3), u"[4][1][1][1][1][1][2][1]"_s);
    QVERIFY(f.session.table().changedOffline());
    QCOMPARE(f.sim.receivedLines(), QStringList());
}

void tst_TallySession::routeReadBackFromTheDevice()
{
    QTemporaryDir tables;
    SessionFixture f({u"--table"_s, tableFile(tables, "[3][5][2][1][1][1][1][2]\r\n")});
    QVERIFY(f.startUp());
    // A route the device left unconfirmed is known again once it is read back.
    f.session.table().certainties.set(2, RouteCertainty::Unconfirmed);
    QSignalSpy stored(&f.session, &TallySession::routeStored);
    f.sim.mark();
    QVERIFY(f.session.readRoute(2));
    QVERIFY(f.session.readRoute(1));
    QCOMPARE(f.sim.linesSinceMark(), (QStringList{u"GetMap 3  5\\r\\n"_s, u"GetMap 3  4\\r\\n"_s}));
    QCOMPARE(f.session.table().localMaps.value(2), u"[3][5][2][1][1][1][1][2]"_s);
    QCOMPARE(f.session.table().certainties.value(2), RouteCertainty::Known);
    // An output without a route answers with input 0: no route.
    QCOMPARE(f.session.table().localMaps.value(1), QString());
    QCOMPARE(stored, (QList<QList<QVariant>>{{2}, {1}}));
}

void tst_TallySession::readingStopsWhenAsked()
{
    QTemporaryDir tables;
    SessionFixture f(
        {u"--table"_s, tableFile(tables, "[3][4][1][1][1][0][0][0]\r\n[3][5][1][2][1][0][0][0]\r\n"
                                         "[4][1][2][1][1][0][0][0]\r\n")});
    QVERIFY(f.startUp());
    connect(&f.session, &TallySession::entryRead, this, [&f](int n) {
        if (n == 1) {
            f.session.stopReading();
        }
    });
    // While it reads, no route goes out: the entries still to come would overwrite it.
    bool refused = false;
    const TableReadOutcome read = f.session.readTable([&f, &refused] {
        refused = !f.session.setRoute(3, 1).taken;
        return true;
    });
    QVERIFY(refused);
    QCOMPARE(read.cause, TableReadOutcome::Cause::Cancelled);
    QCOMPARE(read.entriesRead, 1);
    QCOMPARE(f.session.readingState(), ReadingState::Idle);
    // The outputs it did not reach are not known.
    QCOMPARE(f.session.table().certainties.value(1), RouteCertainty::Known);
    QCOMPARE(f.session.table().unknownRouteCount(), 2);
    QVERIFY(!f.session.tableReadTime().isValid());
}

QTEST_MAIN(tst_TallySession)
#include "tst_tally_session.moc"
