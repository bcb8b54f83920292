#include "app/command_line.h"
#include "app/form1.h"
#include "platform/clock.h"
#include "platform/serial_port.h"
#include "platform/termination_signals.h"
#include "widgets/qt_dialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStyleFactory>

namespace {

QString absolutePath(const QString &path)
{
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

} // namespace

int main(int argc, char *argv[])
{
    // Before any GUI object: --help, --version and usage errors need no display.
    const CommandLine commandLine = ParseCommandLine(ArgumentList(argc, argv));
    if (const std::optional<int> status = FinishEarly(commandLine)) {
        return *status;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorn6"));
    // The window sets its own button and text colours; Fusion honours them on every desktop.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    SerialPort port;
    QtDialogs dialogs;
    SystemClock clock;
    Platform platform{&port, &dialogs, &clock,
                      ConfigSearchInput::fromEnvironment(QCoreApplication::applicationDirPath(),
                                                         absolutePath(commandLine.configFile)),
                      absolutePath(commandLine.device)};
    platform.dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    platform.trafficLog = absolutePath(commandLine.trafficLog);
    // An end asked for during the start-up (inside a box or the table reading) is kept
    // here: exit() reaches only the loops that already run.
    bool ended = false;
    const auto endNow = [&ended] {
        ended = true;
        QCoreApplication::exit(0);
    };
    Form1 form1(platform);
    QObject::connect(&form1, &Form1::mainWindowCreated, &form1,
                     [&dialogs, &app, &endNow](frmVorn6Main *window) {
                         dialogs.setParentWindow(window);
                         QObject::connect(window, &frmVorn6Main::endProgram, &app, endNow);
                     });
    // A kill or a logout ends the program as "X" does, so that the port, its lock file and
    // the single-instance lock are released by the normal end.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &form1,
                     [&form1, &endNow] {
                         if (frmVorn6Main *window = form1.mainWindow()) {
                             window->EndOnSignal();
                         } else {
                             endNow();
                         }
                     });
    if (!form1.Form_Load() || ended) {
        return 0;
    }
    return QApplication::exec();
}
