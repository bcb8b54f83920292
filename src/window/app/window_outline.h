#pragma once

#include <QList>
#include <QPoint>

#include <cstdint>

// The outline of the main window's rounded panel: 48 points clockwise, in pixels at
// 15 twips per pixel, from the window's top-left corner. An index outside 0..47 gives 0.
[[nodiscard]] int16_t OutlinePointX(int16_t i);
[[nodiscard]] int16_t OutlinePointY(int16_t i);

// The 48 points scaled by the factors and by 15 twips over the screen's twips per pixel,
// then moved by the offsets; each rounded to the nearest pixel, halves to the even one.
[[nodiscard]] QList<QPoint> ScaledOutline(float scaleX, float scaleY, int16_t offsetX, int16_t offsetY,
                                          double twipsPerPixelX, double twipsPerPixelY);
