#include "app/form1.h"
#include "platform/clock.h"
#include "platform/qt_dialogs.h"
#include "platform/serial_port.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorn6"));
    // The window sets its own button and text colours; Fusion honours them on every desktop.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    SerialPort port;
    QtDialogs dialogs;
    SystemClock clock;
    Form1 form1(Platform{&port, &dialogs, &clock, QCoreApplication::applicationDirPath()});
    QObject::connect(&form1, &Form1::mainWindowCreated, &form1, [&dialogs, &app](frmVorn6Main *window) {
        dialogs.setParentWindow(window);
        QObject::connect(window, &frmVorn6Main::endProgram, &app, [] { QCoreApplication::exit(0); });
    });
    if (!form1.Form_Load()) {
        return 0;
    }
    return QApplication::exec();
}
