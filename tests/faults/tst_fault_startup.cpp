#include "fault_matrix.h"

using namespace FaultMatrix;

// The main window's load sequence (configuration, port, probe, version, whole-table
// reading) against a device that misbehaves on every line from the first one.
class tst_FaultStartup : public QObject
{
    Q_OBJECT

private slots:
    void answers_data() { AddRows(Family::Answers); }
    void answers() { cell(); }
    void silence_data() { AddRows(Family::Silence); }
    void silence() { cell(); }
    void slow_data() { AddRows(Family::Slow); }
    void slow() { cell(); }
    void unfinished_data() { AddRows(Family::Unfinished); }
    void unfinished() { cell(); }

private:
    void cell();
};

// Lines of the probe and the version query before the table reading's "Comp": "", CR,
// "VER", "", "", "VER" and the two "" that flush the rest of the version.
constexpr int ProbeLines = 8;

void tst_FaultStartup::cell()
{
    QFETCH(int, fault);
    const DeviceFault &f = Faults().at(fault);
    // An answer that lands after its command gave up is taken by the next command on a
    // device this late on every line; the reading alone shows what such a device does.
    const bool everyLine = !f.lateAnswer;
    Cell cell(f, everyLine ? QString() : QStringLiteral("RawMap"), everyLine ? ProbeLines : 0, true);
    if (!f.answersProbe) {
        cell.dialogs().answer(MsgAnswer::No);
        cell.dialogs().answer(MsgAnswer::Ok);
    }
    // Online, a reading that does not end at the device's end of the table says so.
    const bool tableIncomplete = f.answersProbe && !f.savesOnline;
    if (tableIncomplete) {
        cell.dialogs().answer(MsgAnswer::Ok);
    }
    const int commands = ProbeLines + 1 + int(ReadablePrefix(f.table).size()) + 1;
    // The probe's 100 ms pause and the pause before the table read.
    cell.timed(commands, 100 + cell.harness->times.tableSettleMs, [&cell] { QVERIFY(cell.w().StartUp()); });
    QCOMPARE(cell.w().Online, f.answersProbe);
    if (!f.answersProbe) {
        QCOMPARE(cell.dialogs().shown().size(), 2);
        QCOMPARE(cell.dialogs().shown().at(0).title, QStringLiteral("Communication Error"));
        QCOMPARE(cell.dialogs().shown().at(1).text, QStringLiteral("Going To Offline Mode"));
        QCOMPARE(cell.w().lblError->text(), QString());
    } else if (tableIncomplete) {
        QCOMPARE(cell.dialogs().shown().size(), 1);
        QCOMPARE(cell.dialogs().shown().at(0).title, QStringLiteral("Table Incomplete"));
    } else {
        QVERIFY(cell.dialogs().shown().isEmpty());
    }
    cell.checkReadCopy(f.answersProbe);
    cell.checkWholeOrSaysSo(tableIncomplete);
    cell.checkStillAnswers();
    cell.checkRouteGoesOut();
    QVERIFY(cell.dialogs().allAnswersUsed());
}

QTEST_MAIN(tst_FaultStartup)
#include "tst_fault_startup.moc"
