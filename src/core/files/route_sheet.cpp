/*
 * Lays out the route strings of the configured outputs as spreadsheet rows or as lines for print,
 * and splits the printed rows into pages. RouteKindWord sorts each route string into a kind, and
 * both the sheet cells and the wording for people follow from that word. Outputs are walked in
 * configuration order and matched to their route strings by position. PageStarts works on row
 * heights alone and knows nothing of routes.
 */
#include "core/files/route_sheet.h"

#include "core/routing/route_cells.h"
#include "core/routing/route_string.h"

#include <algorithm>

namespace {

// The first configured input row (from 1) at the address, or 0 when there is none.
int inputRow(const QList<NamedAddress> &inputs, int16_t unit, int16_t channel)
{
    // Entry 0 is the "Unassigned" input, so it is skipped and 0 is free to mean "not found". When
    // inputs share an address, the lowest row wins.
    for (qsizetype n = 1; n < inputs.size(); ++n) {
        if (inputs.at(n).unit == unit && inputs.at(n).channel == channel) {
            return int(n);
        }
    }
    return 0;
}

// Fills four neighbouring cells from numberColumn on: number, name, unit, channel. Both input
// groups of SheetColumn must keep that order.
void putInput(QStringList &row, int numberColumn, const QList<NamedAddress> &inputs, int16_t unit,
              int16_t channel)
{
    const int n = inputRow(inputs, unit, channel);
    if (n > 0) {
        row[numberColumn] = QString::number(n);
        row[numberColumn + 1] = inputs.at(n).name;
    }
    row[numberColumn + 2] = QString::number(unit);
    row[numberColumn + 3] = QString::number(channel);
}

QString inputInWords(const QList<NamedAddress> &inputs, int16_t unit, int16_t channel)
{
    const int n = inputRow(inputs, unit, channel);
    if (n == 0 || inputs.at(n).name.isEmpty()) {
        return QLatin1String("input ") + InputAddressText(unit, channel);
    }
    return inputs.at(n).name;
}

} // namespace

// The order must match SheetColumn, because the import finds a column's name by its enum value.
// The list is built on the first call and lives on, so the reference stays valid.
const QStringList &RouteSheetHeader()
{
    static const QStringList Header{QStringLiteral("Output Number"),
                                    QStringLiteral("Output Name"),
                                    QStringLiteral("Output Unit"),
                                    QStringLiteral("Output Channel"),
                                    QStringLiteral("Route"),
                                    QStringLiteral("Input Number"),
                                    QStringLiteral("Input Name"),
                                    QStringLiteral("Input Unit"),
                                    QStringLiteral("Input Channel"),
                                    QStringLiteral("Second Input Number"),
                                    QStringLiteral("Second Input Name"),
                                    QStringLiteral("Second Input Unit"),
                                    QStringLiteral("Second Input Channel"),
                                    QStringLiteral("Route String")};
    return Header;
}

QString RouteKindWord(const QString &route)
{
    // The input unit is tested before the mode, so a route from unit 0 is "none" even with a
    // boolean mode of 1. Callers and the import compare these words literally; a changed spelling
    // must be changed there too.
    const RouteFields f = ParseRouteString(route);
    if (route.isEmpty() || f.inUnit <= 0) {
        return QStringLiteral("none");
    }
    switch (f.boolMode) {
    case 0:
        return QStringLiteral("single");
    case 1:
        return QStringLiteral("AND");
    case 2:
        return QStringLiteral("OR");
    default:
        return QStringLiteral("unlisted");
    }
}

QList<QStringList> RouteSheetRows(const QStringList &outputRoutes, const RoutingLayout &layout)
{
    QList<QStringList> rows{RouteSheetHeader()};
    for (qsizetype k = 1; k <= layout.outputs.size(); ++k) {
        const NamedAddress &output = layout.outputs.at(k - 1);
        // value() gives "" past the end of the list, so a short outputRoutes yields "none" rows
        // instead of an index error.
        const QString route = outputRoutes.value(k - 1);
        // Starts with all 14 cells empty; the cells not set below stay blank in the sheet.
        QStringList row(SheetColumnCount);
        row[OutputNumberColumn] = QString::number(k);
        row[OutputNameColumn] = output.name;
        row[OutputUnitColumn] = QString::number(output.unit);
        row[OutputChannelColumn] = QString::number(output.channel);
        const QString kind = RouteKindWord(route);
        row[RouteKindColumn] = kind;
        if (kind != QLatin1String("none")) {
            const RouteFields f = ParseRouteString(route);
            putInput(row, InputNumberColumn, layout.inputs, f.inUnit, f.inChannel);
            // An unlisted route shows its second input too, as long as that input's unit is above
            // 0.
            if (f.boolMode != 0 && f.boolInUnit > 0) {
                putInput(row, SecondNumberColumn, layout.inputs, f.boolInUnit, f.boolInChannel);
            }
            row[RouteStringColumn] = route;
        }
        rows.append(row);
    }
    return rows;
}

QString RouteInWords(const QString &route, const QList<NamedAddress> &inputs)
{
    const QString kind = RouteKindWord(route);
    if (kind == QLatin1String("none")) {
        return QStringLiteral("no route");
    }
    if (kind == QLatin1String("unlisted")) {
        return QLatin1String("unlisted route ") + route;
    }
    const RouteFields f = ParseRouteString(route);
    QString words = inputInWords(inputs, f.inUnit, f.inChannel);
    if (kind != QLatin1String("single")) {
        // The kind word itself, "AND" or "OR", joins the two inputs.
        words += u' ' + kind + u' ' + inputInWords(inputs, f.boolInUnit, f.boolInChannel);
    }
    return words;
}

QList<PrintedRouteLine> PrintedRouteLines(const QStringList &outputRoutes, const RoutingLayout &layout)
{
    QList<PrintedRouteLine> lines;
    for (qsizetype k = 1; k <= layout.outputs.size(); ++k) {
        const NamedAddress &output = layout.outputs.at(k - 1);
        lines.append({QString::number(k), output.name, InputAddressText(output.unit, output.channel),
                      RouteInWords(outputRoutes.value(k - 1), layout.inputs)});
    }
    return lines;
}

QString PageNumberText(int page, int pages)
{
    return QStringLiteral("Page %1 of %2").arg(page).arg(pages);
}

// Takes each row's height off the space left on the current page. With heights 3, 9, 2, a first
// page of 5 and later pages of 8, row 1 does not fit in the 2 left and starts a page, which leaves
// 8 - 9 = -1; row 2 then starts another, giving 0, 1, 2.
QList<int> PageStarts(const QList<double> &rowHeights, double firstPageSpace, double pageSpace)
{
    QList<int> starts{0};
    double left = firstPageSpace;
    for (qsizetype i = 0; i < rowHeights.size(); ++i) {
        const double height = rowHeights.at(i);
        // A row that does not fit begins a new page, unless it is the page's first row.
        if (height > left && starts.last() != int(i)) {
            starts.append(int(i));
            left = pageSpace;
        }
        left -= height;
    }
    return starts;
}
