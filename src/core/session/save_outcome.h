#pragma once

#include "core/routing/table_read_outcome.h"

#include <QString>

// How a save of the table to a tally matrix file ended. No file was changed unless saved().
struct SaveOutcome
{
    enum class End : uint8_t
    {
        // A table reading or a load was running.
        Busy,
        // The path cannot be written (reason): nothing was asked or read.
        Refused,
        // The operator kept the file that is there.
        Declined,
        // Online, the device's table was not read whole (read).
        ReadStopped,
        // Offline, the operator did not save a table with routes that are not known.
        UnknownRoutesDeclined,
        // The file could not be written (reason).
        NotWritten,
        Saved,
    };
    End end = End::Saved;
    QString reason;
    // Online: the reading the file was written from.
    TableReadOutcome read;
    // The records written.
    qsizetype records = 0;
    // Online: the device holds more than the 999 entries the file holds.
    bool longerThanFile = false;

    [[nodiscard]] bool saved() const { return end == End::Saved; }
    // Past the questions about the file: the table may have been read again.
    [[nodiscard]] bool reachedTable() const
    {
        return end != End::Busy && end != End::Refused && end != End::Declined;
    }
};
