// The jobs of the command line: the real vorn6 binary, run as a timer would run it (no
// display, nothing set in the environment), against the simulator on a pty.
#include "support/job_program.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>

#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Five outputs on units 3 and 4, four inputs on units 1 and 2.
const QStringList IniKeys{
    QStringLiteral("System=Studio A"),          QStringLiteral("EnabledUnits=1,2"),
    QStringLiteral("Output 1=Cam 1 Tally,3,4"), QStringLiteral("Output 2=Cam 2 Tally,3,5"),
    QStringLiteral("Output 3=Cam 3 Tally,3,6"), QStringLiteral("Output 4=Cam 4 Tally,4,1"),
    QStringLiteral("Output 5=Cam 5 Tally,4,2"), QStringLiteral("Input 1=Camera 1,1,1"),
    QStringLiteral("Input 2=Camera 2,1,2"),     QStringLiteral("Input 3=Camera 3,2,1"),
    QStringLiteral("Input 4=Camera 4,2,2")};

// The device's table at the start, in its own order.
const QByteArray DeviceTable("[4][1][2][1][1][0][0][0]\r\n"
                             "[3][5][1][2][1][0][0][0]\r\n"
                             "[3][4][1][1][1][2][2][1]\r\n"
                             "[3][6][2][2][1][0][0][0]\r\n");

// The approved file: other routes, an OR route, an output the configuration lacks.
const QByteArray ApprovedFile("[3][4][1][2][1][0][0][0]\r\n"
                              "[3][5][2][1][1][1][1][2]\r\n"
                              "[4][2][1][1][1][0][0][0]\r\n"
                              "[9][9][1][1][1][0][0][0]\r\n");

// One route that matches no record of DeviceTable or ApprovedFile, so a target still holding these
// bytes was left alone, and one holding DeviceTable was replaced whole.
const QByteArray OldBytes("[3][4][1][1][1][0][0][0]\r\n");

// The route strings of a tally matrix file's bytes.
QStringList routes(const QByteArray &bytes)
{
    // The last record also ends in CR LF, which would give an empty string at the end of the list;
    // SkipEmptyParts drops it. The order is kept, so a comparison with the simulator's entries
    // checks their order too.
    return QString::fromLatin1(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The simulator with the table, the studio's Vorn6.ini, the program.
struct StudioJob : JobFixture
{
    // The table is what the device holds before a test begins, and simArgs are switches for the
    // simulator process that make it slow, silent or lost at a chosen point. Each test builds its
    // own fixture, so no device state passes from one test to the next.
    explicit StudioJob(const QByteArray &table, const QStringList &simArgs = {})
        : JobFixture(IniKeys, table, simArgs)
    {
    }
};

// The outputs named by the difference lines of a compare's text.
QStringList differingOutputs(const QString &out)
{
    // Entries come out in the order of the text, with duplicates kept, so comparing the list also
    // finds an output reported twice or out of order.
    QStringList outputs;
    // Group 1 is the number of a configured output and group 2 its unit:channel address. A line
    // beginning output 2 "Cam 2 Tally" (3:5) gives "2", and one beginning output not configured
    // (9:9) gives "9:9". MultilineOption lets ^ match at each line start; the closing count line
    // begins with a number and so does not match.
    const QRegularExpression line(
        QStringLiteral("^output (?:(\\d+) \"[^\"]*\"|not configured) \\((\\d+:\\d+)\\)"),
        QRegularExpression::MultilineOption);
    auto it = line.globalMatch(out);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        outputs.append(m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
    }
    return outputs;
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot once for each row of the
// slot with the same name and _data. The exit codes checked here are 0 for done or in agreement, 1
// for a failure or a difference, 2 for a wrong command line, 3 when the window is already running
// and 130 after SIGINT.
class tst_Jobs : public QObject
{
    Q_OBJECT

private slots:

    void backupWritesTheBytesOfAnOnlineSave();
    void backupLeavesAnExistingFileIntact_data();
    void backupLeavesAnExistingFileIntact();
    void backupOntoTargets_data();
    void backupOntoTargets();
    void interruptedBackupLeavesTheFileAndExits130();
    void runningWindowMakesAJobRefuse();

    void restoreThenCompareAgree();
    void compareListsExactlyTheChangedOutputs();
    void restoreStopsAtARefusedRoute();
    void restoreRefusesAFaultyRecord_data();
    void restoreRefusesAFaultyRecord();
    void interruptedRestoreEndsItsLoadAndExits130();
    void dryRunPrintsTheLoadAndSendsNothing();
    void skippedUnitsNamedOnStderr();
    void configProblemNamed_data();
    void configProblemNamed();
    void openFailureNamed_data();
    void openFailureNamed();
    void quietWithoutRuntimeDir();
    void logOntoALinkRefused();
    void rawSendToATerminal();

    void sendPrintsTheAnswer();
    void sendWithoutAnAnswerExits1();
    void usageErrorsExit2_data();
    void usageErrorsExit2();
};

// Runs the same reading twice, first through the window's save and then through the job, and
// compares both the files and the lines the device received. A change to the window's start-up or
// save that the job does not follow shows up here.
void tst_Jobs::backupWritesTheBytesOfAnOnlineSave()
{
    StudioJob f(DeviceTable);
    frmVorn6Main &w = f.harness.w();
    // The window as the operator has it: started up online, then "Save".
    QVERIFY(w.StartUp());
    QVERIFY(w.Online);
    // Taken before the mark, because these lines hold both the going online and the first table
    // reading; only the part before "Comp" is wanted further down.
    const QStringList startUp = f.harness.sim.receivedLines();
    f.harness.sim.mark();
    const QString saved = f.path(QStringLiteral("window.vn6"));
    f.harness.dialogs.chooseFile(saved);
    QTest::mouseClick(w.cmdSaveMatrix, Qt::LeftButton);
    const QStringList save = f.harness.sim.linesSinceMark();
    // The job is a separate process that has to open the same pty, so the window must let go of it
    // first. The mark that follows leaves only the job's lines to be counted.
    f.harness.port.close();
    f.harness.sim.mark();

    const QString backup = f.path(QStringLiteral("backup.vn6"));
    // The target exists already, so the comparisons below also show that a good backup replaces
    // the old content instead of adding to it.
    QVERIFY(writeBytes(backup, OldBytes));
    const JobResult job = f.program.run({QStringLiteral("backup"), backup});

    QCOMPARE(job.exitCode, 0);
    QCOMPARE(job.err, QString());
    QCOMPARE(fileBytes(backup), fileBytes(saved));
    QCOMPARE(fileBytes(backup), DeviceTable);
    // The device saw the window's start-up up to its table reading, then the window's save.
    const QStringList online = startUp.mid(0, startUp.indexOf(QStringLiteral("Comp\\r\\n")));
    // If "Comp" were missing, indexOf would give -1 and mid would return the whole list. This
    // comparison catches that before the slice is used for the job's lines.
    QCOMPARE(online, OnlineLines);
    QCOMPARE(save, readingLines(4));
    QCOMPARE(f.harness.sim.linesSinceMark(), online + save);
}

void tst_Jobs::backupLeavesAnExistingFileIntact_data()
{
    QTest::addColumn<QStringList>("simArgs");
    // The text must tell a device that never answered from one lost during the reading. In the
    // second row the tenth line reads entry 1 and the eleventh asks for entry 2, so exactly one
    // entry is reported as read.
    QTest::addColumn<QString>("reason");

    QTest::newRow("silent device") << QStringList{QStringLiteral("--silent")}
                                   << QStringLiteral(
                                          "Communication Error: No Communications to Tally system");
    // Eight lines go online, "Comp" is the ninth; the device goes at entry 2.
    QTest::newRow("hang-up mid-read")
        << QStringList{QStringLiteral("--hangup-after"), QStringLiteral("11")}
        << QStringLiteral("the device's table was not read whole: 1 entry was read, then the line to the "
                          "device was lost");
}

// Both rows fail after the job has begun to talk to the device, when a half-written target would
// be possible. The listing at the end uses *.vn6* and includes hidden files, so a temporary file
// whose name is built on the target's would appear as a second entry.
void tst_Jobs::backupLeavesAnExistingFileIntact()
{
    QFETCH(QStringList, simArgs);
    QFETCH(QString, reason);
    StudioJob f(DeviceTable, simArgs);
    const QString backup = f.path(QStringLiteral("nightly.vn6"));
    QVERIFY(writeBytes(backup, OldBytes));

    const JobResult job = f.program.run({QStringLiteral("backup"), backup});

    QCOMPARE(job.exitCode, 1);
    QVERIFY2(job.err.contains(reason), qPrintable(job.err));
    QCOMPARE(fileBytes(backup), OldBytes);
    // Not retried: one probe only.
    QCOMPARE(f.harness.sim.receivedLines().count(QStringLiteral("\\r")), 1);
    // Nothing left behind beside the file.
    QCOMPARE(QDir(f.harness.dir.path()).entryList({QStringLiteral("*.vn6*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("nightly.vn6")});
}

void tst_Jobs::interruptedBackupLeavesTheFileAndExits130()
{
    // 200 entries at 9600 baud take seconds to read.
    QByteArray table;
    // Dividing by 32 gives each record its own address: k = 1 is [10][2], k = 31 is [10][32], k =
    // 32 is [11][1] and k = 200 is [16][9]. No output occurs twice, so the table really has 200
    // entries.
    for (int k = 1; k <= 200; ++k) {
        table += QStringLiteral("[%1][%2][1][1][1][0][0][0]\r\n").arg(10 + k / 32).arg(1 + k % 32).toLatin1();
    }
    StudioJob f(table, {QStringLiteral("--baud"), QStringLiteral("9600")});
    const QString backup = f.path(QStringLiteral("nightly.vn6"));
    QVERIFY(writeBytes(backup, OldBytes));

    QProcess job;
    // Uses start instead of run because the test has to act while the job is at work. Waiting for
    // request 20 of 200, as seen by the simulator, puts the signal in the middle of the reading
    // without relying on a fixed delay.
    f.program.start(job, {QStringLiteral("backup"), backup});
    QVERIFY(QTest::qWaitFor(
        [&f] { return f.harness.sim.receivedLines().contains(QStringLiteral("RawMap 20\\r\\n")); }, 20000));
    ::kill(pid_t(job.processId()), SIGINT);
    QVERIFY(job.waitForFinished(10000));

    // NormalExit means that the job caught SIGINT and ended by itself; a process killed by the
    // signal would be reported as CrashExit. The code it returns is 128 plus the signal's number
    // 2, the usual shell value.
    QCOMPARE(job.exitStatus(), QProcess::NormalExit);
    QCOMPARE(job.exitCode(), 130);
    QVERIFY(QString::fromLocal8Bit(job.readAllStandardError())
                .contains(QStringLiteral("every file is as it was")));
    QCOMPARE(fileBytes(backup), OldBytes);
    // It stopped after the exchange under way: a request or two more at most, nothing else.
    const QStringList lines = f.harness.sim.receivedLines();
    // The difference includes request 20 itself. With eight lines to go online and "Comp" before
    // the first request, it stands at index 28, so a list of up to 31 lines passes, which leaves
    // room for requests 21 and 22.
    const qsizetype signalled = lines.indexOf(QStringLiteral("RawMap 20\\r\\n"));
    QVERIFY2(lines.size() - signalled <= 3, qPrintable(lines.mid(signalled).join(u' ')));
    // A closing command sent after the interruption would be the last line instead, so this shows
    // that the job leaves without sending one.
    QVERIFY(lines.last().startsWith(QLatin1String("RawMap")));
}

void tst_Jobs::runningWindowMakesAJobRefuse()
{
    StudioJob f(DeviceTable);
    // The fixture's own port would otherwise keep the pty from the window process started next.
    f.harness.port.close();
    // The window itself, started by the same user with the same configuration.
    QProcess window;
    f.program.startWindow(window);
    // The table has four entries, so request 5 is the one that finds its end. Waiting for it lets
    // the window's start-up reading go by before the mark; lines still to come from it would be
    // taken for the job's.
    QVERIFY(QTest::qWaitFor(
        [&f] { return f.harness.sim.receivedLines().contains(QStringLiteral("RawMap 5\\r\\n")); }, 20000));
    f.harness.sim.mark();

    const QString backup = f.path(QStringLiteral("nightly.vn6"));
    QVERIFY(writeBytes(backup, OldBytes));
    const JobResult job = f.program.run({QStringLiteral("backup"), backup});

    // A code of its own, apart from 1, lets a timer's script tell a window in use from a device or
    // file that failed.
    QCOMPARE(job.exitCode, 3);
    QVERIFY2(job.err.contains(QStringLiteral("An instance of Vorn Six is already running")),
             qPrintable(job.err));
    QCOMPARE(fileBytes(backup), OldBytes);
    QCOMPARE(f.harness.sim.linesSinceMark(), QStringList{});
    // The window does not end by itself. Waiting after kill lets the process be gone before the
    // QProcess object and the fixture with its pty are destroyed.
    window.kill();
    window.waitForFinished();
}

void tst_Jobs::backupOntoTargets_data()
{
    QTest::addColumn<QString>("kind");
    // An empty refusal marks a row where the backup has to succeed; any other text must appear in
    // the job's message after the target's path.
    QTest::addColumn<QString>("refusal");

    QTest::newRow("FIFO") << QStringLiteral("fifo") << QStringLiteral("it is a FIFO, not a regular file");
    QTest::newRow("device node like /dev/full")
        << QStringLiteral("device") << QStringLiteral("it is a device, not a regular file");
    QTest::newRow("read-only file (0444)")
        << QStringLiteral("0444") << QStringLiteral("it is read-only (no write permission)");
    // 0640 is neither the 0644 that a new file commonly gets nor the 0600 of a private temporary
    // file, so losing the old bits during the replacement would be noticed.
    QTest::newRow("file shared with a group (0640)") << QStringLiteral("0640") << QString();
}

// A target that is not a regular file the user may write is refused, named, before the
// device hears anything; a file that is replaced keeps its permission bits.
void tst_Jobs::backupOntoTargets()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    StudioJob f(DeviceTable);
    const QString backup = f.path(QStringLiteral("nightly.vn6"));
    // makeTarget returns a text when the target cannot be set up on this machine, and that text
    // becomes the reason for skipping the row. An empty string means the target is in place.
    const QString skip = makeTarget(kind, backup, OldBytes);
    if (!skip.isEmpty()) {
        QSKIP(qPrintable(skip));
    }

    const JobResult job = f.program.run({QStringLiteral("backup"), backup});

    // Read after the job, so it shows what stands at the path now: the same kind of file with the
    // same bits. The word struct is needed because a function has the name stat too.
    struct stat after = {};
    QCOMPARE(::stat(QFile::encodeName(backup).constData(), &after), 0);
    if (refusal.isEmpty()) {
        QCOMPARE(job.exitCode, 0);
        QCOMPARE(fileBytes(backup), DeviceTable);
        // st_mode also holds the file type, 0100000 for a regular file. The mask removes it, so
        // 0100640 becomes 0640, while set-id and sticky bits would still count as a difference.
        QCOMPARE(int(after.st_mode & 07777), 0640);
        return;
    }
    QCOMPARE(job.exitCode, 1);
    QVERIFY2(job.err.contains(QStringLiteral("backup: %1 cannot be written: %2").arg(backup, refusal)),
             qPrintable(job.err));
    QCOMPARE(f.harness.sim.receivedLines(), QStringList());
    // Only a regular file has content to compare. Opening a FIFO for reading would wait for a
    // writer, and a device has no stored bytes.
    if (S_ISREG(after.st_mode)) {
        QCOMPARE(fileBytes(backup), OldBytes);
    }
}

void tst_Jobs::restoreThenCompareAgree()
{
    StudioJob f(DeviceTable);
    f.harness.port.close();
    const QString approved = f.path(QStringLiteral("approved.vn6"));
    QVERIFY(writeBytes(approved, ApprovedFile));

    const JobResult restore = f.program.run({QStringLiteral("restore"), approved});
    QCOMPARE(restore.exitCode, 0);
    // The table must equal the file in order as well as content. Outputs 4:1 and 3:6 of the
    // starting table are not in the approved file, so equality also shows that a full restore
    // removes routes the file does not name.
    QCOMPARE(f.harness.sim.tableEntries(), routes(ApprovedFile));

    f.harness.sim.mark();
    const JobResult compare = f.program.run({QStringLiteral("compare"), approved});
    QCOMPARE(compare.exitCode, 0);
    QCOMPARE(compare.out, QStringLiteral("the device agrees with %1\n").arg(approved));
    // The compare sends the lines for going online and those of one table reading, and no command
    // that would change a route.
    QCOMPARE(f.harness.sim.linesSinceMark(), OnlineLines + readingLines(4));

    // A partial restore of a file with one route changes that output only.
    const QString one = f.path(QStringLiteral("one.vn6"));
    QVERIFY(writeBytes(one, "[3][6][2][2][1][0][0][0]\r\n"));
    const JobResult partial = f.program.run({QStringLiteral("restore"), one, QStringLiteral("--partial")});
    QCOMPARE(partial.exitCode, 0);
    // The four earlier entries are still there, in their old order, with the new one at the end. A
    // partial restore therefore must not send "Init", which begins a full load.
    QCOMPARE(f.harness.sim.tableEntries(),
             routes(ApprovedFile) + QStringList{QStringLiteral("[3][6][2][2][1][0][0][0]")});
}

void tst_Jobs::compareListsExactlyTheChangedOutputs()
{
    StudioJob f(ApprovedFile);
    f.harness.port.close();
    const QString approved = f.path(QStringLiteral("approved.vn6"));
    QVERIFY(writeBytes(approved, ApprovedFile));
    // Two changes on the device: output 2 becomes AND instead of OR, output 3 gets a route.
    QCOMPARE(f.program.run({QStringLiteral("send"), QStringLiteral("Map 3 5 2 1")}).exitCode, 0);
    // "Map" has just set the first input of 3:5 to 2:1; this adds 1:1 as the second with AND. The
    // entry becomes [3][5][2][1][1][1][1][1], which differs from the file's only in the last
    // field, 1 for AND against 2 for OR.
    QCOMPARE(f.program.run({QStringLiteral("send"), QStringLiteral("AND 3 5 1 1")}).exitCode, 0);
    QCOMPARE(f.program.run({QStringLiteral("send"), QStringLiteral("Map 3 6 2 2")}).exitCode, 0);

    const JobResult text = f.program.run({QStringLiteral("compare"), approved});
    QCOMPARE(text.exitCode, 1);
    // Outputs 3:4, 4:2 and 9:9 agree and must not be listed. A reported 9:9 would appear here by
    // its address, since the configuration has no number for it.
    QCOMPARE(differingOutputs(text.out), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    // The names come from the configuration: Input 3 is unit 2, channel 1, so [2][1] prints as
    // Camera 3, and [1][1] as Camera 1. The sign between them follows the last field, & for 1 and
    // || for 2.
    QVERIFY2(text.out.contains(QStringLiteral("output 2 \"Cam 2 Tally\" (3:5): device Camera 3 & Camera 1 "
                                              "[3][5][2][1][1][1][1][1], file Camera 3 || Camera 1 "
                                              "[3][5][2][1][1][1][1][2]\n")),
             qPrintable(text.out));
    QVERIFY2(text.out.contains(QStringLiteral("output 3 \"Cam 3 Tally\" (3:6): device Camera 4 "
                                              "[3][6][2][2][1][0][0][0], file no route\n")),
             qPrintable(text.out));
    QVERIFY(text.out.endsWith(QStringLiteral("2 outputs differ from %1\n").arg(approved)));

    const JobResult json = f.program.run({QStringLiteral("compare"), approved, QStringLiteral("--json")});
    QCOMPARE(json.exitCode, 1);
    // Python's json.tool reads the report as a second, independent parser, so the text has to be
    // valid JSON for programs other than Qt.
    QProcess tool;
    tool.start(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("json.tool")});
    tool.write(json.out.toUtf8());
    // json.tool reads its input to the end. Without closing the channel it would go on waiting and
    // waitForFinished would time out.
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);
    const QJsonObject report = QJsonDocument::fromJson(json.out.toUtf8()).object();
    // The default is true, so a report without "agree" fails here instead of passing as false.
    QCOMPARE(report.value(QStringLiteral("agree")).toBool(true), false);
    const QJsonArray differences = report.value(QStringLiteral("differences")).toArray();
    QCOMPARE(differences.size(), 2);
    const QJsonObject second = differences.at(0).toObject();
    QCOMPARE(second.value(QStringLiteral("output")).toInt(), 2);
    QCOMPARE(second.value(QStringLiteral("name")).toString(), QStringLiteral("Cam 2 Tally"));
    QCOMPARE(second.value(QStringLiteral("device")).toObject().value(QStringLiteral("cell")).toString(),
             QStringLiteral("Camera 3 & Camera 1"));
    QCOMPARE(second.value(QStringLiteral("file")).toObject().value(QStringLiteral("route")).toString(),
             QStringLiteral("[3][5][2][1][1][1][1][2]"));
    const QJsonObject third = differences.at(1).toObject();
    QCOMPARE(third.value(QStringLiteral("output")).toInt(), 3);
    // The key has to be present with the JSON value null. A missing key gives an undefined value,
    // for which isNull is false.
    QVERIFY(third.value(QStringLiteral("file")).isNull());
}

// The approved file gives three "Map" commands before its last record: 3:4, 3:5 and 4:2. The "OR"
// for the second input of 3:5 is not counted by the simulator, so the third "Map", belonging to
// record 3, is the first without an answer.
void tst_Jobs::restoreStopsAtARefusedRoute()
{
    // The device answers the first two "Map" lines only.
    StudioJob f(DeviceTable, {QStringLiteral("--only"), QStringLiteral("Map"),
                              QStringLiteral("--silent-after"), QStringLiteral("2")});
    f.harness.port.close();
    const QString approved = f.path(QStringLiteral("approved.vn6"));
    QVERIFY(writeBytes(approved, ApprovedFile));

    const JobResult restore = f.program.run({QStringLiteral("restore"), approved});

    QCOMPARE(restore.exitCode, 1);
    QVERIFY2(restore.err.contains(QStringLiteral("Load Stopped: ")), qPrintable(restore.err));
    QVERIFY2(restore.err.contains(QStringLiteral("record 3 of 4, which the device did not confirm: "
                                                 "[4][2][1][1][1][0][0][0]")),
             qPrintable(restore.err));
    const QStringList lines = f.harness.sim.receivedLines();
    // The unconfirmed command is the last line of all: it is not repeated, record 4 is not sent,
    // and the table is not read back.
    QCOMPARE(lines.last(), QStringLiteral("Map 4 2 1 1\\r\\n"));
    QVERIFY(!lines.contains(QStringLiteral("Comp\\r\\n")));
}

void tst_Jobs::restoreRefusesAFaultyRecord_data()
{
    QTest::addColumn<QByteArray>("record");
    // The expected text counts fields from 1, so the X in [3][5][X]... is field 3 and the one in
    // the next row is field 7. The rows cover a non-number in the first and second input, a short
    // record and a number outside its range.
    QTest::addColumn<QString>("why");
    QTest::newRow("a letter for the input unit")
        << QByteArray("[3][5][X][1][1][0][0][0]")
        << QStringLiteral(R"(field 3 (input unit) is "X", not a whole number)");
    QTest::newRow("a letter for the second input channel")
        << QByteArray("[3][5][1][5][1][2][X][1]")
        << QStringLiteral(R"(field 7 (second input channel) is "X", not a whole number)");
    QTest::newRow("four fields") << QByteArray("[3][5][1][1]") << QStringLiteral("it holds 4 fields, not 8");
    QTest::newRow("mode 9") << QByteArray("[3][5][1][1][1][2][2][9]")
                            << QStringLiteral(
                                   "field 8 (boolean mode) is 9, not 0 (single), 1 (AND) or 2 (OR)");
}

// A record that the route parser would read as another route is refused before the job
// goes online: nothing is sent, and the job fails naming its line.
void tst_Jobs::restoreRefusesAFaultyRecord()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, why);
    StudioJob f(DeviceTable);
    f.harness.port.close();
    const QString approved = f.path(QStringLiteral("approved.vn6"));
    QVERIFY(writeBytes(approved, ApprovedFile.first(52) + record + "\r\n" + ApprovedFile.mid(52)));

    // Both jobs must refuse the file with the same words. The whole of stderr is compared, so an
    // extra message fails the test, and the device is checked after both runs.
    for (const QString &job : {QStringLiteral("restore"), QStringLiteral("compare")}) {
        const JobResult run = f.program.run({job, approved});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err,
                 QStringLiteral("vorn6: File Error: The tally matrix file %1 cannot be read: line 3 is not "
                                "a route string: \"%2\": %3.\n")
                     .arg(approved, QString::fromLatin1(record), why));
    }
    QCOMPARE(f.harness.sim.receivedLines(), QStringList());
    QCOMPARE(f.harness.sim.tableEntries(), routes(DeviceTable));
}

// A load cut halfway would leave the system half-loaded after "Init": a signal during it
// takes effect at its end, before the table is read back.
void tst_Jobs::interruptedRestoreEndsItsLoadAndExits130()
{
    // 100 records at 9600 baud take seconds to send.
    QByteArray file;
    // k = 0 gives [10][1] and k = 99 gives [13][4], a hundred different outputs. The record
    // awaited below, 10:10, is k = 9, the tenth, so ninety are still to be sent when the signal
    // comes.
    for (int k = 0; k < 100; ++k) {
        file += QStringLiteral("[%1][%2][1][1][1][0][0][0]\r\n").arg(10 + k / 32).arg(1 + k % 32).toLatin1();
    }
    StudioJob f(DeviceTable, {QStringLiteral("--baud"), QStringLiteral("9600")});
    f.harness.port.close();
    const QString approved = f.path(QStringLiteral("approved.vn6"));
    QVERIFY(writeBytes(approved, file));

    QProcess job;
    f.program.start(job, {QStringLiteral("restore"), approved});
    QVERIFY(QTest::qWaitFor(
        [&f] { return f.harness.sim.receivedLines().contains(QStringLiteral("Map 10 10 1 1\\r\\n")); },
        20000));
    ::kill(pid_t(job.processId()), SIGINT);
    // Twice the time allowed to the interrupted backup, because here the job sends the rest of the
    // load before it ends.
    QVERIFY(job.waitForFinished(20000));

    QCOMPARE(job.exitStatus(), QProcess::NormalExit);
    QCOMPARE(job.exitCode(), 130);
    // All hundred records are on the device although the signal came at the tenth, and none of the
    // starting table is left.
    QCOMPARE(f.harness.sim.tableEntries(), routes(file));
    QVERIFY(!f.harness.sim.receivedLines().contains(QStringLiteral("Comp\\r\\n")));
}

void tst_Jobs::dryRunPrintsTheLoadAndSendsNothing()
{
    StudioJob f(DeviceTable);
    f.harness.port.close();
    const QString approved = f.path(QStringLiteral("approved.vn6"));
    // A blank line and a route to "Unassigned" among the records.
    QVERIFY(writeBytes(approved, ApprovedFile + "\r\n[4][1][0][0][1][0][0][0]\r\n"));

    // The dry run comes first, while the simulator's list is still empty, so the check that
    // follows also shows that it does not even go online. The real restore then gives the lines to
    // compare its text with.
    const JobResult dry = f.program.run({QStringLiteral("restore"), approved, QStringLiteral("--dry-run")});
    QCOMPARE(dry.exitCode, 0);
    QCOMPARE(f.harness.sim.receivedLines(), QStringList{});

    const JobResult restore = f.program.run({QStringLiteral("restore"), approved});
    QCOMPARE(restore.exitCode, 0);
    const QStringList sent = f.harness.sim.receivedLines();
    // Cuts the real restore down to its load by dropping the lines for going online and everything
    // from "Comp" on. With eight lines in front and "Comp" at index i, that is i - 8 lines
    // starting at index 8.
    const QStringList load =
        sent.mid(OnlineLines.size(), sent.indexOf(QStringLiteral("Comp\\r\\n")) - OnlineLines.size());
    QStringList printed;
    // The dry run ends its lines with a line feed, while the simulator writes the CR LF it
    // received as the visible characters \r\n. Adding those characters brings both lists to one
    // form.
    for (const QString &line : dry.out.split(u'\n', Qt::SkipEmptyParts)) {
        printed.append(line + QLatin1String("\\r\\n"));
    }
    QCOMPARE(printed, load);
    QCOMPARE(load.first(), QStringLiteral("Init\\r\\n"));
    // The second record has [1][1] as its second input and mode 2, so it needs an "OR" after its
    // "Map". The record with input 0:0 becomes "ClrMap", whose two spaces before the channel are
    // part of the command.
    QVERIFY(load.contains(QStringLiteral("OR 3 5 1 1\\r\\n")));
    QVERIFY(load.contains(QStringLiteral("ClrMap 4  1\\r\\n")));
}

// A job names the EnabledUnits entries it skipped in one line on stderr, and does its job
// with the units that remain.
void tst_Jobs::skippedUnitsNamedOnStderr()
{
    StudioJob f(DeviceTable);
    f.harness.port.close();
    QStringList keys = IniKeys;
    // The value mixes a semicolon and spaces as separators. It yields 1, 2, x and 2 again, so one
    // entry is skipped as no number and one as a repeat, and units 1 and 2 remain.
    keys.replaceInStrings(QStringLiteral("EnabledUnits=1,2"), QStringLiteral("EnabledUnits=1;2 x 2"));
    // This replaces the file the fixture wrote, so the section header and the device path have to
    // be given again.
    f.harness.writeIni(
        QStringList{QStringLiteral("[VornSix]"), QStringLiteral("CommDevice=") + f.harness.sim.devicePath()} +
        keys);
    const QString line = QStringLiteral(
        "vorn6: Configuration Warning: Entries of EnabledUnits in the Vorn6.ini file were skipped: - not a "
        "unit number from 1 to 50: \"x\" - listed more than once: \"2\" Units enabled: 1, 2.\n");
    const QString approved = f.path(QStringLiteral("approved.vn6"));
    QVERIFY(writeBytes(approved, ApprovedFile));

    const JobResult dry = f.program.run({QStringLiteral("restore"), approved, QStringLiteral("--dry-run")});
    QCOMPARE(dry.exitCode, 0);
    QVERIFY2(dry.err.startsWith(line) && dry.err.count(QLatin1String("Configuration Warning")) == 1,
             qPrintable(dry.err));
    // Unit 2 is enabled once although it is listed twice, and both units are enabled before the
    // first route is sent.
    QVERIFY(dry.out.startsWith(QLatin1String("Init\nUenable  1\nUenable  2\nMap ")));

    const JobResult backup = f.program.run({QStringLiteral("backup"), f.path(QStringLiteral("b.vn6"))});
    QCOMPARE(backup.exitCode, 0);
    QCOMPARE(backup.err, line);
    QCOMPARE(fileBytes(f.path(QStringLiteral("b.vn6"))), DeviceTable);
}

void tst_Jobs::configProblemNamed_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<bool>("dryRun");
    QTest::addColumn<QString>("line");

    // The u prefix of the first literal extends to the one joined to it, so the suffix makes one
    // QString of both.
    const QString refused =
        u"vorn6: Configuration Error: The Vorn6.ini file lists more than 999 tally outputs "
        "Please correct the file and start again\n"_s;
    QTest::newRow("1000 outputs, --dry-run") << u"outputs"_s << true << refused;
    QTest::newRow("1000 outputs, backup") << u"outputs"_s << false << refused;
    QTest::newRow("a folder, --dry-run") << u"folder"_s << true << u"(a folder, not a file)"_s;
    QTest::newRow("a folder, backup") << u"folder"_s << false << u"(a folder, not a file)"_s;
}

// Every job says why the configuration could not be used, the dry run as well.
void tst_Jobs::configProblemNamed()
{
    QFETCH(QString, problem);
    QFETCH(bool, dryRun);
    QFETCH(QString, line);
    StudioJob f(DeviceTable);
    f.harness.port.close();
    const QString ini = f.path(u"Vorn6.ini"_s);
    if (problem == u"folder"_s) {
        // A folder cannot be created where a file of that name stands, so the fixture's file has
        // to go first.
        QVERIFY(QFile::remove(ini) && QDir().mkpath(ini));
    } else {
        QStringList keys{u"[VornSix]"_s, u"System=Big"_s};
        // One more than the 999 outputs allowed. arg replaces both places marked %1, so k = 7
        // gives "Output 7=Out,1,7".
        for (int k = 1; k <= 1000; ++k) {
            keys.append(u"Output %1=Out,1,%1"_s.arg(k));
        }
        f.harness.writeIni(keys);
    }
    const QString approved = f.path(u"approved.vn6"_s);
    QVERIFY(writeBytes(approved, ApprovedFile));
    const JobResult job = f.program.run(dryRun ? QStringList{u"restore"_s, approved, u"--dry-run"_s}
                                               : QStringList{u"backup"_s, f.path(u"b.vn6"_s)});
    QCOMPARE(job.exitCode, 1);
    QVERIFY2(job.err.contains(line), qPrintable(job.err));
    QCOMPARE(job.out, QString());
    QCOMPARE(f.harness.sim.receivedLines(), QStringList());
}

void tst_Jobs::openFailureNamed_data()
{
    QTest::addColumn<bool>("busy");
    QTest::newRow("a pty another program holds") << true;
    QTest::newRow("a pty this user may not open") << false;
}

// Why the device did not open, in the job's own message: who holds it, or what the
// permissions are.
void tst_Jobs::openFailureNamed()
{
    // A busy device and a forbidden one need different messages, so each branch prepares its own
    // cause and the text expected for it.
    QFETCH(bool, busy);
    StudioJob f(DeviceTable);
    const QString device = f.harness.sim.devicePath();
    QString why;
    if (busy) {
        // The fixture's port holds the pty, with its lock file.
        QVERIFY(f.harness.port.open());
        // The port object lives in this test's process, so the holder to be named is the test
        // program itself with its own process number.
        why = u"%1 is in use by tst_jobs (process %2)"_s.arg(device).arg(QCoreApplication::applicationPid());
    } else {
        f.harness.port.close();
        if (::geteuid() == 0) {
            // root opens anything: the job runs as nobody, which the pty (root's, mode 0620) refuses.
            f.program.asUser = {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s};
            // The job runs under user 65534 but keeps using this runtime folder, so the folder is
            // handed to that user. Otherwise the job could fail there before it came to the
            // device.
            QVERIFY(::chown(QFile::encodeName(f.program.runtimeDir()).constData(), 65534, 65534) == 0);
            // Qt writes permissions as four hexadecimal digits for owner, current user, group and
            // others, so 0x7755 is mode 0755 and 0x6444 is 0644. They let the other user enter the
            // folder and read the configuration, leaving the pty as the one thing refused.
            QVERIFY(QFile::setPermissions(f.harness.dir.path(), QFileDevice::Permissions(0x7755)));
            QVERIFY(QFile::setPermissions(f.path(u"Vorn6.ini"_s), QFileDevice::Permissions(0x6444)));
        } else {
            // An empty set of permissions is mode 0000, which stops even the pty's owner as long
            // as that is not root.
            QVERIFY(QFile::setPermissions(device, QFileDevice::Permissions()));
        }
        why = u"No permission to open %1"_s.arg(device);
    }
    const JobResult job = f.program.run({u"send"_s, u"VER"_s});
    QCOMPARE(job.exitCode, 1);
    // The opening and the end of the message are looked for separately, because further detail may
    // stand between the reason and the closing bracket.
    QVERIFY2(job.err.contains(u"vorn6: the device %1 could not be opened (%2"_s.arg(device, why)) &&
                 job.err.contains(u"); nothing was sent"_s),
             qPrintable(job.err));
    QCOMPARE(f.harness.sim.receivedLines(), QStringList());
}

// From cron: no XDG_RUNTIME_DIR, and nothing on stderr when the job goes well.
void tst_Jobs::quietWithoutRuntimeDir()
{
    StudioJob f(DeviceTable);
    f.harness.port.close();
    f.program.withRuntimeDir = false;
    const JobResult job = f.program.run({u"send"_s, u"GetMap 3  5"_s});
    // Checked before the exit code, so a failing job shows its own message in the test report.
    QCOMPARE(job.err, QString());
    QCOMPARE(job.exitCode, 0);
    QCOMPARE(job.out, u"[3][5][1][2][1][0][0][0]\n"_s);
}

void tst_Jobs::logOntoALinkRefused()
{
    StudioJob f(DeviceTable);
    f.harness.port.close();
    const QString target = f.path(u"owned-by-someone"_s);
    QVERIFY(writeBytes(target, "keep\n"));
    const QString link = f.path(u"traffic.log"_s);
    QVERIFY(QFile::link(target, link));
    const JobResult job = f.program.run({u"--log"_s, link, u"send"_s, u"VER"_s});
    QVERIFY2(
        job.err.contains(u"The traffic log %1 cannot be written: it is a symbolic link (to %2); a log is not "
                         "written through a link"_s.arg(link, target)),
        qPrintable(job.err));
    // Neither the file behind the link nor the link may change: a log written through it would
    // alter these bytes, and a log put in its place would leave a regular file.
    QCOMPARE(fileBytes(target), QByteArray("keep\n"));
    QVERIFY(QFileInfo(link).isSymLink());
}

// On a terminal the answer's escape sequences are shown, not obeyed; piped, they pass as
// they came (sendPrintsTheAnswer).
void tst_Jobs::rawSendToATerminal()
{
    // The version text sets a window title with ESC ] and BEL and clears the screen with ESC [2J.
    // A hexadecimal escape takes in all hex digits that follow it, so the character after \x07
    // must not be one; here it is M.
    StudioJob f(DeviceTable, {u"--version"_s, u"\x1b]0;owned\x07MAIN V9\x1b[2J"_s});
    f.harness.port.close();
    // O_NOCTTY keeps the pty from becoming the controlling terminal of the test. The slave can be
    // opened only after grantpt and unlockpt have succeeded.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
    const QString slave = QString::fromLocal8Bit(::ptsname(master));
    // Kept open until the output has been read, so the raw setting stays in force and the master
    // does not see a hang-up when the job ends.
    const int slaveFd = ::open(QFile::encodeName(slave).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(slaveFd >= 0);
    // Raw mode turns off the terminal's own changes to output, such as a line feed becoming CR LF.
    // What the master reads is then exactly what the job wrote.
    termios raw{};
    QVERIFY(::tcgetattr(slaveFd, &raw) == 0);
    ::cfmakeraw(&raw);
    QVERIFY(::tcsetattr(slaveFd, TCSANOW, &raw) == 0);

    QProcess process;
    // Makes the job's standard output a terminal, the condition for showing control characters as
    // text; a pipe from QProcess would give the other behaviour.
    process.setStandardOutputFile(slave);
    f.program.start(process, {u"send"_s, u"--raw"_s, u"VER"_s});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    QByteArray shown;
    char buffer[4096];
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    // The job has ended, so its output is already waiting. The master is non-blocking, so the read
    // on an empty pty returns -1 and ends the loop instead of waiting for ever.
    for (ssize_t n = 0; (n = ::read(master, buffer, sizeof buffer)) > 0;) {
        shown.append(buffer, n);
    }
    ::close(slaveFd);
    ::close(master);
    // The raw answer is the echoed command, the version and the prompt ".". ESC and BEL appear as
    // \x1B and \x07, while CR LF passes unchanged.
    QCOMPARE(shown, QByteArray("VER\r\n\\x1B]0;owned\\x07MAIN V9\\x1B[2J\r\n."));
}

void tst_Jobs::sendPrintsTheAnswer()
{
    StudioJob f(DeviceTable);
    f.harness.port.close();

    const QString log = f.path(QStringLiteral("traffic.log"));
    const JobResult line =
        f.program.run({QStringLiteral("send"), QStringLiteral("GetMap 3  5"), QStringLiteral("--log"), log});
    QCOMPARE(line.exitCode, 0);
    // The job's exchanges in the traffic log, as the window would write them.
    QVERIFY(fileBytes(log).contains("GetMap 3  5"));
    QVERIFY(fileBytes(log).contains("[3][5][1][2][1][0][0][0]"));
    // Without --raw the echo of the command and the prompt are removed and the device's CR LF
    // becomes one line feed, so a script gets just the route string.
    QCOMPARE(line.out, QStringLiteral("[3][5][1][2][1][0][0][0]\n"));
    f.harness.sim.mark();

    const JobResult raw =
        f.program.run({QStringLiteral("send"), QStringLiteral("--raw"), QStringLiteral("GetMap 3  5")});
    QCOMPARE(raw.exitCode, 0);
    QCOMPARE(raw.out, QStringLiteral("GetMap 3  5\r\n[3][5][1][2][1][0][0][0]\r\n."));
    // One run sends the lines for going online and then the command once, with its two spaces as
    // typed.
    QCOMPARE(f.harness.sim.linesSinceMark(), OnlineLines + QStringList{QStringLiteral("GetMap 3  5\\r\\n")});
}

void tst_Jobs::sendWithoutAnAnswerExits1()
{
    // The device answers everything but "GetMap".
    StudioJob f(DeviceTable,
                {QStringLiteral("--only"), QStringLiteral("GetMap"), QStringLiteral("--silent")});
    f.harness.port.close();

    const JobResult job = f.program.run({QStringLiteral("send"), QStringLiteral("GetMap 3  5")});

    QCOMPARE(job.exitCode, 1);
    // Standard output still gets its line end, with an empty answer before it; the exit code and
    // stderr tell that nothing came.
    QCOMPARE(job.out, QStringLiteral("\n"));
    QVERIFY2(
        job.err.contains(QStringLiteral("send: no complete answer to \"GetMap 3  5\" within the time-out")),
        qPrintable(job.err));
    // Everything after the going online is a single command, so it is not sent again after the
    // time-out.
    QCOMPARE(f.harness.sim.receivedLines().mid(OnlineLines.size()),
             QStringList{QStringLiteral("GetMap 3  5\\r\\n")});
}

// Each row is a command line that has to be refused from its arguments alone. The files named need
// not exist, and the expected text names the argument or option at fault.
void tst_Jobs::usageErrorsExit2_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no file") << QStringList{QStringLiteral("backup")} << QStringLiteral("FILE is missing");
    QTest::newRow("two files") << QStringList{QStringLiteral("compare"), QStringLiteral("a"),
                                              QStringLiteral("b")}
                               << QStringLiteral("takes one FILE");
    QTest::newRow("option of another job")
        << QStringList{QStringLiteral("backup"), QStringLiteral("--json"), QStringLiteral("a.vn6")}
        << QStringLiteral("--json is not an option of backup");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("restore"), QStringLiteral("--fast"),
                                                   QStringLiteral("a.vn6")}
                                    << QStringLiteral("fast");
    QTest::newRow("option without its value")
        << QStringList{QStringLiteral("send"), QStringLiteral("VER"), QStringLiteral("--device")}
        << QStringLiteral("device");
    QTest::newRow("no command") << QStringList{QStringLiteral("send")}
                                << QStringLiteral("COMMAND is missing");
}

void tst_Jobs::usageErrorsExit2()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    StudioJob f(DeviceTable);
    f.harness.port.close();

    const JobResult job = f.program.run(args);

    QCOMPARE(job.exitCode, 2);
    QVERIFY2(job.err.contains(reason), qPrintable(job.err));
    // The usage text follows the reason on stderr. No line reaches the device, so the arguments
    // are checked before it is contacted.
    QVERIFY(job.err.contains(QStringLiteral("backup FILE")));
    QCOMPARE(f.harness.sim.receivedLines(), QStringList{});
}

// The tests click a real button of the window, so main has to create a QApplication, which this
// macro does in a program built with Qt Widgets. The moc output is included because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(tst_Jobs)
#include "tst_jobs.moc"
