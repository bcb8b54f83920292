#include "server/videohub/videohub_ports.h"

namespace {

// Digits only, and few enough for an int: counts up to 999 and more parse.
std::optional<int> PortNumber(const QString &text)
{
    constexpr qsizetype MostDigits = 6;
    if (text.isEmpty() || text.size() > MostDigits) {
        return std::nullopt;
    }
    // toInt() alone would also take a sign; without one no port is negative, and the range checks
    // need only an upper bound.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    return text.toInt();
}

} // namespace

QString PortRangeText(int count)
{
    return QStringLiteral("(0-%1)").arg(count - 1);
}

QStringList VideohubInputLabels(const QStringList &inputNames)
{
    return QStringList{QStringLiteral("Unassigned")} + inputNames + QStringList{QLatin1String(StandInLabel)};
}

std::optional<int> InputPortOfRoute(const ShownRoute &route, int configuredInputs)
{
    switch (route.kind) {
    case ShownRoute::Kind::Input:
        if (route.inputRow >= 0 && route.inputRow <= configuredInputs) {
            return route.inputRow;
        }
        return StandInPort(configuredInputs);
    case ShownRoute::Kind::NotShowable:
        return StandInPort(configuredInputs);
    case ShownRoute::Kind::Unknown:
        break;
    }
    return std::nullopt;
}

QList<RoutingLine> RoutingLinesOf(const TallyRouter &router, const QList<int> &outputRows)
{
    const auto inputs = static_cast<int>(router.inputNames().size());
    QList<RoutingLine> lines;
    for (const int row : outputRows) {
        // An unknown route gives no line, so the result may be shorter than outputRows, or empty.
        if (const std::optional<int> input = InputPortOfRoute(router.route(row), inputs)) {
            lines.append({PortOfOutputRow(row), *input});
        }
    }
    return lines;
}

std::optional<PortLine> SplitPortLine(const QString &line)
{
    const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
    // SkipEmptyParts drops blanks at the ends as well as between the parts, so those at the ends
    // are tested apart: "3  O" passes, " 3 O" does not.
    if (parts.size() != 2 || line.startsWith(u' ') || line.endsWith(u' ')) {
        return std::nullopt;
    }
    const std::optional<int> port = PortNumber(parts.at(0));
    if (!port) {
        return std::nullopt;
    }
    return PortLine{*port, parts.at(1)};
}

TakeCheck CheckTake(const QStringList &lines, int configuredOutputs, int configuredInputs,
                    const LockTable &locks, ClientId client)
{
    const int inputPorts = VideohubInputCount(configuredInputs);
    TakeCheck check;
    for (const QString &line : lines) {
        const std::optional<PortLine> parts = SplitPortLine(line);
        // The second word must be a number too; a line that did not split gives none and falls
        // into the first refusal.
        const std::optional<int> input = parts ? PortNumber(parts->word) : std::nullopt;
        QString refusal;
        if (!input) {
            refusal = QStringLiteral("not two numbers");
        } else if (parts->port >= configuredOutputs) {
            refusal = QStringLiteral("output %1 out of range %2")
                          .arg(parts->port)
                          .arg(PortRangeText(configuredOutputs));
        } else if (*input >= inputPorts) {
            refusal = QStringLiteral("input %1 out of range %2").arg(*input).arg(PortRangeText(inputPorts));
        } else if (*input == StandInPort(configuredInputs)) {
            refusal = QStringLiteral("input %1 is the read-only stand-in for AND/OR and unlisted routes")
                          .arg(*input);
        } else if (locks.lockedByOther(parts->port, client)) {
            refusal = QStringLiteral("output %1 is locked by another client").arg(parts->port);
        }
        if (!refusal.isEmpty()) {
            // Routes gathered from earlier lines are dropped with the block.
            return {{}, LoggedText(line) + QStringLiteral(": ") + refusal};
        }
        // Only the output is converted, as input ports and input rows share their numbers: "0 2"
        // becomes output row 1 from input row 2. An output named twice stays in twice, in order.
        check.routes.append({OutputRowOfPort(parts->port), *input});
    }
    return check;
}
