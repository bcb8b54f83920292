#pragma once

#include "core/command_line/subcommand_line.h"

class QByteArray;
class QCoreApplication;
struct RouteSheetPrintout;

// What a job that writes the routing sheet's PDF borrows from the window module, the only
// place that links Qt Gui: its application object (the caller owns it) and the painting.
struct SheetPainting
{
    QCoreApplication *(*application)(int *argc, char **argv) = nullptr;
    void (*pdf)(const RouteSheetPrintout *sheet, QByteArray *pdf) = nullptr;
};

// True for the one job that paints: export --pdf.
[[nodiscard]] bool PaintsRouteSheet(const SubcommandLine &line);

// Runs a job of the command line over a tally session of its own, on QCoreApplication (no
// window, no display, no platform plugin), so that the device sees the bytes the window
// would send. Called before any application object exists; painting is given when
// PaintsRouteSheet(line). Returns the exit status.
[[nodiscard]] int RunJob(const SubcommandLine &line, const SheetPainting &painting);
