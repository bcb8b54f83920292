// The product side of the start-up figure, started by bench_startup: the main window as
// the program builds it (Fusion style, real serial port and dialogs), its configuration of
// 999 outputs and 999 inputs read, shown offline, measured to its first paint.
// With --prepare DIR it only writes that configuration into DIR.
#include "core/platform/clock.h"
#include "core/platform/serial_port.h"
#include "support/bench_support.h"
#include "support/first_paint.h"
#include "window/app/frm_vorn6_main.h"
#include "window/app/shape_lamp.h"
#include "window/panels/multi_column_list.h"
#include "window/widgets/qt_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>

#include <cstdio>

namespace {

// The kinds and numbers of controls, for bare_window to build the same.
void printControls(const frmVorn6Main &window)
{
    std::printf("controls --labels %lld --buttons %lld --checks %lld --edits %lld --lamps %lld",
                static_cast<long long>(window.findChildren<QLabel *>().size()),
                static_cast<long long>(window.findChildren<QPushButton *>().size()),
                static_cast<long long>(window.findChildren<QCheckBox *>().size()),
                static_cast<long long>(window.findChildren<QLineEdit *>().size()),
                static_cast<long long>(window.findChildren<ShapeLamp *>().size()));
    for (const MultiColumnList *list : window.findChildren<MultiColumnList *>()) {
        std::printf(" --list %d,%d", list->rowCount(), list->columnCount());
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    const QStringList args = [&] {
        QStringList list;
        for (int i = 0; i < argc; ++i) {
            list += QString::fromLocal8Bit(argv[i]);
        }
        return list;
    }();
    const qsizetype prepare = args.indexOf(QStringLiteral("--prepare"));
    if (prepare >= 0 && prepare + 1 < args.size()) {
        // Offline: the device named does not exist.
        const QString &dir = args.at(prepare + 1);
        return Bench::writeCrLfFile(QDir(dir).filePath(QStringLiteral("Vorn6.ini")),
                                    QStringList{QStringLiteral("[VornSix]"),
                                                QStringLiteral("CommDevice=") +
                                                    QDir(dir).filePath(QStringLiteral("no-device"))} +
                                        Bench::configKeys(Bench::FullCount, Bench::FullCount))
                   ? 0
                   : 1;
    }
    const qsizetype dirAt = args.indexOf(QStringLiteral("--dir"));
    if (dirAt < 0 || dirAt + 1 >= args.size()) {
        std::fprintf(stderr, "usage: startup_window --prepare DIR | --dir DIR\n");
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    SerialPort port;
    QtDialogs dialogs;
    SystemClock clock;
    frmVorn6Main window(
        Platform{&port, &dialogs, &clock, ConfigSearchInput{args[dirAt + 1], {}, {}, {}, {}}, {}});
    dialogs.setParentWindow(&window);
    if (!window.IniRead()) {
        std::fprintf(stderr, "startup_window: the configuration was not read\n");
        return 1;
    }
    window.List1->selectRow(0);
    window.list2->selectRow(0);
    window.list3->selectRow(0);
    printControls(window);
    new FirstPaint(&window);
    window.show();
    return QApplication::exec();
}
