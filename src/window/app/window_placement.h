#pragma once

#include <QPoint>
#include <QRect>

// Where a window goes on a screen. outline is what the operator sees of the window (its
// shaped panel, or its frame), relative to the window's position; wanted is the position
// its caller would give it. Along each axis the outline is kept inside available (the
// screen less its panels) when it fits there; where it is longer, its top or left edge
// stands at the available area's, so that the top-left corner is in view.
[[nodiscard]] QPoint PlaceOnScreen(const QRect &available, const QRect &outline, QPoint wanted);
