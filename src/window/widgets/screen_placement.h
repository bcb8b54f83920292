#pragma once

#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

// The screen the pointer is on, or the primary screen when it is on none.
[[nodiscard]] QScreen *PointerScreen();

// The screen that holds most of the widget's window, or the pointer's screen.
[[nodiscard]] QScreen *ScreenOf(const QWidget *window);

// The screen less its panels, in the units of the windows' positions and sizes. At a
// fractional scale the screen's size in those units is rounded up: the last row and
// column are left out, which would lie partly off the screen.
[[nodiscard]] QRect AvailableArea(const QScreen *screen);

// Moves a framed window as near to wanted as keeps it inside the available area of the
// screen (PlaceOnScreen), its top-left corner in view where it is larger.
void MoveIntoScreen(QWidget *window, const QScreen *screen, QPoint wanted);
