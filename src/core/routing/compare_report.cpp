/*
 * Renders the route differences between a device's table and a file, as plain text or as JSON.
 * Both forms walk the same list and show a device side and a file side; an empty route stands for
 * no route, and an output number of 0 or less for an address that is not configured. The text form
 * passes names and routes through TerminalText, while the JSON form keeps them as they are.
 */
#include "core/routing/compare_report.h"

#include "core/platform/terminal_dialogs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString sideText(const QString &route, const QList<NamedAddress> &inputs)
{
    if (route.isEmpty()) {
        return QStringLiteral("no route");
    }
    return TerminalText(RouteCellText(route, inputs)) + u' ' + TerminalText(route);
}

// An empty route becomes null rather than an object with empty fields, so a reader can test for it
// directly.
QJsonValue sideJson(const QString &route, const QList<NamedAddress> &inputs)
{
    if (route.isEmpty()) {
        return QJsonValue::Null;
    }
    return QJsonObject{{QStringLiteral("route"), route},
                       {QStringLiteral("cell"), RouteCellText(route, inputs)}};
}

} // namespace

QString DifferenceLine(const RouteDifference &difference, const QList<NamedAddress> &inputs)
{
    const QString address = QStringLiteral("(%1:%2)").arg(difference.outUnit).arg(difference.outChannel);
    // Name and address go in with a single arg call: put in one after the other, a "%3" inside the
    // name would be taken for the address's place. Output 5 named CAM at unit 1, channel 2 reads:
    // output 5 "CAM" (1:2).
    const QString output = difference.output > 0 ? QStringLiteral("output %1 \"%2\" %3")
                                                       .arg(difference.output)
                                                       .arg(TerminalText(difference.name), address)
                                                 : QStringLiteral("output not configured %1").arg(address);
    return output + QLatin1String(": device ") + sideText(difference.tableRoute, inputs) +
           QLatin1String(", file ") + sideText(difference.fileRoute, inputs);
}

QString CompareReportText(const QList<RouteDifference> &differences, const QList<NamedAddress> &inputs,
                          const QString &file)
{
    QString text;
    for (const RouteDifference &difference : differences) {
        text += DifferenceLine(difference, inputs) + u'\n';
    }
    const QString name = TerminalText(file);
    // The closing line is written in all cases, so an empty list still gives a report. The file
    // name is filled in last, so a "%2" in it is not replaced.
    if (differences.isEmpty()) {
        text += QStringLiteral("the device agrees with %1\n").arg(name);
    } else if (differences.size() == 1) {
        text += QStringLiteral("1 output differs from %1\n").arg(name);
    } else {
        text += QStringLiteral("%1 outputs differ from %2\n").arg(differences.size()).arg(name);
    }
    return text;
}

QByteArray CompareReportJson(const QList<RouteDifference> &differences, const QList<NamedAddress> &inputs,
                             const QString &file)
{
    QJsonArray list;
    for (const RouteDifference &d : differences) {
        const bool configured = d.output > 0;
        // A default QJsonValue is null: an address without a configured output keeps its unit and
        // channel but has null for output and name.
        list.append(QJsonObject{{QStringLiteral("output"), configured ? QJsonValue(d.output) : QJsonValue()},
                                {QStringLiteral("unit"), d.outUnit},
                                {QStringLiteral("channel"), d.outChannel},
                                {QStringLiteral("name"), configured ? QJsonValue(d.name) : QJsonValue()},
                                {QStringLiteral("device"), sideJson(d.tableRoute, inputs)},
                                {QStringLiteral("file"), sideJson(d.fileRoute, inputs)}});
    }
    const QJsonObject report{{QStringLiteral("file"), file},
                             {QStringLiteral("agree"), differences.isEmpty()},
                             {QStringLiteral("differences"), list}};
    return QJsonDocument(report).toJson(QJsonDocument::Indented);
}
