/*
 * Limits a wanted window position on each axis separately.
 */
#include "window/app/window_placement.h"

#include <QtGlobal>

namespace {

int placeAlong(int availableStart, int availableLength, int outlineStart, int outlineLength, int wanted)
{
    // With the area at 0 and the outline starting at 43 this is -43: the window's unseen margin
    // may leave the screen.
    const int first = availableStart - outlineStart;
    if (outlineLength >= availableLength) {
        return first;
    }
    // Not below first, since the longer outline has already returned.
    const int last = availableStart + availableLength - (outlineStart + outlineLength);
    return qBound(first, wanted, last);
}

} // namespace

QPoint PlaceOnScreen(const QRect &available, const QRect &outline, QPoint wanted)
{
    return {placeAlong(available.x(), available.width(), outline.x(), outline.width(), wanted.x()),
            placeAlong(available.y(), available.height(), outline.y(), outline.height(), wanted.y())};
}
