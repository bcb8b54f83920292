/*
 * Finds a screen for a window or the pointer and moves windows within its usable area;
 * PlaceOnScreen() works out the spot from the area, the window's size and the wanted point.
 */
#include "window/widgets/screen_placement.h"

#include "window/app/window_placement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

QScreen *PointerScreen()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

QScreen *ScreenOf(const QWidget *window)
{
    QScreen *screen = QGuiApplication::screenAt(window->geometry().center());
    return screen != nullptr ? screen : PointerScreen();
}

QRect AvailableArea(const QScreen *screen)
{
    QRect available = screen->availableGeometry();
    const qreal ratio = screen->devicePixelRatio();
    if (ratio != std::floor(ratio)) {
        // 1366 pixels at a scale of 1.25 are 1092.8 units, counted as 1093; 1092 lie wholly on the
        // screen.
        available.adjust(0, 0, -1, -1);
    }
    return available;
}

void MoveIntoScreen(QWidget *window, const QScreen *screen, QPoint wanted)
{
    if (screen == nullptr) {
        return;
    }
    window->move(PlaceOnScreen(AvailableArea(screen), QRect(QPoint(0, 0), window->size()), wanted));
}
