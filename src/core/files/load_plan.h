#pragma once

#include "core/files/tally_records.h"
#include "core/routing/route_string.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// A full load clears the tally system first and replaces every route; a partial load sends
// the file's routes over the outputs it names and leaves the others as they are.
enum class LoadMode : uint8_t
{
    Full,
    Partial,
};

// One record of a load and the route commands that send it. Each command is its lines in
// order ("Map" alone, or "Res" and "ClrMap" for an input unit of 0 or less); the answer to
// its last line says whether the device took it. A record with a boolean mode other than 0
// has a second command, its AND or OR, sent only when the first was taken.
struct PlannedRecord
{
    QString record;
    RouteFields route;
    QList<QStringList> commands;
};

// What a load sends, built once from the records of a file and the mode: the live load walks
// it and "restore --dry-run" prints its lines.
struct LoadPlan
{
    LoadMode mode = LoadMode::Partial;
    // A full load's lines before its records: "Init", then "Uenable" for each enabled unit.
    QString initLine;
    QStringList unitLines;
    // The records a load takes: the first maxRecords of the file.
    QList<PlannedRecord> records;
    qsizetype recordsInFile = 0;

    [[nodiscard]] bool full() const { return mode == LoadMode::Full; }
    // The command lines (before CR LF) that an online load sends when the device answers
    // every one.
    [[nodiscard]] QStringList lines() const;
};

[[nodiscard]] LoadPlan PlanLoad(const QStringList &records, LoadMode mode, const QList<int16_t> &enabledUnits,
                                qsizetype maxRecords = MaxLoadRecords);
