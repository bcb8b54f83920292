#pragma once

#include "core/routing/table_compare.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The routing table as a sheet: one row per configured output, in the columns of
// RouteSheetHeader, for a spreadsheet program (CSV) or for print.

// The columns, in the order an export writes them.
enum SheetColumn : int
{
    OutputNumberColumn,
    OutputNameColumn,
    OutputUnitColumn,
    OutputChannelColumn,
    RouteKindColumn,
    InputNumberColumn,
    InputNameColumn,
    InputUnitColumn,
    InputChannelColumn,
    SecondNumberColumn,
    SecondNameColumn,
    SecondUnitColumn,
    SecondChannelColumn,
    RouteStringColumn,
    SheetColumnCount
};

// "Output Number", "Output Name" ... "Route String": the header row.
[[nodiscard]] const QStringList &RouteSheetHeader();

// The route column's word for a route string: "none" (no route, or a first input unit of
// 0 or less), "single", "AND", "OR", or "unlisted" for a boolean mode other than 0, 1 and
// 2, which the window's lists do not show either.
[[nodiscard]] QString RouteKindWord(const QString &route);

// The header, then a row for every configured output: outputRoutes[k - 1] is output k's
// route string ("" for none). An input the configuration lacks has its unit and channel
// but no number or name; the second input's cells are empty for a single route.
[[nodiscard]] QList<QStringList> RouteSheetRows(const QStringList &outputRoutes, const RoutingLayout &layout);

// A route for a person: "Camera 1", "Camera 1 AND Camera 2", "Camera 1 OR Camera 3",
// "no route"; an input the configuration does not name is "input 1:11"; an unlisted route
// is "unlisted route" and its route string.
[[nodiscard]] QString RouteInWords(const QString &route, const QList<NamedAddress> &inputs);

// One output's line of a printed sheet.
struct PrintedRouteLine
{
    QString number;
    QString name;
    QString address; // "3:4"
    QString route;   // in words
};

[[nodiscard]] QList<PrintedRouteLine> PrintedRouteLines(const QStringList &outputRoutes,
                                                        const RoutingLayout &layout);

// Everything a printed routing sheet shows.
struct RouteSheetPrintout
{
    QString systemName;
    QString source; // where the table came from: "the device at /dev/ttyUSB0", "the file ..."
    QDateTime made;
    QList<PrintedRouteLine> lines;
};

// "Page 2 of 3".
[[nodiscard]] QString PageNumberText(int page, int pages);

// Where each page begins: the index of its first row, rows of the given heights filling
// the first page's space, then every later page's. A row taller than a page has a page of
// its own. No rows give one empty page.
[[nodiscard]] QList<int> PageStarts(const QList<double> &rowHeights, double firstPageSpace, double pageSpace);
