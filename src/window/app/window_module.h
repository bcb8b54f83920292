#pragma once

// The entry points of the window module (vorn6-window.so), all that needs Qt Gui: vorn6
// loads it at run time for the window and for export --pdf, so that the jobs and the
// server map no Gui, Widgets or Print Support library.

#include <QtGlobal>

class QByteArray;
class QCoreApplication;
struct CommandLine;
struct RouteSheetPrintout;

extern "C" {

// The window's whole run over the parsed command line; returns the exit status. argc must
// live as long as the run.
Q_DECL_EXPORT int Vorn6RunWindow(const CommandLine *commandLine, int *argc, char **argv);

// The application object of a job that paints the routing sheet: a QGuiApplication on the
// offscreen platform. The caller owns it.
Q_DECL_EXPORT QCoreApplication *Vorn6PaintingApplication(int *argc, char **argv);

// The sheet as a PDF document on the paper of the user's locale.
Q_DECL_EXPORT void Vorn6RouteSheetPdf(const RouteSheetPrintout *sheet, QByteArray *pdf);
}
