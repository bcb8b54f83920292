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
    const int commands = int(ReadablePrefix(cell.fault.table).size()) + 1;
    // Without any answer the window keeps its table and says so.
    const bool unanswered = FirstAnswerMissing(cell.fault);
    if (unanswered) {
        cell.dialogs().answer(MsgAnswer::Ok);
    }
    cell.timed(commands, cell.harness->times.tableSettleMs, [&cell] { cell.w().SyncWithVornSix(); });
    QCOMPARE(!cell.dialogs().shown().isEmpty() && cell.dialogs().shown().last().title == u"Table Not Read",
             unanswered);
    cell.checkReadCopy(true);
    cell.checkStillAnswers();
    cell.checkRouteGoesOut();
    QVERIFY(cell.dialogs().allAnswersUsed());
}

QTEST_MAIN(tst_FaultReading)
#include "tst_fault_reading.moc"
