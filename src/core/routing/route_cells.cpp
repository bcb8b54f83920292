/*
 * Puts an output's route into words for its list row, its tool tip and a screen reader, from
 * inputs already looked up and passed in as rows. Each form has its own helper for naming an
 * input, and in all three a first input of row 0 counts as no route. MakeRouteCells fills the
 * cells that OutputRowText then joins with tabs. A route that is not known goes through the
 * separate functions at the end, which take a RouteCertainty instead of inputs. Nothing is kept
 * between calls.
 */
#include "core/routing/route_cells.h"

#include "core/common/number_text.h"

namespace {

QString inputCell(const RouteInput &input)
{
    // Row -1 means that no configured row matched, so the address stands in: unit 1, channel 11
    // gives "1:11", while row 5 gives " 5".
    return input.row == RouteInput::NotConfigured ? InputAddressText(input.unit, input.channel)
                                                  : NumberText(input.row);
}

QString inputWords(const RouteInput &input)
{
    if (input.row == RouteInput::NotConfigured) {
        return InputAddressText(input.unit, input.channel) + QLatin1String(" (not configured)");
    }
    const QString row = u'(' + QString::number(input.row) + u')';
    // An unnamed input shows its bracketed row alone, "(5)", without a leading blank.
    return input.name.isEmpty() ? row : input.name + u' ' + row;
}

QString spokenInput(const RouteInput &input)
{
    if (input.row == RouteInput::NotConfigured) {
        return QStringLiteral("unit %1 channel %2, not configured").arg(input.unit).arg(input.channel);
    }
    return input.name.isEmpty() ? QLatin1String("input ") + QString::number(input.row) : input.name;
}

} // namespace

QString InputAddressText(int unit, int channel)
{
    return QString::number(unit) + u':' + QString::number(channel);
}

RouteCells MakeRouteCells(const RouteInput &first, const RouteInput &second, int booleanMode,
                          const QString &previousSecond)
{
    RouteCells cells;
    // Row 0 empties this cell only; the operator and the second cell still follow the mode below.
    cells.firstInput = first.row == 0 ? QString() : inputCell(first);
    switch (booleanMode) {
    case 0:
        break;
    case 1:
        cells.booleanOperator = QStringLiteral("&");
        cells.secondInput = inputCell(second);
        break;
    case 2:
        cells.booleanOperator = QStringLiteral("||");
        cells.secondInput = inputCell(second);
        break;
    default:
        cells.secondInput = previousSecond;
        break;
    }
    return cells;
}

QString OutputRowText(const QString &name, const RouteCells &cells)
{
    return name + u'\t' + cells.firstInput + u'\t' + cells.booleanOperator + u'\t' + cells.secondInput;
}

QString OutputRowToolTip(const QString &outputName, const RouteInput &first, const RouteInput &second,
                         int booleanMode)
{
    if (first.row == 0) {
        return outputName + QLatin1String("\nNo route");
    }
    QString route = inputWords(first);
    // A mode other than 1 or 2 leaves the second input out here, whereas MakeRouteCells keeps the
    // earlier cell for it.
    if (booleanMode == 1 || booleanMode == 2) {
        route += (booleanMode == 1 ? QLatin1String(" & ") : QLatin1String(" || ")) + inputWords(second);
    }
    return outputName + QLatin1String("\nRoute: ") + route;
}

QString OutputRowSentence(const QString &outputName, const RouteInput &first, const RouteInput &second,
                          int booleanMode)
{
    if (first.row == 0) {
        return outputName + QLatin1String(", no route");
    }
    QString route = spokenInput(first);
    if (booleanMode == 1 || booleanMode == 2) {
        route += (booleanMode == 1 ? QLatin1String(" AND ") : QLatin1String(" OR ")) + spokenInput(second);
    }
    return outputName + QLatin1String(", routed to ") + route;
}

QString InputRowSentence(int inputRow, const QString &inputName)
{
    if (inputRow == 0) {
        return inputName;
    }
    const QString number = QLatin1String("input ") + QString::number(inputRow);
    return inputName.isEmpty() ? number : inputName + QLatin1String(", ") + number;
}

RouteCells UnknownRouteCells()
{
    return {QStringLiteral("?"), QString(), QString()};
}

QString UnknownRouteReason(RouteCertainty certainty)
{
    // Every certainty but NotRead gets the second wording, Known included, so callers have to sort
    // out known routes first.
    return certainty == RouteCertainty::NotRead ? QStringLiteral("not read from the device")
                                                : QStringLiteral("the device did not confirm this route");
}

QString UnknownRouteToolTip(const QString &outputName, RouteCertainty certainty)
{
    return outputName + u'\n' + UnknownRouteReason(certainty);
}

QString UnknownRouteSentence(const QString &outputName, RouteCertainty certainty)
{
    return outputName + QLatin1String(", route not known, ") + UnknownRouteReason(certainty);
}
