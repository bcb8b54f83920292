#include "app/frm_vorn6_main.h"
#include "platform/clock.h"
#include "platform/qt_dialogs.h"
#include "platform/serial_port.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The window sets its own button and text colours; Fusion honours them on every desktop.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    SerialPort port;
    QtDialogs dialogs;
    SystemClock clock;
    frmVorn6Main window(Platform{&port, &dialogs, &clock, QCoreApplication::applicationDirPath()});
    dialogs.setParentWindow(&window);
    window.show();
    return QApplication::exec();
}
