#pragma once

// The device fault matrix: every way the simulator can misbehave (a row of Faults())
// against one operation of the real window (one executable per operation). A cell
// asserts what an operator relies on during a broadcast: the program survives, waits no
// longer than the time-outs of its commands add up to, still answers the keyboard, keeps
// in its copy of the table only what the device answered, and never loses a file.

#include "support/window_fixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <utility>

namespace FaultMatrix {

using namespace Qt::Literals::StringLiterals;

// Cells are grouped so that each ctest test stays well within a minute.
enum class Family
{
    Answers,
    Silence,
    Slow,
    Unfinished
};

// An output's address: unit and channel.
using Output = std::pair<int, int>;

// One entry of a device's table and the output it routes. The output is worked out here
// by hand from the device's rule (the k-th "[" opens field k; at most three characters
// after it hold its number), never with the program's own reader, so that a fault there
// shows. Output unit 0: the entry names no output, the device's end of the table.
struct TableEntry
{
    QString text;
    Output output;
    bool fileRecord = true; // a load takes it from a file: a route string whose fields are read whole
};

inline QStringList Texts(const QList<TableEntry> &table)
{
    QStringList texts;
    for (const TableEntry &entry : table) {
        texts.append(entry.text);
    }
    return texts;
}

struct DeviceFault
{
    const char *tag;
    Family family;
    QStringList simArgs;     // fault options; N in --silent-after/--hangup-after counts faulted lines
    QList<TableEntry> table; // the device's table, or the file that a load reads
    bool commandsTimeOut;    // each faulted command may run to the time-out
    bool tableArrives;       // a reading gets every readable entry of the table
    bool answersProbe;       // at start-up, with every line faulted, the probe still draws an answer
    bool savesOnline;        // the reading ends at the device's own end of the table, so a save writes
    bool stopsLoad;          // a route command of a load draws no whole answer
    bool deviceReturns = false;
    bool lateAnswer = false; // an answer lands after its command gave up
};

// Counts whose line number the operation shifts: the value after these options is
// relative to the lines the faults apply to.
inline bool IsLineCount(const QString &option)
{
    return option == QLatin1String("--silent-after") || option == QLatin1String("--hangup-after");
}

inline QStringList Config()
{
    return {QStringLiteral("System=Fault Bench"), QStringLiteral("CommPort=1"),
            QStringLiteral("EnabledUnits=1,2"),   QStringLiteral("Output 1=Cam 1,1,1"),
            QStringLiteral("Output 2=Cam 2,1,2"), QStringLiteral("Output 3=Cam 3,1,3"),
            QStringLiteral("Output 4=Jib,2,1"),   QStringLiteral("Input 1=PGM 1,1,1"),
            QStringLiteral("Input 2=PGM 2,1,2"),  QStringLiteral("Input 3=PGM 3,1,3"),
            QStringLiteral("Input 4=PVW 1,2,1")};
}

inline QList<TableEntry> HealthyTable()
{
    return {{u"[1][1][1][1][1][0][0][0]"_s, {1, 1}},
            {u"[1][2][1][3][1][2][1][1]"_s, {1, 2}},
            {u"[2][1][1][2][1][0][0][0]"_s, {2, 1}}};
}

// A table as someone edited it by hand: tolerated oddities, markup, a line without any
// field (its output unit reads 0: the end of the table for a reading) and routes after it.
inline QList<TableEntry> HandEditedTable()
{
    return {{u"[1][1][1][2][1][0][0][0]"_s, {1, 1}},
            {u"  [ 1][002][1][3][1][0][0][0]"_s, {1, 2}},
            {u"<b>Cam</b> [1][3][2][1"_s, {1, 3}, false},
            {u"[1234][5][6][7][1][0][0][0][9][9]"_s, {123, 5}, false},
            {u"route to cam 4 fixed by hand"_s, {0, 0}, false},
            {u"[2][1][1][1][1][0][0][0]"_s, {2, 1}}};
}

// More entries than the program's tables hold; the first ones feed configured outputs.
inline QList<TableEntry> OversizedTable()
{
    QList<TableEntry> table = HealthyTable();
    for (int n = 0; table.size() < 1005; ++n) {
        const int unit = 9 + n / 999;
        const int channel = 1 + n % 999;
        table.append({u"[%1][%2][1][1][1][0][0][0]"_s.arg(unit).arg(channel), {unit, channel}});
    }
    return table;
}

inline QList<TableEntry> DuplicatedTable()
{
    return {{u"[1][1][1][1][1][0][0][0]"_s, {1, 1}},
            {u"[1][2][1][2][1][0][0][0]"_s, {1, 2}},
            {u"[1][1][2][1][1][0][0][0]"_s, {1, 1}},
            {u"[1][2][1][3][1][2][1][2]"_s, {1, 2}},
            {u"[1][1][1][4][1][0][0][0]"_s, {1, 1}}};
}

inline const QList<DeviceFault> &Faults()
{
    // tag, family, options, table, commands time out, table arrives, probe answered,
    // online save writes, load stops, device returns, late answer
    static const QList<DeviceFault> faults{
        {"healthy device", Family::Answers, {}, HealthyTable(), false, true, true, true, false},
        {"dot inside the answer",
         Family::Answers,
         {u"--dot-inside"_s},
         HealthyTable(),
         false,
         false,
         true,
         false,
         false},
        {"garbage bytes before the answer",
         Family::Answers,
         {u"--garbage"_s},
         HealthyTable(),
         false,
         true,
         true,
         true,
         false},
        {"hand-edited junk lines", Family::Answers, {}, HandEditedTable(), false, true, true, true, false},
        {"more than 999 entries", Family::Answers, {}, OversizedTable(), false, true, true, true, false},
        {"duplicate entries", Family::Answers, {}, DuplicatedTable(), false, true, true, true, false},
        {"silent", Family::Silence, {u"--silent"_s}, HealthyTable(), true, false, false, false, true},
        {"silent after one line",
         Family::Silence,
         {u"--silent-after"_s, u"1"_s},
         HealthyTable(),
         true,
         false,
         true,
         false,
         true},
        {"hang-up mid-answer",
         Family::Silence,
         {u"--hangup-after"_s, u"2"_s},
         HealthyTable(),
         true,
         false,
         true,
         false,
         true},
        // Back before the next command, which opens it again and carries on.
        {"hang-up, then the device returns",
         Family::Silence,
         {u"--hangup-after"_s, u"2"_s, u"--return-after"_s, u"0"_s},
         HealthyTable(),
         true,
         false,
         true,
         false,
         true,
         true},
        // The slow answers are timed against the program's own time-out (Cell gives the slow
        // rows WindowWaitTimes): a second on either side of it outlasts a loaded machine's
        // delay in running the simulator, which the 250 ms of the short time-out did not.
        {"answer half-way to the time-out",
         Family::Slow,
         {u"--delay"_s, QString::number(WindowWaitTimes().answerTimeoutMs / 2)},
         HealthyTable(),
         true,
         true,
         true,
         true,
         false},
        {"answer 1 s after the time-out",
         Family::Slow,
         {u"--delay"_s, QString::number(WindowWaitTimes().answerTimeoutMs + 1000)},
         HealthyTable(),
         true,
         false,
         true,
         false,
         true,
         false,
         true},
        // Each answer line is whole up to its CR; only route commands need the ".".
        {"partial answer without the dot",
         Family::Unfinished,
         {u"--partial"_s},
         HealthyTable(),
         true,
         true,
         true,
         true,
         true},
        {"1 MB answer without the dot",
         Family::Unfinished,
         {u"--flood"_s, u"1048576"_s},
         HealthyTable(),
         true,
         false,
         true,
         false,
         true},
    };
    return faults;
}

inline void AddRows(Family family)
{
    QTest::addColumn<int>("fault");
    for (qsizetype i = 0; i < Faults().size(); ++i) {
        if (Faults().at(i).family == family) {
            QTest::newRow(Faults().at(i).tag) << int(i);
        }
    }
}

// The entries a reading of this table can deliver: up to the first one that names no
// output (the device's end of the table), at most 999.
inline QList<TableEntry> ReadablePrefix(const QList<TableEntry> &table)
{
    QList<TableEntry> prefix;
    for (const TableEntry &entry : table) {
        if (prefix.size() == 999 || entry.output.first == 0) {
            break;
        }
        prefix.append(entry);
    }
    return prefix;
}

// The text of the last of these entries that routes the output, "" when none does.
inline QString LastRouteOf(const QList<TableEntry> &entries, const Output &output)
{
    QString last;
    for (const TableEntry &entry : entries) {
        if (entry.output == output) {
            last = entry.text;
        }
    }
    return last;
}

// A tally file holding these lines, each followed by CR LF; written here, not with the
// program's own writer, so that a fault in that shows.
inline QByteArray FileBytesOf(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toLatin1() + "\r\n";
    }
    return bytes;
}

// One cell: the window on its own simulator, the device's table written for it.
class Cell
{
public:
    // onlyPrefix: the lines the faults apply to ("" every line); linesBefore: lines the
    // operation sends before its first faulted one, added to line counts.
    Cell(const DeviceFault &deviceFault, const QString &onlyPrefix, int linesBefore, bool deviceHoldsTable)
        : fault(deviceFault)
    {
        QStringList args;
        for (qsizetype i = 0; i < fault.simArgs.size(); ++i) {
            args.append(fault.simArgs.at(i));
            if (IsLineCount(fault.simArgs.at(i)) && i + 1 < fault.simArgs.size()) {
                args.append(QString::number(fault.simArgs.at(i + 1).toInt() + linesBefore));
                ++i;
            }
        }
        if (!onlyPrefix.isEmpty() && !fault.simArgs.isEmpty()) {
            args += {QStringLiteral("--only"), onlyPrefix};
        }
        if (deviceHoldsTable) {
            args += {QStringLiteral("--table"), writeFile(QStringLiteral("device.vn6"), Texts(fault.table))};
        }
        if (fault.deviceReturns || fault.simArgs.contains(QStringLiteral("--hangup-after"))) {
            // A fixed path, so that the port opens the device again when it comes back, and
            // never a freed pty that another program has been given.
            args += {QStringLiteral("--link"), files.filePath(QStringLiteral("vorn6-link"))};
        }
        // The short time-out only where no answer that the cell checks has to arrive within
        // it: on a loaded machine the simulator may take longer than that to answer at all.
        // The slow rows' delays are set around the program's own.
        const bool answersChecked = fault.tableArrives || fault.family == Family::Slow;
        const WaitTimes times = fault.commandsTimeOut && !answersChecked ? ShortWaitTimes : WindowWaitTimes();
        harness = std::make_unique<WindowFixture>(Config(), args, times);
    }

    QString writeFile(const QString &name, const QStringList &records) const
    {
        QString path = files.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(FileBytesOf(records));
        }
        return path;
    }

    frmVorn6Main &w() { return harness->w(); }
    ScriptedDialogs &dialogs() { return harness->dialogs; }
    SimProcess &sim() { return harness->sim; }

    // Runs the operation and checks that it ended within what its commands' time-outs
    // add up to: each command that can time out its time-out and 50 ms, every other one a
    // generous 50 ms, the fixed pauses, and 3 s for a loaded machine.
    template <typename Operation> void timed(int commands, int pausesMs, Operation operation)
    {
        QElapsedTimer timer;
        timer.start();
        operation();
        const qint64 elapsed = timer.elapsed();
        const qint64 perCommand = fault.commandsTimeOut ? harness->times.answerTimeoutMs + 50 : 50;
        const qint64 bound = pausesMs + qint64(commands) * perCommand + 3000;
        QVERIFY2(elapsed <= bound, qPrintable(QStringLiteral("%1 ms for at most %2 commands (bound %3 ms)")
                                                  .arg(elapsed)
                                                  .arg(commands)
                                                  .arg(bound)));
    }

    // The program's copy of the table after a reading: RawMaps holds the device's entries
    // (as the device holds them now, after a "Comp") in order as far as they were answered,
    // and every output shows the route of the last entry read for it, nothing else.
    void checkReadCopy(bool online)
    {
        QList<TableEntry> device;
        for (const QString &text : sim().tableEntries()) {
            const auto known = std::find_if(fault.table.cbegin(), fault.table.cend(),
                                            [&text](const TableEntry &entry) { return entry.text == text; });
            QVERIFY2(known != fault.table.cend(),
                     qPrintable(u"not an entry of the fault's table: "_s + text));
            device.append(*known);
        }
        const QList<TableEntry> readable = ReadablePrefix(device);
        const int read = w().MapStrings;
        QVERIFY2(read >= 0 && read <= readable.size(), qPrintable(QString::number(read)));
        if (fault.tableArrives && online) {
            QCOMPARE(read, int(readable.size()));
        }
        for (int n = 1; n <= read; ++n) {
            QCOMPARE(w().RawMaps.value(n), readable.at(n - 1).text);
        }
        const QList<TableEntry> entries = readable.mid(0, read);
        checkLocalMaps([&entries](const Output &output) { return LastRouteOf(entries, output); });
    }

    // A table is whole or the window says so: without the box every output's route is
    // known; with it, an output whose route is not known shows "?".
    void checkWholeOrSaysSo(bool told)
    {
        for (int k = 1; k <= w().OutputCount; ++k) {
            if (!told) {
                QCOMPARE(w().RouteCertainties.value(k), RouteCertainty::Known);
            } else if (w().RouteCertainties.value(k) != RouteCertainty::Known) {
                QCOMPARE(w().List1->rowText(k - 1).section(u'\t', 1, 1), u"?"_s);
            }
        }
    }

    // Every configured output's LocalMaps is the text expected for it ("" for none).
    template <typename Expected> void checkLocalMaps(Expected expected)
    {
        for (int k = 1; k <= w().OutputCount; ++k) {
            const Output output{w().OutUnits.value(k), w().OutChannels.value(k)};
            QCOMPARE(w().LocalMaps.value(k), expected(output));
        }
    }

    // The window is back in its normal state and answers the keyboard: no download runs,
    // the editing controls are enabled, and Down moves the output list's selection.
    void checkStillAnswers()
    {
        QVERIFY(!w().DownloadActive);
        QVERIFY(w().cmdCancelDownload->isHidden());
        QVERIFY(w().cmdMapIt->isEnabled());
        QVERIFY(w().list2->isEnabled());
        w().List1->selectRow(0);
        QTest::keyClick(w().List1, Qt::Key_Down);
        QCOMPARE(w().List1->selectedRow(), 1);
    }

    // After a fault the operator routes input 2 to output 2 with Right and Enter in the
    // output list: the device receives the route once it is there to hear it. A device
    // that came back is reached with no extra click while the window is online.
    void checkRouteGoesOut()
    {
        if (fault.lateAnswer) {
            // The late answer has landed: the next command's flush is what discards it.
            QTRY_VERIFY(harness->port.bytesWaiting() > 0);
        }
        if (fault.deviceReturns) {
            QVERIFY(!sim().waitForNewDevice(5000).isEmpty());
            if (!w().Online) {
                dialogs().answer(MsgAnswer::Ok);
                w().cmdOnline_Click();
                QVERIFY(w().Online);
            }
        }
        if (!w().Online || !sim().isRunning() || (isHangUp() && !fault.deviceReturns)) {
            return;
        }
        sim().mark();
        w().List1->selectRow(1);
        w().list2->selectRow(1);
        QTest::keyClick(w().List1, Qt::Key_Right);
        QTest::keyClick(w().List1, Qt::Key_Return);
        QTRY_VERIFY(sim().linesSinceMark().contains(QStringLiteral("Map 1 2 1 2\\r\\n")));
        QCOMPARE(w().List1->selectedRow(), 2);
    }

    [[nodiscard]] bool isHangUp() const { return fault.simArgs.contains(QStringLiteral("--hangup-after")); }

    const DeviceFault &fault;
    QTemporaryDir files;
    std::unique_ptr<WindowFixture> harness;
};

} // namespace FaultMatrix
