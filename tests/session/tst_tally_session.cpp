/*
 * Drives a TallySession from end to end over a real serial line to a simulated device, with
 * scripted answers in place of a user. Each test builds a SessionFixture, then either brings the
 * session online with startUp() or only loads the configuration and stays offline. Answers must be
 * queued before the call that asks for them, and sim.mark() must come just before the step under
 * test, because linesSinceMark() is what proves which commands went out and in which order. The
 * checks then compare that log with the session's table, its signals, the boxes shown and the
 * bytes of the files written.
 */
#include "core/files/load_stop_text.h"
#include "core/platform/clock.h"
#include "core/platform/serial_port.h"
#include "core/session/tally_session.h"
#include "support/scripted_dialogs.h"
#include "support/sim_process.h"
#include "support/test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// These enums are column types in the _data functions below, and addColumn and QFETCH look a
// column's type up through Qt's metatype system.
Q_DECLARE_METATYPE(LoadMode)
Q_DECLARE_METATYPE(LoadOutcome::End)
Q_DECLARE_METATYPE(MsgAnswer)
Q_DECLARE_METATYPE(SaveOutcome::End)
Q_DECLARE_METATYPE(TableReadOutcome::Cause)

namespace {

// Long enough for every answer of the simulator on a loaded machine and under the sanitizers.
constexpr int AnswerTimeoutMs = 1000;

// The simulator logs CR and LF as the visible characters \r and \n, hence the doubled backslashes
// in every expected line. The first three entries are the probe; the other five follow only once
// the device has answered it.
const QStringList ProbeAndVersion{u"\\r\\n"_s, u"\\r"_s,       u"VER\\r\\n"_s, u"\\r\\n"_s,
                                  u"\\r\\n"_s, u"VER\\r\\n"_s, u"\\r\\n"_s,    u"\\r\\n"_s};

// A session with no window over a simulator of its own, configured from a Vorn6.ini of
// three outputs (3:4, 3:5, 4:1) and three inputs (1:1, 1:2, 2:1).
struct SessionFixture
{
    // iniLines is inserted in the middle of the [VornSix] section, so each line passed in must
    // carry its own \r\n or it would run into "Output 1=".
    explicit SessionFixture(const QStringList &simArgs = {}, const QByteArray &iniLines = {}) : sim(simArgs)
    {
        // The simulator is already running here, as sim is a member initialised before this body,
        // so its device path can go into CommDevice. An output line reads name, unit, channel:
        // "Cam 1,3,4" is unit 3, channel 4. An input line has the same form.
        const QByteArray ini = "[VornSix]\r\nCommDevice=" + sim.devicePath().toLocal8Bit() +
                               "\r\nSystem=Studio A\r\n" + iniLines +
                               "Output 1=Cam 1,3,4\r\nOutput 2=Cam 2,3,5\r\nOutput 3=Cam 3,4,1\r\n"
                               "Input 1=Mic 1,1,1\r\nInput 2=Mic 2,1,2\r\nInput 3=Mic 3,2,1\r\n";
        QVERIFY(writeBytes(dir.filePath(u"Vorn6.ini"_s), ini));
    }

    // Vorn6.ini read, the line opened and the probe answered.
    [[nodiscard]] bool startUp()
    {
        // The three steps depend on each other in this order, and && stops at the first that
        // fails: without a configuration there is no device path to open, and without an open line
        // there is nobody to probe.
        const SystemConfigLoad load = session.loadConfig({dir.path(), {}, {}, {}, {}}, {});
        return load.config && session.openLine() && session.goOnline();
    }

    // Declaration order matters: the session holds pointers to port, dialogs and clock, so it
    // comes last, is built after them and is destroyed before them.
    QTemporaryDir dir;
    SimProcess sim;
    SerialPort port;
    SystemClock clock;
    ScriptedDialogs dialogs;
    TallySession session{SessionSeams{&port, &dialogs, &clock, AnswerTimeoutMs, 20}};
};

// The boxes shown, as "title: text".
QStringList boxTexts(const ScriptedDialogs &dialogs)
{
    QStringList boxes;
    for (const MessageBoxRequest &box : dialogs.shown()) {
        boxes.append(box.title + u": "_s + box.text);
    }
    return boxes;
}

// A test of an output both lights it and switches its route off, so a dump counts as clean only
// when it has neither a "lit" nor a "disabled" line.
bool anyLit(const QStringList &dump)
{
    return std::any_of(dump.cbegin(), dump.cend(), [](const QString &line) {
        return line.startsWith(u"lit "_s) || line.startsWith(u"disabled "_s);
    });
}

// "RawMap first" to "RawMap last" as the simulator logs them.
QStringList rawMapLines(int first, int last)
{
    // Both ends are included. Reading a table of n entries takes n + 1 requests, since the one
    // past the last entry is what finds the end: two entries give rawMapLines(1, 3).
    QStringList lines;
    for (int n = first; n <= last; ++n) {
        lines.append(u"RawMap %1\\r\\n"_s.arg(n));
    }
    return lines;
}

// Writes routes as a tally file and returns its path, or an empty string when the write fails. A
// record is output unit and channel, input unit and channel, map enable, second input unit and
// channel, and the mode: 0 for a single route, 1 for AND, 2 for OR. A test that needs a second
// file in the same folder passes another name, so that the simulator's table is not overwritten.
QString tableFile(const QTemporaryDir &dir, const QByteArray &routes, const QString &name = u"start.vn6"_s)
{
    const QString path = dir.filePath(name);
    return writeBytes(path, routes) ? path : QString();
}

// A single route, an AND route and a record of no input.
const QByteArray LoadRecords =
    "[3][4][1][2][1][0][0][0]\r\n[3][5][1][1][1][2][1][1]\r\n[4][1][0][0][1][0][0][0]\r\n";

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
    void outputTestLightsAndEnds();
    void silentDeviceLeavesTestsLit();
    void unitPollReadsBitsAndStatus_data();
    void unitPollReadsBitsAndStatus();
    void clearAllAsksFirst_data();
    void clearAllAsksFirst();
    void refreshForgetsTheTests();
    void signalEndsTheReadingAndTheTests();
    void signalKeepsOfflineWork();
    void fullLoadClearsTheSystemThenSendsEachRecord();
    void loadStopsAtARecordTheDeviceDoesNotConfirm();
    void loadEnds_data();
    void loadEnds();
    void offlinePartialLoadChangesTheTableOnly();
    void onlineSaveReadsTheTableAfresh();
    void onlineSaveEnds_data();
    void onlineSaveEnds();
    void offlineSave_data();
    void offlineSave();
    void saveRefusesAFolder();
    void compareReadsTheDeviceAfresh();
};

// Follows the normal path to a filled table: start-up asks for the version only, and the table
// arrives when readTable() is called.
void tst_TallySession::startUpReadsTheTable()
{
    QTemporaryDir tables;
    // The device has entries for outputs 2 (3:5) and 3 (4:1) but none for output 1, so that row
    // must stay empty after the reading.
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

    // Marking after start-up keeps the eight probe and version lines out of the next comparison.
    f.sim.mark();
    f.session.compress();
    const TableReadOutcome read = f.session.readTable({});
    QVERIFY(read.complete());
    QCOMPARE(read.entriesRead, 2);
    // Two entries take three requests: RawMap 3 finds nothing and so ends the reading as complete.
    QCOMPARE(f.sim.linesSinceMark(),
             (QStringList{u"Comp\\r\\n"_s, u"RawMap 1\\r\\n"_s, u"RawMap 2\\r\\n"_s, u"RawMap 3\\r\\n"_s}));
    QCOMPARE(f.session.table().records(),
             (QStringList{QString(), u"[3][5][1][2][1][0][0][0]"_s, u"[4][1][2][1][1][1][1][2]"_s}));
    // outMaps holds the input's row in the configuration, not its address: input 1:2 is "Input 2",
    // so the value is "2".
    QCOMPARE(f.session.table().outMaps.value(2), u"2"_s);
    // Only the table reading makes the session busy; compress() before it adds no signal of its
    // own.
    QCOMPARE(busy, (QList<QList<QVariant>>{{true}, {false}}));
    QCOMPARE(entries, (QList<QList<QVariant>>{{1}, {2}}));
    QVERIFY(f.session.tableReadTime().isValid());
    QVERIFY(f.dialogs.shown().isEmpty());
}

// A device that does not answer the probe leads to a retry question, and refusing the retry leaves
// the session offline.
void tst_TallySession::silentDeviceIsAskedAgainThenLeft()
{
    SessionFixture f({u"--silent"_s});
    // The answers are used in the order queued: Yes repeats the probe, No gives up, and Ok closes
    // the box that announces offline mode.
    f.dialogs.answer(MsgAnswer::Yes);
    f.dialogs.answer(MsgAnswer::No);
    f.dialogs.answer(MsgAnswer::Ok);
    QVERIFY(!f.startUp());
    QVERIFY(!f.session.isOnline());
    QCOMPARE(f.session.mainCpuVersion(), QString());
    const QStringList boxes = boxTexts(f.dialogs);
    const QString retry =
        u"Communication Error: No Communications to Tally system\r\nDo you want to retry?"_s;
    QCOMPARE(boxes, (QStringList{retry, retry, u"Communication Error: Going To Offline Mode"_s}));
    // Only the probe, twice: no version is asked of a device that did not answer it.
    QCOMPARE(f.sim.receivedLines(),
             (QStringList{u"\\r\\n"_s, u"\\r"_s, u"VER\\r\\n"_s, u"\\r\\n"_s, u"\\r"_s, u"VER\\r\\n"_s}));
}

// Online, a route is sent to the device and then stored in the table. The expected lines show how
// each kind of route becomes commands.
void tst_TallySession::routesGoOutAndAreStored()
{
    SessionFixture f;
    QVERIFY(f.startUp());
    QSignalSpy stored(&f.session, &TallySession::routeStored);
    f.sim.mark();

    const RouteOutcome single = f.session.setRoute(1, 2);
    QVERIFY(single.taken);
    QCOMPARE(single.route, u"[3][4][1][2][1][0][0][0]"_s);
    // Input 1 (1:1) goes out with Map and input 3 (2:1) with OR. In the record the second input
    // and the mode are the last three fields, here [2][1][2], where the final 2 stands for OR.
    const RouteOutcome both = f.session.setBoolRoute(2, 1, 3, BoolMode::Or);
    QVERIFY(both.taken);
    QCOMPARE(both.route, u"[3][5][1][1][1][2][1][2]"_s);
    QVERIFY(f.session.clearRoute(1).taken);
    // Clearing takes two commands, Res and then ClrMap, both with two blanks between unit and
    // channel where Map has one. The comparison is exact, so the blanks count.
    QCOMPARE(f.sim.linesSinceMark(),
             (QStringList{u"Map 3 4 1 2\\r\\n"_s, u"Map 3 5 1 1\\r\\n"_s, u"OR 3 5 2 1\\r\\n"_s,
                          u"Res 3  4\\r\\n"_s, u"ClrMap 3  4\\r\\n"_s}));
    QCOMPARE(f.session.table().records(), (QStringList{QString(), u"[3][5][1][1][1][2][1][2]"_s, QString()}));
    // Output 2 is reported twice for the one setBoolRoute() call, while clearRoute(), which also
    // sends two lines, reports output 1 once.
    QCOMPARE(stored, (QList<QList<QVariant>>{{1}, {2}, {2}, {1}}));
    // Online every route is the device's: nothing is left to save.
    QVERIFY(!f.session.table().changedOffline());
}

// Without a line the same call changes the table alone and marks it as changed offline, which is
// what later makes it unsaved work.
void tst_TallySession::offlineRoutesAreStoredOnly()
{
    SessionFixture f;
    QVERIFY(f.session.loadConfig({f.dir.path(), {}, {}, {}, {}}, {}).config);
    // Output 3 is 4:1, and inputs 1 and 2 are 1:1 and 1:2, so the AND record ends in [1][2][1]:
    // the second input, then mode 1.
    const RouteOutcome both = f.session.setBoolRoute(3, 1, 2, BoolMode::And);
    QVERIFY(both.taken);
    QCOMPARE(f.session.table().localMaps.value(3), u"[4][1][1][1][1][1][2][1]"_s);
    QVERIFY(f.session.table().changedOffline());
    // receivedLines() covers the simulator's whole run, so an empty list also shows that loading
    // the configuration does not probe the device.
    QCOMPARE(f.sim.receivedLines(), QStringList());
}

// readRoute() asks for one output with GetMap and replaces that row, whatever the table held
// before.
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

// A reading can be stopped from a signal handler while it runs. Entries already read stay, and the
// outputs not reached count as unknown instead of as having no route.
void tst_TallySession::readingStopsWhenAsked()
{
    QTemporaryDir tables;
    SessionFixture f(
        {u"--table"_s, tableFile(tables, "[3][4][1][1][1][0][0][0]\r\n[3][5][1][2][1][0][0][0]\r\n"
                                         "[4][1][2][1][1][0][0][0]\r\n")});
    QVERIFY(f.startUp());
    // entryRead is emitted from inside readTable(), so the stop is requested while the reading is
    // still on the stack. It takes effect after entry 1, which is why entriesRead is 1 and not 0.
    connect(&f.session, &TallySession::entryRead, this, [&f](int n) {
        if (n == 1) {
            f.session.stopReading();
        }
    });
    // While it reads, no route goes out: the entries still to come would overwrite it.
    bool refused = false;
    // The callback also runs inside the reading, which makes it the place to try a route at a
    // moment when the session must refuse it.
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
    // Outputs 2 and 3 were not reached, so two routes are unknown. A partial reading sets no read
    // time, as the table does not show the device's state at one moment.
    QCOMPARE(f.session.table().unknownRouteCount(), 2);
    QVERIFY(!f.session.tableReadTime().isValid());
}

// The test of an output lights it with its route switched off; its end, and going offline,
// put both back, and nothing is sent for an output that cannot be tested.
void tst_TallySession::outputTestLightsAndEnds()
{
    QTemporaryDir tables;
    SessionFixture f({u"--table"_s, tableFile(tables, "[3][5][1][2][1][0][0][0]\r\n")});
    QVERIFY(f.startUp());
    QSignalSpy changed(&f.session, &TallySession::testChanged);
    f.sim.mark();

    // testOn() reads the route back first, then disables it, then lights the output. The line it
    // read is returned in routeLine.
    const TallySession::TestStart start = f.session.testOn(2);
    QVERIFY(start.started);
    QCOMPARE(start.routeLine, u"[3][5][1][2][1][0][0][0]"_s);
    QVERIFY(f.session.isUnderTest(2));
    QVERIFY(f.sim.dump().contains(u"lit 3 5"_s));
    QVERIFY(f.sim.dump().contains(u"disabled 3 5"_s));
    // Under test already, row 0 and a row past the outputs: nothing goes out.
    QVERIFY(!f.session.testOn(2).started);
    QVERIFY(!f.session.testOn(0).started);
    QVERIFY(!f.session.testOn(4).started);
    QVERIFY(!f.session.testOff(1));
    QCOMPARE(f.sim.linesSinceMark(),
             (QStringList{u"GetMap 3  5\\r\\n"_s, u"mapdisab 3  5\\r\\n"_s, u"Set 3  5\\r\\n"_s}));

    // The end undoes the start in reverse: the lamp goes off before the route is enabled again.
    f.sim.mark();
    QVERIFY(f.session.testOff(2));
    QVERIFY(!f.session.isUnderTest(2));
    QCOMPARE(f.sim.linesSinceMark(), (QStringList{u"Res 3  5\\r\\n"_s, u"MapEnab 3  5\\r\\n"_s}));
    QVERIFY(!anyLit(f.sim.dump()));

    // Going offline ends the tests first, in output order, while the line is there.
    f.session.testOn(3);
    // Output 3 was started before output 1, so the Res lines below, with 3:4 ahead of 4:1, can
    // only come from output order and not from the order of starting.
    f.session.testOn(1);
    f.sim.mark();
    f.session.goOffline();
    QCOMPARE(f.sim.linesSinceMark(), (QStringList{u"Res 3  4\\r\\n"_s, u"MapEnab 3  4\\r\\n"_s,
                                                  u"Res 4  1\\r\\n"_s, u"MapEnab 4  1\\r\\n"_s}));
    QVERIFY(!anyLit(f.sim.dump()));
    QCOMPARE(f.session.takeTestsUnendedOffline(), QStringList());
    // Each start and each end reports its output once: 2 on, 2 off, 3 on, 1 on, then 1 and 3 off
    // from goOffline(). The refused calls above report nothing.
    QCOMPARE(changed, (QList<QList<QVariant>>{{2}, {2}, {3}, {1}, {1}, {3}}));

    // Offline no test starts.
    f.sim.mark();
    QVERIFY(!f.session.testOn(1).started);
    QCOMPARE(f.sim.linesSinceMark(), QStringList());
}

// The device falls silent with two outputs lit: the first unconfirmed end stops the rest,
// both stay under test and are named as the operator knows them.
void tst_TallySession::silentDeviceLeavesTestsLit()
{
    // Start-up sends 8 lines and each testOn() three more, 8 + 3 + 3 = 14, so the first Res of
    // goOffline() is the first line left without an answer.
    SessionFixture f({u"--silent-after"_s, u"14"_s});
    QVERIFY(f.startUp());
    QVERIFY(f.session.testOn(1).started);
    QVERIFY(f.session.testOn(3).started);
    f.sim.mark();
    f.session.goOffline();
    // One line only: after the unanswered Res neither MapEnab for output 1 nor anything for output
    // 3 is tried, which saves a timeout for each.
    QCOMPARE(f.sim.linesSinceMark(), QStringList{u"Res 3  4\\r\\n"_s});
    QVERIFY(f.session.isUnderTest(1));
    QVERIFY(f.session.isUnderTest(3));
    QCOMPARE(f.session.takeTestsUnendedOffline(),
             (QStringList{u"Cam 1 (unit 3, channel 4)"_s, u"Cam 3 (unit 4, channel 1)"_s}));
    // Taking the list empties it, so the operator is told of these outputs once.
    QCOMPARE(f.session.takeTestsUnendedOffline(), QStringList());
}

// The second row silences BITS alone, to show that an unanswered first question does not keep the
// status from being asked.
void tst_TallySession::unitPollReadsBitsAndStatus_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<bool>("answered");
    QTest::newRow("answered") << QStringList{} << true;
    QTest::newRow("silent unit") << QStringList{u"--silent"_s, u"--only"_s, u"BITS"_s} << false;
}

// A poll is two questions, BITS and then GSTAT, each with its own answered flag.
void tst_TallySession::unitPollReadsBitsAndStatus()
{
    QFETCH(QStringList, simArgs);
    QFETCH(bool, answered);
    SessionFixture f(simArgs);
    QVERIFY(f.startUp());
    f.sim.mark();
    const TallySession::UnitPoll poll = f.session.pollUnit(7);
    QCOMPARE(f.sim.linesSinceMark(), (QStringList{u"BITS 7\\r\\n"_s, u"GSTAT 7\\r\\n"_s}));
    QCOMPARE(poll.bits.answered, answered);
    // An unanswered BITS leaves an empty text, and unitBits() then holds that empty text too, so
    // it cannot go on showing bits of an earlier poll.
    QCOMPARE(poll.bits.text.size(), answered ? 32 : 0);
    QCOMPARE(f.session.unitBits(), poll.bits.text);
    QVERIFY(poll.status.answered);
    QCOMPARE(poll.status.text, u"UNIT 7 OK 0"_s);
    // The last number in the simulator's status goes from 0 to 1 between the two requests, which
    // proves that readUnitStatus() asked again instead of returning the polled text.
    QCOMPARE(f.session.readUnitStatus(7).text, u"UNIT 7 OK 1"_s);
}

// What decides "cleared" is whether Init was confirmed. Enabling the units comes afterwards, and a
// failure there does not take the clearing back.
void tst_TallySession::clearAllAsksFirst_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<bool>("cleared");
    // Units 2 and 5 come from the EnabledUnits line that the test adds to its configuration.
    const QStringList all{u"Init\\r\\n"_s, u"Uenable  2\\r\\n"_s, u"Uenable  5\\r\\n"_s};
    QTest::newRow("online, Ok") << true << MsgAnswer::Ok << QStringList{} << all << true;
    QTest::newRow("online, Cancel") << true << MsgAnswer::Cancel << QStringList{} << QStringList{} << false;
    QTest::newRow("offline, Ok") << false << MsgAnswer::Ok << QStringList{} << QStringList{} << true;
    // With Init unanswered no unit is enabled and the table keeps its routes, since the device may
    // still hold them.
    QTest::newRow("Init unanswered") << true << MsgAnswer::Ok
                                     << QStringList{u"--silent"_s, u"--only"_s, u"Init"_s}
                                     << QStringList{u"Init\\r\\n"_s} << false;
    // Init was confirmed, so the result is still "cleared" although unit 5 does not answer. All
    // three lines were sent, and units.done is 1.
    QTest::newRow("second unit unanswered")
        << true << MsgAnswer::Ok << QStringList{u"--silent"_s, u"--only"_s, u"Uenable  5"_s} << all << true;
}

// "Clear All" is asked first; online the device clears its table and enables the units
// again; the table's routes go, and offline that is a change to save.
void tst_TallySession::clearAllAsksFirst()
{
    QFETCH(bool, online);
    QFETCH(MsgAnswer, answer);
    QFETCH(QStringList, simArgs);
    QFETCH(QStringList, sent);
    QFETCH(bool, cleared);
    QTemporaryDir tables;
    // The device's route is on output 2, the same row the offline branch fills with setRoute(), so
    // one check on row 2 serves both cases.
    simArgs << u"--table"_s << tableFile(tables, "[3][5][1][2][1][0][0][0]\r\n");
    SessionFixture f(simArgs, "EnabledUnits=2,5\r\n");
    if (online) {
        QVERIFY(f.startUp());
        f.session.compress();
        QVERIFY(f.session.readTable({}).complete());
    } else {
        QVERIFY(f.session.loadConfig({f.dir.path(), {}, {}, {}, {}}, {}).config);
        f.session.setRoute(2, 1);
    }
    // The offline branch has just changed the table. Marking it saved makes any later
    // changedOffline() the work of clearAll() alone.
    f.session.table().markSaved();
    f.sim.mark();
    f.dialogs.answer(answer);
    const bool asked = f.session.mayClearAll();
    QCOMPARE(asked, answer == MsgAnswer::Ok);
    // mayClearAll() only asks; clearAll() does not ask again, so the caller must hold back the
    // call when the answer is no. The default outcome stands in for that case.
    const TallySession::ClearAllOutcome outcome =
        asked ? f.session.clearAll({}) : TallySession::ClearAllOutcome{};

    QCOMPARE(f.dialogs.shown().size(), 1);
    const MessageBoxRequest &box = f.dialogs.shown().first();
    QCOMPARE(box.title, u"Clear All"_s);
    QCOMPARE(box.text, u"Are you absolutely sure you want to Clear ALL ??"_s);
    QCOMPARE(box.buttons, MsgButtons::OkCancel);
    QCOMPARE(box.defaultButton, MsgAnswer::Cancel);
    QCOMPARE(f.sim.linesSinceMark(), sent);
    QCOMPARE(outcome.cleared, cleared);
    QCOMPARE(f.session.table().localMaps.value(2).isEmpty(), cleared);
    QCOMPARE(f.session.table().changedOffline(), cleared && !online);
    if (cleared && online) {
        // The simulator's arguments tell which row is running: unit 5 silent means one unit done
        // and a stop as Unanswered, otherwise two done and no stop.
        const bool secondSilent = simArgs.contains(u"Uenable  5"_s);
        QCOMPARE(outcome.units.done, secondSilent ? 1 : 2);
        QCOMPARE(outcome.units.stop, secondSilent ? WorkStop::Unanswered : WorkStop::None);
        QVERIFY(f.sim.dump().contains(u"enabled 2"_s));
    }
}

// Refresh forgets the tests without ending them (the device ends them itself).
void tst_TallySession::refreshForgetsTheTests()
{
    SessionFixture f;
    QVERIFY(f.startUp());
    QVERIFY(f.session.testOn(2).started);
    QSignalSpy cleared(&f.session, &TallySession::testsCleared);
    f.sim.mark();
    // Refresh is a single command. No Res or MapEnab may go out for the output under test, yet the
    // session must drop it from its own list.
    f.session.refresh();
    QCOMPARE(f.sim.linesSinceMark(), QStringList{u"Refresh\\r\\n"_s});
    QVERIFY(!f.session.isUnderTest(2));
    QCOMPARE(cleared.size(), 1);
    // Nothing is left to end when the session goes offline.
    f.sim.mark();
    f.session.goOffline();
    QCOMPARE(f.sim.linesSinceMark(), QStringList());
}

// A signal while the table is read: the tests end before the entry the reading is on, the
// reading stops after it, and online nothing is left to keep.
void tst_TallySession::signalEndsTheReadingAndTheTests()
{
    QTemporaryDir tables;
    SessionFixture f(
        {u"--table"_s, tableFile(tables, "[3][4][1][1][1][0][0][0]\r\n[3][5][1][2][1][0][0][0]\r\n")});
    QVERIFY(f.startUp());
    QVERIFY(f.session.testOn(1).started);
    f.sim.mark();
    int status = -1;
    // endOnSignal() is called from within the reading, at the callback's first run, before RawMap
    // 1 is sent. The status guard makes it run once, as the callback may be called again before
    // the reading stops.
    const TableReadOutcome read = f.session.readTable([&f, &status] {
        if (status < 0) {
            status = f.session.endOnSignal({}, f.dir.filePath(u"data"_s));
        }
        return true;
    });
    QCOMPARE(status, 0);
    QCOMPARE(read.cause, TableReadOutcome::Cause::ProgramEnding);
    // Res and MapEnab end the test of output 1 first; the reading then finishes the entry it was
    // on and sends no RawMap 2.
    QCOMPARE(f.sim.linesSinceMark(),
             (QStringList{u"Res 3  4\\r\\n"_s, u"MapEnab 3  4\\r\\n"_s, u"RawMap 1\\r\\n"_s}));
    QVERIFY(!f.session.isUnderTest(1));
    QVERIFY(!anyLit(f.sim.dump()));
    // Online the routes are already on the device, so there is no recovery file and not even the
    // folder for one.
    QVERIFY(!QFileInfo::exists(f.dir.filePath(u"data"_s)));
}

// Offline changes not saved go into a recovery file that loads back as they were; when no
// folder takes one the status says so and the work is still unsaved.
void tst_TallySession::signalKeepsOfflineWork()
{
    SessionFixture f;
    QVERIFY(f.session.loadConfig({f.dir.path(), {}, {}, {}, {}}, {}).config);
    QVERIFY(!f.session.hasUnsavedWork());
    // Inputs 2 and 3 are 1:2 and 2:1, which gives the two records expected in the recovery file
    // below.
    f.session.setRoute(1, 2);
    f.session.setBoolRoute(3, 1, 3, BoolMode::And);
    QVERIFY(f.session.hasUnsavedWork());

    // A plain file at that path makes it impossible to create the folder, so the recovery file
    // cannot be written and the status is 1.
    QVERIFY(writeBytes(f.dir.filePath(u"blocked"_s), "a file, not a folder"));
    QCOMPARE(f.session.endOnSignal({}, f.dir.filePath(u"blocked"_s)), 1);
    QVERIFY(f.session.hasUnsavedWork());

    QCOMPARE(f.session.endOnSignal({}, f.dir.filePath(u"data"_s)), 0);
    const QStringList written = QDir(f.dir.filePath(u"data"_s)).entryList(QDir::Files);
    QCOMPARE(written.size(), 1);
    QVERIFY2(written.first().startsWith(u"tally-matrix-recovered-"_s), qPrintable(written.first()));
    // The recovery file has the same form as a saved table: a record per output that has a route,
    // each ended by CR LF. Output 2 has none and leaves no line.
    QCOMPARE(fileBytes(QDir(f.dir.filePath(u"data"_s)).filePath(written.first())),
             QByteArray("[3][4][1][2][1][0][0][0]\r\n[4][1][1][1][1][2][1][1]\r\n"));
    QCOMPARE(f.sim.receivedLines(), QStringList());
}

// A full load asks once, clears the device with Init, enables the units again and only then sends
// the records in file order.
void tst_TallySession::fullLoadClearsTheSystemThenSendsEachRecord()
{
    QTemporaryDir tables;
    SessionFixture f({u"--table"_s, tableFile(tables, "[3][5][2][1][1][0][0][0]\r\n")},
                     "EnabledUnits=3,4\r\n");
    QVERIFY(f.startUp());
    // The name differs from the default so that the file to load lies beside the simulator's table
    // in the same folder.
    const QString path = tableFile(tables, LoadRecords, u"load.vn6"_s);
    f.dialogs.answer(MsgAnswer::Ok);
    QSignalSpy busy(&f.session, &TallySession::busyChanged);
    QSignalSpy loaded(&f.session, &TallySession::recordLoaded);
    f.sim.mark();

    const LoadOutcome outcome = f.session.load(path, LoadMode::Full, {});
    QCOMPARE(outcome.end, LoadOutcome::End::Done);
    QCOMPARE(outcome.records.done, 3);
    // LoadRecords shows the three kinds of record: a single route is one Map, an AND route is Map
    // followed by AND, and a record with input 0:0 becomes Res and ClrMap, as in clearRoute().
    QCOMPARE(f.sim.linesSinceMark(),
             (QStringList{u"Init\\r\\n"_s, u"Uenable  3\\r\\n"_s, u"Uenable  4\\r\\n"_s,
                          u"Map 3 4 1 2\\r\\n"_s, u"Map 3 5 1 1\\r\\n"_s, u"AND 3 5 2 1\\r\\n"_s,
                          u"Res 4  1\\r\\n"_s, u"ClrMap 4  1\\r\\n"_s}));
    QCOMPARE(f.dialogs.shown().size(), 1);
    const MessageBoxRequest question = f.dialogs.shown().at(0);
    QCOMPARE(question.title, u"Load Tally Matrix"_s);
    QCOMPARE(question.text,
             path + u" holds 3 routes.\nLoading it replaces every route of the tally system: all of "
                    "its routes are cleared first. Cancel leaves the system as it is."_s);
    QCOMPARE(question.buttons, MsgButtons::OkCancel);
    QCOMPARE(question.defaultButton, MsgAnswer::Cancel);
    // Each record is its output's route as the file holds it; the device's route before is gone.
    QCOMPARE(f.session.table().records(),
             (QStringList{u"[3][4][1][2][1][0][0][0]"_s, u"[3][5][1][1][1][2][1][1]"_s,
                          u"[4][1][0][0][1][0][0][0]"_s}));
    // rawMaps counts from 0 while the table's rows count from 1, so the first record is rawMaps 0
    // and output 1.
    QCOMPARE(f.session.table().rawMaps.value(0), u"[3][4][1][2][1][0][0][0]"_s);
    QCOMPARE(f.session.table().outMaps.value(1), u"2"_s);
    QCOMPARE(busy, (QList<QList<QVariant>>{{true}, {false}}));
    // recordLoaded counts records, not commands: five lines went out after the units were enabled,
    // but only three signals came.
    QCOMPARE(loaded, (QList<QList<QVariant>>{{1}, {2}, {3}}));
    QVERIFY(!f.session.isBusy());
    QVERIFY(!f.session.table().changedOffline());
}

// A load stops at the first unconfirmed record, and its output is then marked Unconfirmed, because
// the device may have taken part of the route.
void tst_TallySession::loadStopsAtARecordTheDeviceDoesNotConfirm()
{
    QTemporaryDir tables;
    // Only AND is left unanswered, so start-up and both Map commands work and the failure falls in
    // the middle of the second record.
    SessionFixture f({u"--only"_s, u"AND"_s, u"--silent"_s});
    QVERIFY(f.startUp());
    const QString path = tableFile(tables, LoadRecords, u"load.vn6"_s);
    // A partial load asks nothing beforehand; this Ok closes the "Load Stopped" box.
    f.dialogs.answer(MsgAnswer::Ok);
    f.sim.mark();

    const LoadOutcome outcome = f.session.load(path, LoadMode::Partial, {});
    QCOMPARE(outcome.end, LoadOutcome::End::Stopped);
    // Record 2 does not count although its Map was confirmed, since a record is done only when all
    // of its commands are.
    QCOMPARE(outcome.records.done, 1);
    QCOMPARE(outcome.records.stop, WorkStop::Unanswered);
    // The third record is not sent.
    QCOMPARE(f.sim.linesSinceMark(),
             (QStringList{u"Map 3 4 1 2\\r\\n"_s, u"Map 3 5 1 1\\r\\n"_s, u"AND 3 5 2 1\\r\\n"_s}));
    QCOMPARE(boxTexts(f.dialogs),
             QStringList{u"Load Stopped: "_s +
                         LoadStoppedText(path, outcome.records, 3, u"[3][5][1][1][1][2][1][1]"_s)});
    QCOMPARE(f.dialogs.shown().at(0).icon, MsgIcon::Information);
    QCOMPARE(f.session.table().records(), (QStringList{u"[3][4][1][2][1][0][0][0]"_s, QString(), QString()}));
    QCOMPARE(f.session.table().certainties.value(2), RouteCertainty::Unconfirmed);
}

// The ways a load ends before its first record. row1 is what output 1 must hold afterwards and
// shows whether the table was cleared by then.
void tst_TallySession::loadEnds_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<LoadMode>("mode");
    QTest::addColumn<QList<MsgAnswer>>("answers");
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<LoadOutcome::End>("end");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("boxTitles");
    QTest::addColumn<QString>("row1");

    // This route is put straight into the table by the test and is in neither the file nor the
    // simulator, so finding it afterwards means the load left the row alone.
    const QString kept = u"[3][4][2][1][1][0][0][0]"_s;
    QTest::newRow("the operator keeps the system")
        << LoadRecords << LoadMode::Full << QList<MsgAnswer>{MsgAnswer::Cancel} << QStringList{}
        << LoadOutcome::End::Declined << QStringList{} << QStringList{u"Load Tally Matrix"_s} << kept;
    // The file is read before anything is sent, so a bad one costs no command and changes no
    // route.
    QTest::newRow("a file that is no tally file")
        << QByteArray("not a route\r\n") << LoadMode::Partial << QList<MsgAnswer>{MsgAnswer::Ok}
        << QStringList{} << LoadOutcome::End::NotRead << QStringList{} << QStringList{u"File Error"_s}
        << kept;
    QTest::newRow("Init unanswered") << LoadRecords << LoadMode::Full
                                     << QList<MsgAnswer>{MsgAnswer::Ok, MsgAnswer::Ok}
                                     << QStringList{u"--only"_s, u"Init"_s, u"--silent"_s}
                                     << LoadOutcome::End::InitUnanswered << QStringList{u"Init\\r\\n"_s}
                                     << QStringList{u"Load Tally Matrix"_s, u"Load Stopped"_s} << kept;
    // Here Init was confirmed before unit 4 failed to answer. The device has lost its routes, so
    // row 1 must be empty even though no record was loaded.
    QTest::newRow("a unit unanswered")
        << LoadRecords << LoadMode::Full << QList<MsgAnswer>{MsgAnswer::Ok, MsgAnswer::Ok}
        << QStringList{u"--only"_s, u"Uenable  4"_s, u"--silent"_s} << LoadOutcome::End::UnitsStopped
        << QStringList{u"Init\\r\\n"_s, u"Uenable  3\\r\\n"_s, u"Uenable  4\\r\\n"_s}
        << QStringList{u"Load Tally Matrix"_s, u"Load Stopped"_s} << QString();
}

// Runs one row of loadEnds_data(); records.done is 0 in each, as none gets as far as a record.
void tst_TallySession::loadEnds()
{
    QFETCH(QByteArray, file);
    QFETCH(LoadMode, mode);
    QFETCH(QList<MsgAnswer>, answers);
    QFETCH(QStringList, simArgs);
    QFETCH(LoadOutcome::End, end);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, boxTitles);
    QFETCH(QString, row1);

    QTemporaryDir tables;
    SessionFixture f(simArgs, "EnabledUnits=3,4\r\n");
    QVERIFY(f.startUp());
    f.session.table().localMaps.set(1, u"[3][4][2][1][1][0][0][0]"_s);
    for (const MsgAnswer answer : answers) {
        f.dialogs.answer(answer);
    }
    f.sim.mark();
    const LoadOutcome outcome = f.session.load(tableFile(tables, file, u"load.vn6"_s), mode, {});
    QCOMPARE(outcome.end, end);
    QCOMPARE(outcome.records.done, 0);
    QCOMPARE(f.sim.linesSinceMark(), lines);
    QStringList titles;
    for (const MessageBoxRequest &box : f.dialogs.shown()) {
        titles.append(box.title);
    }
    QCOMPARE(titles, boxTitles);
    // Together with the list of titles this shows that exactly the expected boxes were asked: an
    // answer left over would mean a question that did not come.
    QVERIFY(f.dialogs.allAnswersUsed());
    QCOMPARE(f.session.table().localMaps.value(1), row1);
    QVERIFY(!f.session.isBusy());
}

void tst_TallySession::offlinePartialLoadChangesTheTableOnly()
{
    QTemporaryDir tables;
    SessionFixture f;
    QVERIFY(f.session.loadConfig({f.dir.path(), {}, {}, {}, {}}, {}).config);
    // Output 3 is not in the file. A partial load must keep it, where a full one would replace the
    // whole table.
    f.session.table().localMaps.set(3, u"[4][1][2][1][1][0][0][0]"_s);
    const QString path = tableFile(tables, "[3][5][1][2][1][0][0][0]\r\n", u"load.vn6"_s);

    const LoadOutcome outcome = f.session.load(path, LoadMode::Partial, {});
    QCOMPARE(outcome.end, LoadOutcome::End::Done);
    QCOMPARE(f.session.table().records(),
             (QStringList{QString(), u"[3][5][1][2][1][0][0][0]"_s, u"[4][1][2][1][1][0][0][0]"_s}));
    // Offline the loaded records exist only in this table, so they count as a change still to be
    // saved.
    QVERIFY(f.session.table().changedOffline());
    QCOMPARE(f.sim.receivedLines(), QStringList());
    QVERIFY(f.dialogs.shown().isEmpty());
}

// An online save reads the device again instead of trusting the session's table, which is still
// empty here because start-up does not read it.
void tst_TallySession::onlineSaveReadsTheTableAfresh()
{
    QTemporaryDir tables;
    SessionFixture f(
        {u"--table"_s, tableFile(tables, "[3][5][1][2][1][0][0][0]\r\n[3][4][2][1][1][1][1][2]\r\n")});
    QVERIFY(f.startUp());
    // The file already exists with another route, which brings up the overwrite question and makes
    // leftover content easy to notice.
    const QString path = tableFile(tables, "[4][1][1][1][1][0][0][0]\r\n", u"saved.vn6"_s);
    f.dialogs.answer(MsgAnswer::Yes);
    f.sim.mark();

    const SaveOutcome outcome = f.session.save(path, {});
    QVERIFY(outcome.saved());
    QCOMPARE(outcome.records, 2);
    QVERIFY(!outcome.longerThanFile);
    // "Comp" is the caller's, before it asks for the path.
    QCOMPARE(f.sim.linesSinceMark(),
             (QStringList{u"RawMap 1\\r\\n"_s, u"RawMap 2\\r\\n"_s, u"RawMap 3\\r\\n"_s}));
    // The entries stay in the device's order, 3:5 before 3:4, unlike an offline save, which writes
    // in output order.
    QCOMPARE(fileBytes(path), QByteArray("[3][5][1][2][1][0][0][0]\r\n[3][4][2][1][1][1][1][2]\r\n"));
    QCOMPARE(boxTexts(f.dialogs),
             QStringList{u"File Already Exists: Do you want to Ovewrwrite existing file"_s});
    QCOMPARE(f.dialogs.shown().at(0).buttons, MsgButtons::YesNo);
}

// The ways an online save ends after the overwrite question, with the commands sent, the bytes
// left on disk and the last box for each.
void tst_TallySession::onlineSaveEnds_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QByteArray>("deviceTable");
    QTest::addColumn<QList<MsgAnswer>>("answers");
    QTest::addColumn<SaveOutcome::End>("end");
    QTest::addColumn<QStringList>("lines");
    // Empty: the file keeps its bytes.
    QTest::addColumn<QByteArray>("written");
    // The box after "File Already Exists", %1 the path; "" for none.
    QTest::addColumn<QString>("box");
    QTest::addColumn<TableReadOutcome::Cause>("readEnd");

    const QByteArray two = "[3][5][1][2][1][0][0][0]\r\n[3][4][2][1][1][1][1][2]\r\n";
    // Declining comes before the device is read, so no line goes out. The readEnd of this row is
    // not compared with the outcome; it only has to differ from LastSlot for the longerThanFile
    // check.
    QTest::newRow("the operator keeps the file")
        << QStringList{} << two << QList<MsgAnswer>{MsgAnswer::No} << SaveOutcome::End::Declined
        << QStringList{} << QByteArray() << QString() << TableReadOutcome::Cause::ProgramEnding;
    // Together with --only, the count applies to RawMap alone: RawMap 1 is answered and RawMap 2
    // is not. One entry was read, and the existing file must survive, as a partial table must not
    // replace it.
    QTest::newRow("the device falls silent inside the table")
        << QStringList{u"--only"_s, u"RawMap"_s, u"--silent-after"_s, u"1"_s} << two
        << QList<MsgAnswer>{MsgAnswer::Yes, MsgAnswer::Ok} << SaveOutcome::End::ReadStopped
        << rawMapLines(1, 2) << QByteArray()
        << u"Save Stopped: "_s + SaveStoppedText({TableReadOutcome::Cause::Unanswered, 1}, u"%1"_s)
        << TableReadOutcome::Cause::Unanswered;

    // 1000 entries: the reading ends at the 999 a file holds, and one more tells of the rest.
    QByteArray thousand;
    for (int n = 0; n < 1000; ++n) {
        // The addresses are all different: n from 0 to 998 gives unit 9 with channels 1 to 999,
        // and n = 999 gives unit 10, channel 1.
        thousand += u"[%1][%2][1][1][1][0][0][0]\r\n"_s.arg(9 + n / 999).arg(1 + n % 999).toLatin1();
    }
    // Only the last record has unit 10, and no [10] comes after it, so cutting at the last "[10]"
    // leaves the 999 entries the file may hold. A [10] earlier in the text is channel 10 of unit
    // 9, which is why the search runs from the end.
    QTest::newRow("more entries than a file holds")
        << QStringList{} << thousand << QList<MsgAnswer>{MsgAnswer::Yes, MsgAnswer::Ok}
        << SaveOutcome::End::Saved << rawMapLines(1, 1000) << thousand.left(thousand.lastIndexOf("[10]"))
        << u"File Incomplete: The device holds more than 999 table entries; only the first 999 were "
           "saved to %1."_s
        << TableReadOutcome::Cause::LastSlot;
}

// Runs one row of onlineSaveEnds_data() against a file that exists already, so the overwrite
// question is the first box every time.
void tst_TallySession::onlineSaveEnds()
{
    QFETCH(QStringList, simArgs);
    QFETCH(QByteArray, deviceTable);
    QFETCH(QList<MsgAnswer>, answers);
    QFETCH(SaveOutcome::End, end);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, written);
    QFETCH(QString, box);
    QFETCH(TableReadOutcome::Cause, readEnd);

    QTemporaryDir tables;
    // The row's own arguments follow --table, so each row can limit what the simulator answers
    // without repeating the table.
    SessionFixture f(QStringList{u"--table"_s, tableFile(tables, deviceTable)} + simArgs);
    QVERIFY(f.startUp());
    const QByteArray before = "[4][1][1][1][1][0][0][0]\r\n";
    const QString path = tableFile(tables, before, u"saved.vn6"_s);
    for (const MsgAnswer answer : answers) {
        f.dialogs.answer(answer);
    }
    f.sim.mark();

    const SaveOutcome outcome = f.session.save(path, {});
    QCOMPARE(outcome.end, end);
    QCOMPARE(f.sim.linesSinceMark(), lines);
    QCOMPARE(fileBytes(path), written.isEmpty() ? before : written);
    QStringList boxes{u"File Already Exists: Do you want to Ovewrwrite existing file"_s};
    if (!box.isEmpty()) {
        // The path is in a temporary folder and not known when the rows are built, so the expected
        // text carries %1 until here.
        boxes.append(box.arg(path));
    }
    QCOMPARE(boxTexts(f.dialogs), boxes);
    QVERIFY(f.dialogs.allAnswersUsed());
    // The read result means something only when the save got as far as reading; after a declined
    // question there is none to compare.
    if (outcome.reachedTable()) {
        QCOMPARE(outcome.read.cause, readEnd);
    }
    // Only a reading that ended at the last slot found more entries than a file can hold.
    QCOMPARE(outcome.longerThanFile, readEnd == TableReadOutcome::Cause::LastSlot);
    QVERIFY(!f.session.isBusy());
}

// Offline the table is all there is to save, so a route it does not know has to be asked about:
// the file would otherwise show that output as having none.
void tst_TallySession::offlineSave_data()
{
    QTest::addColumn<bool>("unknownRoute");
    QTest::addColumn<QList<MsgAnswer>>("answers");
    QTest::addColumn<SaveOutcome::End>("end");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("boxTitles");

    const QByteArray both = "[3][4][1][2][1][0][0][0]\r\n[4][1][1][2][1][2][1][1]\r\n";
    QTest::newRow("routes in output order")
        << false << QList<MsgAnswer>{} << SaveOutcome::End::Saved << both << QStringList{};
    // "<unreadable>" is what fileBytes() gives here for a file that was not written: keeping the
    // save back must not leave an empty file behind.
    QTest::newRow("a route not known, kept back")
        << true << QList<MsgAnswer>{MsgAnswer::No} << SaveOutcome::End::UnknownRoutesDeclined
        << QByteArray("<unreadable>") << QStringList{u"Table Incomplete"_s};
    QTest::newRow("a route not known, saved without it")
        << true << QList<MsgAnswer>{MsgAnswer::Yes} << SaveOutcome::End::Saved
        << QByteArray("[3][4][1][2][1][0][0][0]\r\n") << QStringList{u"Table Incomplete"_s};
}

void tst_TallySession::offlineSave()
{
    QFETCH(bool, unknownRoute);
    QFETCH(QList<MsgAnswer>, answers);
    QFETCH(SaveOutcome::End, end);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, boxTitles);

    SessionFixture f;
    QVERIFY(f.session.loadConfig({f.dir.path(), {}, {}, {}, {}}, {}).config);
    // Output 3 is set before output 1, yet the file must list 3:4 first, so the order comes from
    // the outputs and not from when they were set.
    QVERIFY(f.session.setBoolRoute(3, 2, 3, BoolMode::And).taken);
    QVERIFY(f.session.setRoute(1, 2).taken);
    if (unknownRoute) {
        // Both parts are needed to imitate a route never read: the certainty says so, and the row
        // holds no text that could still be written.
        f.session.table().certainties.set(3, RouteCertainty::NotRead);
        f.session.table().localMaps.set(3, QString());
    }
    for (const MsgAnswer answer : answers) {
        f.dialogs.answer(answer);
    }
    const QString path = f.dir.filePath(u"saved.vn6"_s);
    const SaveOutcome outcome = f.session.save(path, {});
    QCOMPARE(outcome.end, end);
    QCOMPARE(fileBytes(path), bytes);
    QStringList titles;
    for (const MessageBoxRequest &box : f.dialogs.shown()) {
        titles.append(box.title);
    }
    QCOMPARE(titles, boxTitles);
    if (unknownRoute) {
        // No is the default: Enter does not drop a route from the file.
        const MessageBoxRequest question = f.dialogs.shown().at(0);
        QCOMPARE(question.text, IncompleteSaveQuestion(1, path));
        QCOMPARE(question.buttons, MsgButtons::YesNo);
        QCOMPARE(question.defaultButton, MsgAnswer::No);
    }
    // A declined save leaves the work unsaved, while one saved without the unknown route counts as
    // saved.
    QCOMPARE(f.session.hasUnsavedWork(), !outcome.saved());
    QCOMPARE(f.sim.receivedLines(), QStringList());
}

// A path that cannot be written as a file ends as Refused, with one box and no overwrite question,
// although the path exists.
void tst_TallySession::saveRefusesAFolder()
{
    SessionFixture f;
    QVERIFY(f.session.loadConfig({f.dir.path(), {}, {}, {}, {}}, {}).config);
    f.dialogs.answer(MsgAnswer::Ok);
    const SaveOutcome outcome = f.session.save(f.dir.path(), {});
    QCOMPARE(outcome.end, SaveOutcome::End::Refused);
    // The reason is taken from the outcome because its wording is not fixed here; the check after
    // it makes sure it is not empty.
    QCOMPARE(boxTexts(f.dialogs),
             QStringList{u"File Error: The tally matrix was not saved to "_s + f.dir.path() + u": "_s +
                         outcome.reason + u".\nNo file was changed."_s});
    QVERIFY(!outcome.reason.isEmpty());
}

// readWholeTable() compresses and reads in one call, and compareWith() then sets a file's records
// against the table output by output.
void tst_TallySession::compareReadsTheDeviceAfresh()
{
    QTemporaryDir tables;
    SessionFixture f(
        {u"--table"_s, tableFile(tables, "[3][4][1][2][1][0][0][0]\r\n[3][5][1][1][1][0][0][0]\r\n")});
    QVERIFY(f.startUp());
    f.sim.mark();
    const TableReadOutcome read = f.session.readWholeTable({});
    QVERIFY(read.complete());
    // "Comp" first: a gap a cleared route left would end the reading before the entries behind it.
    QCOMPARE(f.sim.linesSinceMark(), QStringList{u"Comp\\r\\n"_s} + rawMapLines(1, 3));
    QCOMPARE(f.session.readRecords(),
             (QStringList{u"[3][4][1][2][1][0][0][0]"_s, u"[3][5][1][1][1][0][0][0]"_s}));

    // Output 1 agrees (its map enable aside), output 2 differs, output 3 is not known and an
    // output the configuration does not name is the file's alone.
    f.session.table().certainties.set(3, RouteCertainty::NotRead);
    // Record 1 differs from the device only in the fifth field, 0 against 1, which must not count.
    // Record 2 has input 2:1 against the device's 1:1, which must.
    const QStringList file{u"[3][4][1][2][0][0][0][0]"_s, u"[3][5][2][1][1][0][0][0]"_s,
                           u"[4][1][1][1][1][0][0][0]"_s, u"[9][9][1][1][1][0][0][0]"_s};
    // Differences come in output order, and records for outputs the configuration does not name
    // follow with output 0, so outUnit is what identifies them.
    const QList<RouteDifference> differences = f.session.compareWith(file);
    QCOMPARE(differences.size(), 3);
    QCOMPARE(differences.at(0).output, 2);
    QCOMPARE(differences.at(0).tableRoute, u"[3][5][1][1][1][0][0][0]"_s);
    QCOMPARE(differences.at(0).fileRoute, u"[3][5][2][1][1][0][0][0]"_s);
    QCOMPARE(differences.at(1).output, 3);
    QVERIFY(!differences.at(1).tableKnown);
    QCOMPARE(differences.at(1).fileRoute, u"[4][1][1][1][1][0][0][0]"_s);
    QCOMPARE(differences.at(2).output, 0);
    QCOMPARE(differences.at(2).outUnit, 9);
    QCOMPARE(differences.at(2).fileRoute, u"[9][9][1][1][1][0][0][0]"_s);
    QVERIFY(differences.at(2).tableRoute.isEmpty());

    f.session.table().certainties.set(3, RouteCertainty::Known);
    // Once output 3 is known to have no route, its absence from the records is agreement, so a
    // table compared with its own records shows no difference.
    QVERIFY(f.session.compareWith(f.session.readRecords()).isEmpty());
}

// QTEST_MAIN supplies main() and runs the private slots. The test class is defined in a .cpp file,
// so the moc output has to be included after it.
QTEST_MAIN(tst_TallySession)
#include "tst_tally_session.moc"
