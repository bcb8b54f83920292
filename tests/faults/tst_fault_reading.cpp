#include "fault_matrix.h"

using namespace FaultMatrix;

// The whole-table reading (SyncWithVornSix, as "Refresh" runs it) against a device whose
// answers to "RawMap" misbehave.
class tst_FaultReading : public QObject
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

void tst_FaultReading::cell()
{
    QFETCH(int, fault);
    Cell cell(Faults().at(fault), QStringLiteral("RawMap"), 0, true);
    QVERIFY(cell.harness->goOnline());
    // "Comp", the entries and the end of the table.
    const int commands = 1 + int(ReadablePrefix(cell.fault.table).size()) + 1;
    // A reading that does not end at the device's end of the table says so.
    const bool incomplete = !cell.fault.savesOnline;
    if (incomplete) {
        cell.dialogs().answer(MsgAnswer::Ok);
    }
    cell.timed(commands, cell.harness->times.tableSettleMs, [&cell] { cell.w().SyncWithVornSix(); });
    QCOMPARE(!cell.dialogs().shown().isEmpty() && cell.dialogs().shown().last().title == u"Table Incomplete",
             incomplete);
    cell.checkReadCopy(true);
    cell.checkWholeOrSaysSo(incomplete);
    cell.checkStillAnswers();
    cell.checkRouteGoesOut();
    QVERIFY(cell.dialogs().allAnswersUsed());
}

QTEST_MAIN(tst_FaultReading)
#include "tst_fault_reading.moc"
