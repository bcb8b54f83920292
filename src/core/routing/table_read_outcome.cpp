/*
 * Turns the way a whole-table reading ended into a verdict and into the sentences the operator
 * reads. end() sorts the cause into one of three ends, and TableReadStopText() puts the same cause
 * into words. TableReadSummary() joins those words to the count of entries read, and the two texts
 * about a reading that was not whole wrap that summary. Results come from the arguments alone, so
 * no order of calls is needed.
 */
#include "core/routing/table_read_outcome.h"

namespace {

QString entriesText(int entries)
{
    // Only 1 takes the singular; 0 gives "0 entries were read".
    return entries == 1 ? QStringLiteral("1 entry was read")
                        : QStringLiteral("%1 entries were read").arg(entries);
}

} // namespace

TableReadOutcome::End TableReadOutcome::end() const
{
    // With no default, a compiler can warn when a new cause is not listed here; such a cause would
    // come out as CutShort.
    switch (cause) {
    case Cause::EndOfTable:
    case Cause::LastSlot:
        return End::Complete;
    case Cause::Cancelled:
    case Cause::WentOffline:
    case Cause::ProgramEnding:
    case Cause::AlreadyReading:
        return End::Stopped;
    case Cause::Unanswered:
    case Cause::AnswerIncomplete:
    case Cause::LineLost:
        break;
    }
    return End::CutShort;
}

QString TableReadStopText(const TableReadOutcome &outcome)
{
    // entriesRead counts stored entries, so the reading ended on the next one: 4 read gives entry
    // 5.
    const QString entry = QString::number(outcome.entriesRead + 1);
    switch (outcome.cause) {
    case TableReadOutcome::Cause::EndOfTable:
    case TableReadOutcome::Cause::LastSlot:
        break;
    case TableReadOutcome::Cause::Cancelled:
        return QStringLiteral("Cancel was pressed");
    case TableReadOutcome::Cause::WentOffline:
        return QStringLiteral("the program went offline");
    case TableReadOutcome::Cause::ProgramEnding:
        return QStringLiteral("the program was ending");
    case TableReadOutcome::Cause::AlreadyReading:
        return QStringLiteral("another reading of the table was running");
    case TableReadOutcome::Cause::Unanswered:
        return QStringLiteral("entry %1 was not answered").arg(entry);
    case TableReadOutcome::Cause::AnswerIncomplete:
        return QStringLiteral("the answer to entry %1 was incomplete").arg(entry);
    case TableReadOutcome::Cause::LineLost:
        return QStringLiteral("the line to the device was lost");
    }
    return {};
}

QString TableReadSummary(const TableReadOutcome &outcome)
{
    // Meant for a reading that is not complete: a complete one has no stop text, and the sentence
    // would end after "then".
    return entriesText(outcome.entriesRead) + QLatin1String(", then ") + TableReadStopText(outcome);
}

QString TableIncompleteText(const TableReadOutcome &outcome)
{
    return QStringLiteral("The routing table was not read whole: %1.\n"
                          "Outputs whose routes were not read show \"?\". Refresh reads the table again.")
        .arg(TableReadSummary(outcome));
}

QString SaveStoppedText(const TableReadOutcome &outcome, const QString &tallyFile)
{
    // One arg() call fills both places, so a "%1" within the file name stays as it is.
    return QStringLiteral("The tally matrix was not saved: the device's table was not read whole (%1).\n"
                          "%2 was not written; a file of that name is as it was.\n"
                          "Outputs whose routes were not read show \"?\". Refresh reads the table again.")
        .arg(TableReadSummary(outcome), tallyFile);
}

QString IncompleteSaveQuestion(int unknownOutputs, const QString &tallyFile)
{
    const QString outputs =
        unknownOutputs == 1 ? QStringLiteral("1 output") : QStringLiteral("%1 outputs").arg(unknownOutputs);
    return QStringLiteral("The table is incomplete: the routes of %1 were not read from the device or not "
                          "confirmed by it (marked \"?\"), and %2 will not hold them.\nSave it all the same?")
        .arg(outputs, tallyFile);
}
