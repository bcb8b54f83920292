#include "window/app/window_module.h"

#include "core/command_line/command_line.h"
#include "core/platform/clock.h"
#include "core/platform/serial_port.h"
#include "core/platform/single_instance.h"
#include "core/platform/termination_signals.h"
#include "print/painting_application.h"
#include "print/route_sheet_print.h"
#include "window/app/frm_vorn6_main.h"
#include "window/widgets/qt_dialogs.h"

#include <QApplication>
#include <QIcon>
#include <QStandardPaths>
#include <QStyleFactory>

#include <cstdio>

int Vorn6RunWindow(const CommandLine *commandLine, int *argc, char **argv)
{
    // The same lock's place as the jobs', also when started without a desktop session.
    if (const QString problem = EnsureRuntimeDir(); !problem.isEmpty()) {
        std::fprintf(stderr, "vorn6: %s\n", qPrintable(problem));
    }
    QApplication app(*argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorn6"));
    // The desktop entry and the installed icons carry the application id.
    QGuiApplication::setDesktopFileName(QStringLiteral(VORN6_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(VORN6_APP_ID)));
    // The window sets its own button and text colours; Fusion honours them on every desktop.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    SerialPort port;
    QtDialogs dialogs;
    SystemClock clock;
    Platform platform{&port, &dialogs, &clock,
                      ConfigSearchInput::fromEnvironment(QCoreApplication::applicationDirPath(),
                                                         AbsoluteArgumentPath(commandLine->configFile)),
                      DeviceArgument(commandLine->device)};
    platform.dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    platform.trafficLog = AbsoluteArgumentPath(commandLine->trafficLog);
    platform.trafficLogMaxSize = commandLine->trafficLogMaxSize;
    // An end asked for during the start-up (inside a box or the table reading) is kept
    // here: exit() reaches only the loops that already run.
    bool ended = false;
    int endStatus = 0;
    const auto endNow = [&ended, &endStatus](int status) {
        ended = true;
        endStatus = status;
        QCoreApplication::exit(status);
    };
    // One configurator per user: a second start is refused before the line is opened.
    SingleInstance instance;
    if (!instance.claim()) {
        dialogs.messageBox(SecondInstanceBox(instance.holder()));
        return 0;
    }
    frmVorn6Main window(platform);
    dialogs.setParentWindow(&window);
    QObject::connect(&window, &frmVorn6Main::endProgram, &app, [&endNow] { endNow(0); });
    // A kill or a logout ends the program as "X" does, so that the port, its lock file and
    // the single-instance lock are released by the normal end.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &window,
                     [&window, &endNow] { endNow(window.EndOnSignal()); });
    if (!window.StartUp() || ended) {
        return endStatus;
    }
    return QApplication::exec();
}

QCoreApplication *Vorn6PaintingApplication(int *argc, char **argv)
{
    return PaintingApplication(*argc, argv).release();
}

void Vorn6RouteSheetPdf(const RouteSheetPrintout *sheet, QByteArray *pdf)
{
    *pdf = RouteSheetPdf(*sheet, LocalPaperSize());
}
