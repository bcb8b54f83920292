/*
 * Checks the console's command history and the traffic log end to end: commands go through the
 * real window to the simulator, and the results are read back from the command box, the message
 * boxes and the log file. A log is started in one of three ways, by a path given when the window
 * is built, by StartTrafficLog() or by the console's button. Answers to dialogs are queued in
 * h.dialogs before the step that opens the dialog. The history is stored in the user's data, which
 * is why two windows on the same platform share it.
 */
#include "support/window_fixture.h"

#include "core/link/command_history.h"
#include "window/link/frm_verbose.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

// The console's command history and the traffic log, on the real window against the
// simulator.
class tst_ConsoleTools : public QObject
{
    Q_OBJECT

private slots:
    void historyAcrossTwoWindows();
    void historyAtItsBound();
    void logOfStartUpAndARouteChange();
    void logStartedAndStoppedFromTheConsole();
    void logHoldsLateBytes();
    void logThatCannotBeOpened_data();
    void logThatCannotBeOpened();
    void logThatFailsWhileWriting();
};

namespace {

// The number pairs come back in the route command: Output 2 (3,5) fed from Input 1 (1,2) is sent
// as "Map 3 5 1 2".
const QStringList Keys{u"System=S"_s, u"Output 1=Cam 1,3,4"_s, u"Output 2=Cam 2,3,5"_s,
                       u"Input 1=Mic 1,1,2"_s};
// Takes in the blank after the milliseconds, so what remains of a line starts with its direction
// mark, as in "> VER\r\n".
const QRegularExpression Stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "));

// Clears the box first because it keeps its text after a line is sent; otherwise the new line
// would be added to the old one.
void type(frmVerbose &console, const QString &line)
{
    console.txtDirectCommand->clear();
    QTest::keyClicks(console.txtDirectCommand, line);
    QTest::keyClick(console.txtDirectCommand, Qt::Key_Return);
}

QString up(frmVerbose &console)
{
    QTest::keyClick(console.txtDirectCommand, Qt::Key_Up);
    return console.txtDirectCommand->text();
}

QString down(frmVerbose &console)
{
    QTest::keyClick(console.txtDirectCommand, Qt::Key_Down);
    return console.txtDirectCommand->text();
}

// The log's lines without their time stamps, each of which must be there.
QStringList logLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A marker instead of an empty list, so that a failed comparison shows why it failed.
        return {QStringLiteral("<unreadable>")};
    }
    QStringList lines;
    // Every entry ends in a line feed; skipping empty parts avoids an empty last line. CR and LF
    // within the traffic are written as visible characters and do not split an entry.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch stamp = Stamp.match(line);
        // A line without a stamp is kept and marked, so it spoils the comparison instead of
        // passing unnoticed.
        lines.append(stamp.hasMatch() ? line.mid(stamp.capturedLength())
                                      : QStringLiteral("<no time> ") + line);
    }
    return lines;
}

} // namespace

void tst_ConsoleTools::historyAcrossTwoWindows()
{
    WindowFixture h(Keys);
    QVERIFY(h.goOnline());
    h.w().show();
    QTest::mouseClick(h.w().Check2, Qt::LeftButton);
    frmVerbose &console = *h.w().Verbose;
    // The device gets four lines, but a line equal to the one before it is remembered once: the
    // history is VER, BITS 1, GSTAT 1.
    for (const char *line : {"VER", "BITS 1", "BITS 1", "GSTAT 1"}) {
        type(console, QLatin1String(line));
    }
    QTRY_COMPARE(h.sim.linesSinceMark().size(), 4);
    // An unsent draft. Walking up must put it aside, and walking back down past the newest line
    // must return it.
    console.txtDirectCommand->setText(QStringLiteral("Map 3"));

    QCOMPARE(up(console), QStringLiteral("GSTAT 1"));
    QCOMPARE(up(console), QStringLiteral("BITS 1"));
    QCOMPARE(up(console), QStringLiteral("VER"));
    // At the oldest line, Up stays where it is.
    QCOMPARE(up(console), QStringLiteral("VER"));
    QCOMPARE(down(console), QStringLiteral("BITS 1"));
    QCOMPARE(down(console), QStringLiteral("GSTAT 1"));
    QCOMPARE(down(console), QStringLiteral("Map 3"));
    // A line recalled and sent again is the newest.
    QCOMPARE(up(console), QStringLiteral("GSTAT 1"));
    QCOMPARE(up(console), QStringLiteral("BITS 1"));
    // The recalled line is not the newest one, so it is added again: VER, BITS 1, GSTAT 1, BITS 1.
    // The second window must find these four.
    QTest::keyClick(console.txtDirectCommand, Qt::Key_Return);
    QTRY_COMPARE(h.sim.linesSinceMark().size(), 5);
    QCOMPARE(h.sim.linesSinceMark().last(), QStringLiteral("BITS 1\\r\\n"));

    // A second window, as the next run would be: the same lines, kept in the user's data.
    frmVorn6Main second(h.platform());
    frmVerbose other(second);
    QCOMPARE(up(other), QStringLiteral("BITS 1"));
    QCOMPARE(up(other), QStringLiteral("GSTAT 1"));
    QCOMPARE(up(other), QStringLiteral("BITS 1"));
    QCOMPARE(up(other), QStringLiteral("VER"));
    // And what the first window sends now, the second one finds too.
    type(console, QStringLiteral("Uenable 2"));
    // The other window stands on the oldest of its four lines, so three steps down reach the
    // newest and the fourth its empty draft. The line just sent does not turn up on the way: a
    // walk keeps the lines it started with, and only the next Up reads the history anew.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(other.txtDirectCommand, Qt::Key_Down);
    }
    QCOMPARE(other.txtDirectCommand->text(), QString());
    QCOMPARE(up(other), QStringLiteral("Uenable 2"));
    QVERIFY(QFile::exists(h.dir.filePath(QStringLiteral("data/console-history"))));
}

void tst_ConsoleTools::historyAtItsBound()
{
    WindowFixture h(Keys);
    QVERIFY(h.goOnline());
    // Added straight to the history, without sending. With the VER typed below that makes 105
    // lines, of which 100 are kept, so GSTAT 1 to 5 drop out and GSTAT 6 is the oldest.
    for (int i = 1; i <= 104; ++i) {
        h.w().ConsoleHistory().add(QStringLiteral("GSTAT %1").arg(i));
    }
    h.w().show();
    QTest::mouseClick(h.w().Check2, Qt::LeftButton);
    frmVerbose &console = *h.w().Verbose;
    type(console, QStringLiteral("VER"));

    QCOMPARE(h.w().ConsoleHistory().entries().size(), 100);
    QCOMPARE(up(console), QStringLiteral("VER"));
    QString oldest;
    // More steps than there are lines, so the walk surely ends at the oldest.
    for (int i = 0; i < 120; ++i) {
        oldest = up(console);
    }
    QCOMPARE(oldest, QStringLiteral("GSTAT 6"));
}

void tst_ConsoleTools::logOfStartUpAndARouteChange()
{
    WindowFixture h(Keys);
    const QString log = h.dir.filePath(QStringLiteral("traffic.log"));
    // The window is built anew with the log's path, before going online, so that the start-up
    // traffic is in the log as well.
    h.window = std::make_unique<frmVorn6Main>(h.platform({}, {}, log));
    QVERIFY(h.goOnline());
    frmVorn6Main &w = h.w();
    // Row 1 in both lists comes to Output 2 and Input 1; Return then sets the route.
    w.List1->selectRow(1);
    w.list2->selectRow(1);
    QTest::keyClick(w.List1, Qt::Key_Return);

    // The probe, its lone CR making the device answer an empty line first and the answer
    // to its "VER" dropped, late, before the next line; the version query with its empty
    // lines; the route.
    const QString empty = QStringLiteral("< \\r\\n\\r\\n.");
    const QString emptyLine = QStringLiteral("> \\r\\n");
    // ">" marks a line sent, "<" its answer and "<!" bytes that came too late and were dropped
    // before the next line was sent.
    QCOMPARE(logLines(log),
             (QStringList{emptyLine, empty, u"> \\rVER\\r\\n"_s, empty,
                          u"<! VER\\r\\nMAIN V207 VORN SIX\\r\\n."_s, emptyLine, empty, emptyLine, empty,
                          u"> VER\\r\\n"_s, u"< VER\\r\\nMAIN V207 VORN SIX\\r\\n."_s, emptyLine, empty,
                          emptyLine, empty, u"> Map 3 5 1 2\\r\\n"_s, u"< Map 3 5 1 2\\r\\nOK\\r\\n."_s}));
    QCOMPARE(w.TrafficLogFile(), log);
}

// A "." inside the version text ends the answer there; the rest of it arrives all the
// same and is logged, marked as late, when it is dropped before the next command.
void tst_ConsoleTools::logHoldsLateBytes()
{
    WindowFixture h(Keys, {QStringLiteral("--version"), QStringLiteral("MAIN 4.17 fake cpu")});
    const QString log = h.dir.filePath(QStringLiteral("traffic.log"));
    h.window = std::make_unique<frmVorn6Main>(h.platform({}, {}, log));
    QVERIFY(h.goOnline());

    const QStringList lines = logLines(log);
    // The version text "MAIN 4.17 fake cpu" is split at its dot: "MAIN 4." is taken as the answer,
    // and "17 fake cpu\r\n." follows as late bytes.
    const qsizetype answer = lines.indexOf(u"< VER\\r\\nMAIN 4."_s);
    // Above 0, not just found, since the line before it is looked at next.
    QVERIFY2(answer > 0, qPrintable(lines.join(u'\n')));
    QCOMPARE(lines.value(answer - 1), u"> VER\\r\\n"_s);
    QCOMPARE(lines.value(answer + 1), u"<! 17 fake cpu\\r\\n."_s);
    QVERIFY(lines.value(answer + 2).startsWith(u"> "_s));
}

void tst_ConsoleTools::logStartedAndStoppedFromTheConsole()
{
    WindowFixture h(Keys);
    QVERIFY(h.goOnline());
    const QString log = h.dir.filePath(QStringLiteral("console.log"));
    QFile earlier(log);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    // A log from before, to show that starting a log appends to the file and does not empty it.
    earlier.write("2026-01-01 00:00:00.000 > earlier\\r\\n\n");
    earlier.close();
    h.w().show();
    QTest::mouseClick(h.w().Check2, Qt::LeftButton);
    frmVerbose &console = *h.w().Verbose;
    QCOMPARE(console.cmdLogToFile->text(), QStringLiteral("Log to File…"));

    h.dialogs.chooseFile(log);
    QTest::mouseClick(console.cmdLogToFile, Qt::LeftButton);
    QCOMPARE(h.dialogs.fileDialogs().value(0).title, QStringLiteral("Log to File"));
    QCOMPARE(console.cmdLogToFile->text(), QStringLiteral("Stop Log"));
    QCOMPARE(console.lblLogFile->text(), QStringLiteral("Logging to ") + log);
    // The focus must be back in the command box so that typing can go on at once. focusWidget()
    // tells this even if the window is not the active one.
    QCOMPARE(console.focusWidget(), console.txtDirectCommand);
    type(console, QStringLiteral("GSTAT 1"));
    // The log box still shows the latest exchange.
    QVERIFY(console.txtIBuffer->toPlainText().contains(QLatin1String("GSTAT 1")));
    QTest::mouseClick(console.cmdLogToFile, Qt::LeftButton);
    QCOMPARE(console.cmdLogToFile->text(), QStringLiteral("Log to File…"));
    QCOMPARE(console.lblLogFile->text(), QString());
    type(console, QStringLiteral("BITS 1"));

    const QStringList lines = logLines(log);
    // The earlier line and the one exchange made while logging; BITS 1 was sent after the stop and
    // must be absent.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.value(0), QStringLiteral("> earlier\\r\\n"));
    QCOMPARE(lines.value(1), QStringLiteral("> GSTAT 1\\r\\n"));
    QVERIFY2(lines.value(2).startsWith(QLatin1String("< GSTAT 1\\r\\n")), qPrintable(lines.value(2)));
    QVERIFY(h.dialogs.allAnswersUsed());
}

void tst_ConsoleTools::logThatCannotBeOpened_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("fromStartUp");

    // Nobody may create a file in /proc, the superuser neither.
    QTest::newRow("directory that cannot be written") << "/proc/vorn6-traffic.log" << false;
    // The fixture's directory is not known here, so the test turns a path starting with "ini/"
    // into one below Vorn6.ini in that directory.
    QTest::newRow("a file in place of the directory") << "ini/traffic.log" << false;
    QTest::newRow("--log into a directory that cannot be written") << "/proc/vorn6-traffic.log" << true;
}

void tst_ConsoleTools::logThatCannotBeOpened()
{
    QFETCH(QString, path);
    QFETCH(bool, fromStartUp);
    WindowFixture h(Keys);
    if (path.startsWith(QLatin1String("ini/"))) {
        path = h.dir.filePath(QStringLiteral("Vorn6.ini/traffic.log"));
    }
    // Has to be queued first: with a path from start-up, the box already appears while the window
    // is being built.
    h.dialogs.answer(MsgAnswer::Ok);
    if (fromStartUp) {
        h.window = std::make_unique<frmVorn6Main>(h.platform({}, {}, path));
    } else {
        QVERIFY(!h.w().StartTrafficLog(path));
    }
    QCOMPARE(h.dialogs.shown().size(), 1);
    const MessageBoxRequest box = h.dialogs.shown().first();
    QCOMPARE(box.title, QStringLiteral("Traffic Log"));
    QVERIFY2(box.text.startsWith(QStringLiteral("The traffic log %1 cannot be written: ").arg(path)),
             qPrintable(box.text));
    QCOMPARE(h.w().TrafficLogFile(), QString());

    // Nothing else is affected.
    QVERIFY(h.goOnline());
    QCOMPARE(h.w().lblError->text(), QString());
    QVERIFY(h.w().SendCommand(QStringLiteral("GSTAT 1")));
    // Still the one box from the start: later commands must not report the log again.
    QCOMPARE(h.dialogs.shown().size(), 1);
    QVERIFY(!QFile::exists(path));
}

// /dev/full opens and takes no byte: the first exchange finds the log failing.
void tst_ConsoleTools::logThatFailsWhileWriting()
{
    WindowFixture h(Keys);
    QVERIFY(h.goOnline());
    frmVorn6Main &w = h.w();
    w.show();
    QTest::mouseClick(w.Check2, Qt::LeftButton);
    QVERIFY(w.StartTrafficLog(QStringLiteral("/dev/full")));
    QCOMPARE(w.Verbose->cmdLogToFile->text(), QStringLiteral("Stop Log"));
    // One answer only, as the failure must be reported once although several commands follow.
    h.dialogs.answer(MsgAnswer::Ok);

    // A failing log must not make the command fail. After these two the log is off and the button
    // offers to start one again.
    QVERIFY(w.SendCommand(QStringLiteral("GSTAT 1")));
    QVERIFY(w.SendCommand(QStringLiteral("BITS 1")));
    QCOMPARE(w.TrafficLogFile(), QString());
    QCOMPARE(w.Verbose->cmdLogToFile->text(), QStringLiteral("Log to File…"));
    QTRY_COMPARE(h.dialogs.shown().size(), 1);
    QVERIFY2(h.dialogs.shown().first().text.startsWith(
                 QLatin1String("The traffic log /dev/full cannot be written: ")),
             qPrintable(h.dialogs.shown().first().text));
    QVERIFY(w.SendCommand(QStringLiteral("VER")));
    // Gives a second box time to appear; without the wait, the count below could be read too
    // early.
    QTest::qWait(50);
    QCOMPARE(h.dialogs.shown().size(), 1);
    QTRY_COMPARE(h.sim.linesSinceMark(),
                 (QStringList{u"GSTAT 1\\r\\n"_s, u"BITS 1\\r\\n"_s, u"VER\\r\\n"_s}));
}

QTEST_MAIN(tst_ConsoleTools)
#include "tst_console_tools.moc"
