#pragma once

#include "core/platform/clock.h"
#include "core/platform/dialogs.h"
#include "core/platform/serial_port.h"
#include "support/bench_support.h"
#include "window/app/frm_vorn6_main.h"
#include "window/panels/multi_column_list.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace Bench {

// Nobody sits at a benchmark: every box is answered with its default button and told on
// stderr, since a box in a measured path would make the figure meaningless.
class DefaultAnswerDialogs final : public Dialogs
{
public:
    MsgAnswer messageBox(const MessageBoxRequest &request) override
    {
        ++shown;
        note(QStringLiteral("unexpected box: %1 (%2)").arg(request.text, request.title));
        return request.defaultButton;
    }
    QString openFileName(const QString &title, const QString &) override
    {
        ++shown;
        note(QStringLiteral("unexpected file dialog: %1").arg(title));
        return {};
    }
    QString saveFileName(const QString &title, const QString &filter) override
    {
        return openFileName(title, filter);
    }

    int shown = 0;
};

// Counts the paint events of a widget, so that a figure can run until the widget has
// really been drawn, not just until it was asked to be.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }

    // Runs events until a paint after this call has happened, or 5 s have passed.
    bool waitForPaint() { return waitForPaintSince(paints); }

    // The same for a paint counted after `before` (paints as it was when the measured
    // operation began): an operation that runs events itself may have drawn the widget
    // before it returns.
    bool waitForPaintSince(int before)
    {
        const double until = now() + 5.0;
        while (paints == before && now() < until) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return paints != before;
    }

    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

// The real main window offscreen in a program directory of its own with a Vorn6.ini whose
// CommDevice names the given device. Header-only, so that a benchmark links only the
// operations it uses.
class BenchWindow
{
public:
    // dataDir: where the console keeps its history; "" keeps it in memory. boxes: who answers
    // the boxes and file dialogs; nullptr answers each with its default, told on stderr.
    BenchWindow(const QString &devicePath, const QStringList &iniKeys, const QString &dataDir = {},
                Dialogs *boxes = nullptr)
    {
        writeCrLfFile(dir.filePath(QStringLiteral("Vorn6.ini")),
                      QStringList{QStringLiteral("[VornSix]"), QStringLiteral("CommDevice=") + devicePath} +
                          iniKeys);
        port.setAddress(ParseDeviceAddress(devicePath, {}).address);
        Platform platform{&port,
                          boxes != nullptr ? boxes : &dialogs,
                          &clock,
                          ConfigSearchInput{dir.path(), {}, {}, {}, {}},
                          {}};
        platform.dataDir = dataDir;
        window = std::make_unique<frmVorn6Main>(platform);
    }

    frmVorn6Main &w() { return *window; }

    QTemporaryDir dir;
    SerialPort port;
    DefaultAnswerDialogs dialogs;
    SystemClock clock;
    std::unique_ptr<frmVorn6Main> window;
};

} // namespace Bench
