#pragma once

#include <QString>

#include <cstdint>

// How a whole-table reading ended: complete (the device's end of the table), stopped (by
// the operator or the program), or cut short (an entry without its whole answer, or the
// line lost). Only a complete reading is the device's whole table.
struct TableReadOutcome
{
    enum class Cause : uint8_t
    {
        EndOfTable,       // the entry after the last one answered with output unit 0
        LastSlot,         // entry 999 was read: no table holds more
        Cancelled,        // the operator pressed "Cancel"
        WentOffline,      // the program was taken offline while it read
        ProgramEnding,    // the window was closed or the program is ending
        AlreadyReading,   // another reading was running: this one did not start
        Unanswered,       // an entry drew no answer at all
        AnswerIncomplete, // an entry's answer held no whole answer line
        LineLost,         // the line to the device was lost
    };
    enum class End : uint8_t
    {
        Complete,
        Stopped,
        CutShort,
    };

    Cause cause = Cause::EndOfTable;
    // The entries read and stored, 1..entriesRead.
    int entriesRead = 0;

    [[nodiscard]] End end() const;
    [[nodiscard]] bool complete() const { return end() == End::Complete; }
};

// Why a reading that is not complete ended, in the operator's words: "Cancel was
// pressed", "entry 5 was not answered" ...; "" for a complete one.
[[nodiscard]] QString TableReadStopText(const TableReadOutcome &outcome);

// "4 entries were read, then entry 5 was not answered".
[[nodiscard]] QString TableReadSummary(const TableReadOutcome &outcome);

// The text of the "Table Incomplete" box: the entries read, why the reading ended, what
// the list shows and that Refresh reads the table again.
[[nodiscard]] QString TableIncompleteText(const TableReadOutcome &outcome);

// The text of the "Save Stopped" box of an online save whose reading was not complete.
[[nodiscard]] QString SaveStoppedText(const TableReadOutcome &outcome, const QString &tallyFile);

// The question before an offline save of a table with routes that are not known: how many
// outputs the file leaves out.
[[nodiscard]] QString IncompleteSaveQuestion(int unknownOutputs, const QString &tallyFile);
