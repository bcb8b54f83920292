#pragma once

#include "core/common/work_stop.h"
#include "core/files/load_plan.h"

#include <QString>

// How a load of a tally matrix file ended. Nothing was sent and no route changed unless it
// started(): then the table (and, online, the device) holds the records loaded.
struct LoadOutcome
{
    enum class End : uint8_t
    {
        // A table reading or another load was running.
        Busy,
        // The file could not be read (reason).
        NotRead,
        // Online, the operator kept the system as it is rather than let a full load clear it.
        Declined,
        // "Init" drew no answer: the system's table is as it was.
        InitUnanswered,
        // The system's routes were cleared and enabling its units stopped (units); no record
        // was loaded.
        UnitsStopped,
        // A record was not taken, or the load was cancelled or ended (records).
        Stopped,
        // Every record a load takes was loaded, and the file holds more.
        Incomplete,
        // Every record of the file was loaded.
        Done,
    };
    End end = End::Done;
    QString file;
    // Load Differences: the file's routes of the outputs that differ (recordsInFile of them).
    bool differences = false;
    LoadMode mode = LoadMode::Partial;
    QString reason;
    // A full online load: the units enabled again after "Init", and why that stopped.
    WorkRun units;
    // The records loaded, and why the load stopped; records.done is also the index of the
    // record it stopped at.
    WorkRun records;
    qsizetype recordsInFile = 0;

    [[nodiscard]] bool started() const
    {
        return end == End::UnitsStopped || end == End::Stopped || end == End::Incomplete || end == End::Done;
    }
    [[nodiscard]] bool stopped() const { return end == End::UnitsStopped || end == End::Stopped; }
};
