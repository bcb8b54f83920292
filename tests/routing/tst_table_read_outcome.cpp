/*
 * Checks how a cause and a count of entries read become a class of ending and a sentence for the
 * operator. The causes fall into three groups: complete, stopped from the program's side, and cut
 * short because an answer or the line failed. ends() builds an outcome straight from a data row,
 * so no device or window takes part.
 */
#include "core/routing/table_read_outcome.h"

#include <QTest>

using Cause = TableReadOutcome::Cause;
using End = TableReadOutcome::End;

// How each way a reading can end is classed and told; the entry named is the one after
// the last entry read.
class tst_TableReadOutcome : public QObject
{
    Q_OBJECT

private slots:
    void ends_data();
    void ends();
};

void tst_TableReadOutcome::ends_data()
{
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<int>("entries");
    QTest::addColumn<End>("end");
    QTest::addColumn<QString>("summary");

    // The summary column is empty for complete readings because ends() does not ask for a summary
    // then.
    QTest::newRow("end of the table") << Cause::EndOfTable << 3 << End::Complete << QString();
    QTest::newRow("entry 999 read") << Cause::LastSlot << 999 << End::Complete << QString();
    QTest::newRow("Cancel") << Cause::Cancelled << 3 << End::Stopped
                            << QStringLiteral("3 entries were read, then Cancel was pressed");
    // One entry takes "entry was"; the rows with 0 and with 2 or more take "entries were".
    QTest::newRow("offline") << Cause::WentOffline << 1 << End::Stopped
                             << QStringLiteral("1 entry was read, then the program went offline");
    QTest::newRow("ending") << Cause::ProgramEnding << 2 << End::Stopped
                            << QStringLiteral("2 entries were read, then the program was ending");
    QTest::newRow("another reading")
        << Cause::AlreadyReading << 0 << End::Stopped
        << QStringLiteral("0 entries were read, then another reading of the table was running");
    // Four entries read means that number 4 + 1 = 5 was the one being asked for.
    QTest::newRow("silent at entry 5")
        << Cause::Unanswered << 4 << End::CutShort
        << QStringLiteral("4 entries were read, then entry 5 was not answered");
    QTest::newRow("no answer line") << Cause::AnswerIncomplete << 0 << End::CutShort
                                    << QStringLiteral(
                                           "0 entries were read, then the answer to entry 1 was incomplete");
    QTest::newRow("line lost") << Cause::LineLost << 7 << End::CutShort
                               << QStringLiteral("7 entries were read, then the line to the device was lost");
}

void tst_TableReadOutcome::ends()
{
    QFETCH(Cause, cause);
    QFETCH(int, entries);
    QFETCH(End, end);
    QFETCH(QString, summary);

    const TableReadOutcome outcome{cause, entries};
    QCOMPARE(outcome.end(), end);
    // complete() must agree with end() for all causes listed, since the next step relies on it to
    // decide whether there is a summary to compare.
    QCOMPARE(outcome.complete(), end == End::Complete);
    if (!outcome.complete()) {
        QCOMPARE(TableReadSummary(outcome), summary);
    }
}

QTEST_MAIN(tst_TableReadOutcome)
#include "tst_table_read_outcome.moc"
