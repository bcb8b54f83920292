/*
 * Keeps the panel's outline as a fixed table and scales it to the screen's resolution. The
 * window's mask and its painted background both come from ScaledOutline(), so they follow the same
 * edge.
 */
#include "window/app/window_outline.h"

#include "core/common/number_text.h"

#include <array>

namespace {

constexpr int OutlinePoints = 48;

// Neighbouring points are joined in this order, and the last joins the first, so reordering them
// would change the shape.
constexpr std::array<QPoint, OutlinePoints> Outline{{
    {58, 29},   {548, 29},  {549, 30},  {551, 30},  {552, 31},  {553, 31},  {555, 33},  {556, 33},
    {559, 36},  {559, 37},  {561, 39},  {562, 42},  {563, 45},  {563, 552}, {562, 553}, {562, 555},
    {561, 556}, {561, 557}, {559, 559}, {559, 560}, {555, 564}, {554, 564}, {552, 566}, {549, 567},
    {546, 568}, {59, 568},  {58, 567},  {56, 567},  {55, 566},  {54, 566},  {52, 564},  {51, 564},
    {47, 560},  {47, 559},  {45, 557},  {44, 554},  {43, 551},  {43, 44},   {44, 43},   {44, 41},
    {45, 40},   {45, 39},   {47, 37},   {47, 36},   {50, 33},   {51, 33},   {53, 31},   {56, 30},
}};

bool inOutline(int16_t i)
{
    // The index is signed: a negative one must be refused before the cast to size_t makes it huge.
    return i >= 0 && i < OutlinePoints;
}

} // namespace

int16_t OutlinePointX(int16_t i)
{
    return inOutline(i) ? int16_t(Outline[std::size_t(i)].x()) : int16_t(0);
}

int16_t OutlinePointY(int16_t i)
{
    return inOutline(i) ? int16_t(Outline[std::size_t(i)].y()) : int16_t(0);
}

QList<QPoint> ScaledOutline(float scaleX, float scaleY, int16_t offsetX, int16_t offsetY,
                            double twipsPerPixelX, double twipsPerPixelY)
{
    QList<QPoint> points;
    points.reserve(OutlinePoints);
    for (int16_t i = 0; i < OutlinePoints; ++i) {
        // At 120 dpi (12 twips per pixel) x = 58 gives 72.5, rounded to 72. The offset is added
        // unscaled, in screen pixels.
        const double x = OutlinePointX(i) * double(scaleX) * 15.0 / twipsPerPixelX + offsetX;
        const double y = OutlinePointY(i) * double(scaleY) * 15.0 / twipsPerPixelY + offsetY;
        points.append(QPoint(RoundToInt16(x), RoundToInt16(y)));
    }
    return points;
}
