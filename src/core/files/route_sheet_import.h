#pragma once

#include "core/files/csv_text.h"
#include "core/routing/table_compare.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// A routing-table sheet read back: the route each row settles, or why rows settle none.

// One row's route for one configured output.
struct SheetRoute
{
    int line = 0;   // where the row begins in the file, from 1
    int output = 0; // the output's number in the configuration
    int16_t outUnit = 0;
    int16_t outChannel = 0;
    QString route; // the route string to load, "" for no route
};

struct SheetProblem
{
    int line = 0; // 0 for the file as a whole
    QString reason;
};

struct SheetImport
{
    QList<SheetRoute> routes;
    QList<SheetProblem> problems; // in line order; any one means nothing is to be loaded
};

// The routes of a sheet in the columns of RouteSheetHeader, found by their header names
// (case and blanks between words aside) in any order; other columns are left alone. A
// row finds its output by its number, its unit and channel, its exact name or its route
// string, and each input the same way (an input's unit and channel need not be
// configured; number 0 or the name "Unassigned" is no input). A row may leave out what
// another of its cells settles; what it gives must agree. The route column says "none",
// "single", "AND", "OR" or "unlisted"; left empty, the inputs or the route string decide.
// Every row that names an unknown or ambiguous output or input, an output given before,
// a bad number or cells that contradict each other is a problem with its line and reason;
// so is a file without any row of an output.
[[nodiscard]] SheetImport ImportRouteSheet(const CsvTable &table, const RoutingLayout &layout);

// "line 4: no output is named "Cam 9"".
[[nodiscard]] QString SheetProblemText(const SheetProblem &problem);

// The problems that keep the sheet from being loaded or written as a tally matrix file:
// its faulty rows and the rows whose route the route commands cannot send as written (an
// unlisted route, whose mode is none of single, AND and OR), in line order.
[[nodiscard]] QList<SheetProblem> SheetLoadProblems(const SheetImport &sheet);

// The records a load of the sheet sends, in row order. A row of no route becomes the
// record of no input for its output, which the route commands send as a clear; a full
// load leaves those out, its "Init" having cleared every route.
[[nodiscard]] QStringList SheetLoadRecords(const SheetImport &sheet, bool fullLoad);

// The sheet's table as an offline Save writes it: the routes, in output order.
[[nodiscard]] QStringList SheetTallyRecords(const SheetImport &sheet);
