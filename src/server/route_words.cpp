/*
 * Puts one or two inputs and the mode joining them into a single text, naming an input by its
 * address or row number when it has no usable name.
 */
#include "server/route_words.h"

#include "core/common/shown_name.h"

namespace {

QString InputInWords(const RouteInput &input)
{
    if (input.row == RouteInput::NotConfigured) {
        return InputAddressText(input.unit, input.channel) + QLatin1String(" (not configured)");
    }
    const QString name = ShownName(input.name);
    return name.trimmed().isEmpty() ? QStringLiteral("input %1").arg(input.row) : name;
}

} // namespace

QString RouteInWords(const RouteInput &first, const RouteInput &second, int booleanMode)
{
    if (first.row == 0) {
        return QStringLiteral("No route");
    }
    QString words = InputInWords(first);
    // In any other mode the second input is not read, so a caller may pass an empty one.
    if (booleanMode == 1 || booleanMode == 2) {
        words += (booleanMode == 1 ? QLatin1String(" AND ") : QLatin1String(" OR ")) + InputInWords(second);
    }
    return words;
}
