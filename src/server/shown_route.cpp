/*
 * Translates a device's route string into what the faces show: a plain route from a configured
 * input keeps its row number, anything else has only words.
 */
#include "server/shown_route.h"

#include "core/routing/route_string.h"
#include "server/route_words.h"

namespace {

RouteInput FoundInput(const QList<NamedAddress> &inputs, int16_t unit, int16_t channel)
{
    // The first match wins, and its index is the row; index 0 is reported in words as no route.
    for (qsizetype row = 0; row < inputs.size(); ++row) {
        if (inputs.at(row).unit == unit && inputs.at(row).channel == channel) {
            return {static_cast<int>(row), unit, channel, inputs.at(row).name};
        }
    }
    return {RouteInput::NotConfigured, unit, channel, {}};
}

} // namespace

ShownRoute ShownRouteOf(const QString &route, RouteCertainty certainty, const QList<NamedAddress> &inputs)
{
    if (certainty != RouteCertainty::Known) {
        return {};
    }
    const RouteFields fields = ParseRouteString(route);
    const RouteInput first = FoundInput(inputs, fields.inUnit, fields.inChannel);
    const bool combined = fields.boolMode == 1 || fields.boolMode == 2;
    const RouteInput second =
        combined ? FoundInput(inputs, fields.boolInUnit, fields.boolInChannel) : RouteInput{};
    const QString words = RouteInWords(first, second, fields.boolMode);
    // Mode 2 with both inputs configured still gives row 0 and words such as "A OR B", because a
    // single row cannot express two inputs.
    if (combined || first.row == RouteInput::NotConfigured) {
        return {ShownRoute::Kind::NotShowable, 0, words};
    }
    return {ShownRoute::Kind::Input, first.row, words};
}
