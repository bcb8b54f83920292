/*
 * Writes a route as eight bracketed numbers and reads it back, so the order of the fields in the
 * two compose functions must match the order in ParseRouteString.
 */
#include "routing/route_string.h"

#include "common/number_text.h"

#include <array>

namespace {
constexpr qsizetype FieldCount = 8;
constexpr qsizetype FieldWidth = 3;

QString bracketed(std::initializer_list<qint64> numbers)
{
    QString text;
    for (const qint64 n : numbers) {
        text += QLatin1Char('[') + QString::number(n) + QLatin1Char(']');
    }
    return text;
}
} // namespace

RouteFields ParseRouteString(QStringView text)
{
    // Starts as zeros, so fields missing from a short or empty text read as 0.
    std::array<int16_t, FieldCount> f{};
    qsizetype k = 0;
    for (qsizetype i = 0; i < text.size() && k < FieldCount; ++i) {
        if (text[i] == QLatin1Char('[')) {
            // At most three characters after the bracket are looked at: "[12][3]" hands "12]" to
            // LeadingNumber for the first field.
            f[std::size_t(k)] = RoundToInt16(LeadingNumber(text.mid(i + 1).left(FieldWidth)));
            ++k;
        }
    }
    return RouteFields{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
}

QString ComposeSingleRoute(int16_t outUnit, int16_t outChannel, int16_t inUnit, int16_t inChannel)
{
    return bracketed({outUnit, outChannel, inUnit, inChannel, 1, 0, 0, 0});
}

QString ComposeBoolRoute(int16_t outUnit, int16_t outChannel, int16_t inUnit, int16_t inChannel,
                         int16_t boolInUnit, int16_t boolInChannel, int boolMode)
{
    return bracketed({outUnit, outChannel, inUnit, inChannel, 1, boolInUnit, boolInChannel, boolMode});
}

bool RouteUsesInput(QStringView route, int16_t unit, int16_t channel)
{
    const RouteFields f = ParseRouteString(route);
    if (f.inUnit == unit && f.inChannel == channel) {
        return true;
    }
    // The second input counts only in modes 1 and 2; otherwise its fields are ignored.
    return (f.boolMode == 1 || f.boolMode == 2) && f.boolInUnit == unit && f.boolInChannel == channel;
}
