/*
 * Lays out and paints the routing sheet as a paged table on any paged device, and wraps that into
 * a PDF in memory. geometryOf measures fonts and columns for the device, rowHeight measures each
 * line with its text wrapped, and PageStarts divides the lines into pages. Painting then repeats
 * header, rows and footer on each page. Measuring and painting must use the same fonts, widths and
 * flags, or text would no longer fit the room kept for it.
 */
#include "print/route_sheet_print.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>

namespace {

constexpr qreal MarginMm = 15.0;
constexpr qreal PointsPerInch = 72.0;

// The sheet's fonts and measures on one device, in its pixels.
struct SheetGeometry
{
    QFont title;
    QFont subtitle;
    QFont heading;
    QFont row;
    QRectF page;            // the printable area, origin at its top left
    qreal padding = 0;      // around a cell's text
    std::array<qreal, 4> x; // where the columns begin
    std::array<qreal, 4> width;
    qreal headerHeight = 0; // title, subtitle and column headings
    qreal footerHeight = 0;
};

QFont sheetFont(qreal points, bool bold)
{
    QFont font(QStringLiteral("Sans Serif"));
    // No ligatures: "fi" stays two letters for a reader that copies text from the PDF.
    font.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

SheetGeometry geometryOf(QPagedPaintDevice &device)
{
    SheetGeometry g;
    g.title = sheetFont(14, true);
    g.subtitle = sheetFont(9, false);
    g.heading = sheetFont(9, true);
    g.row = sheetFont(10, false);
    const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    // The rectangle leaves out the margins, and its origin is set to zero because the painter's
    // origin already lies at the corner of the printable area.
    g.page = QRectF(0, 0, paint.width(), paint.height());
    const qreal dpi = device.logicalDpiY();
    // 2.5 points in device pixels: at 1200 dpi this is about 42.
    g.padding = 2.5 / PointsPerInch * dpi;
    const QFontMetricsF row(g.row, &device);
    const QFontMetricsF heading(g.heading, &device);
    // Wide enough for the longer of a three-digit number and the heading, with padding on both
    // sides.
    const qreal numberWidth = std::max(row.horizontalAdvance(QStringLiteral("999")),
                                       heading.horizontalAdvance(QStringLiteral("No."))) +
                              2 * g.padding;
    const qreal addressWidth = std::max(row.horizontalAdvance(QStringLiteral("999:999")),
                                        heading.horizontalAdvance(QStringLiteral("Unit:Channel"))) +
                               4 * g.padding;
    // Names and routes share what the two fixed columns leave. With a page 1000 wide, a number
    // column of 60 and an address column of 140, the rest is 800: widths 60, 336, 140 and 464,
    // starting at 0, 60, 396 and 536, which fill the page exactly.
    const qreal rest = g.page.width() - numberWidth - addressWidth;
    g.width = {numberWidth, rest * 0.42, addressWidth, rest * 0.58};
    g.x = {0, numberWidth, numberWidth + rest * 0.42, numberWidth + rest * 0.42 + addressWidth};
    // Must match the steps in paintHeader: two paddings below the subtitle, one below the
    // headings, and one left between the rule and the first row.
    g.headerHeight = QFontMetricsF(g.title, &device).lineSpacing() +
                     QFontMetricsF(g.subtitle, &device).lineSpacing() + heading.lineSpacing() + 4 * g.padding;
    g.footerHeight = QFontMetricsF(g.subtitle, &device).lineSpacing() + 2 * g.padding;
    return g;
}

std::array<QString, 4> cellsOf(const PrintedRouteLine &line)
{
    // The order is that of the columns; widths, positions and headings are looked up by the same
    // index.
    return {line.number, line.name, line.address, line.route};
}

constexpr int CellFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

qreal rowHeight(const SheetGeometry &g, const QFontMetricsF &metrics, const PrintedRouteLine &line)
{
    // Starts at one line, so that a row with empty cells keeps its height.
    qreal height = metrics.lineSpacing();
    const std::array<QString, 4> cells = cellsOf(line);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        // The height is practically unlimited, so only the column width makes the text wrap.
        const QRectF room(0, 0, g.width.at(c) - 2 * g.padding, 1e9);
        height = std::max(height, metrics.boundingRect(room, CellFlags, cells.at(c)).height());
    }
    return height + 2 * g.padding;
}

void paintHeader(QPainter &painter, const SheetGeometry &g, const RouteSheetPrintout &sheet)
{
    qreal y = 0;
    painter.setFont(g.title);
    const qreal titleHeight = QFontMetricsF(g.title, painter.device()).lineSpacing();
    painter.drawText(QRectF(0, y, g.page.width(), titleHeight), Qt::AlignLeft | Qt::TextSingleLine,
                     sheet.systemName);
    y += titleHeight;
    painter.setFont(g.subtitle);
    const qreal subtitleHeight = QFontMetricsF(g.subtitle, painter.device()).lineSpacing();
    painter.drawText(QRectF(0, y, g.page.width(), subtitleHeight), Qt::AlignLeft | Qt::TextSingleLine,
                     RouteSheetSubtitle(sheet));
    y += subtitleHeight + 2 * g.padding;
    painter.setFont(g.heading);
    const qreal headingHeight = QFontMetricsF(g.heading, painter.device()).lineSpacing();
    const std::array<QString, 4> headings{QStringLiteral("No."), QStringLiteral("Output"),
                                          QStringLiteral("Unit:Channel"), QStringLiteral("Route")};
    for (std::size_t c = 0; c < headings.size(); ++c) {
        painter.drawText(QRectF(g.x.at(c) + g.padding, y, g.width.at(c) - 2 * g.padding, headingHeight),
                         Qt::AlignLeft | Qt::TextSingleLine, headings.at(c));
    }
    y += headingHeight + g.padding;
    painter.drawLine(QPointF(0, y), QPointF(g.page.width(), y));
}

} // namespace

QString RouteSheetSubtitle(const RouteSheetPrintout &sheet)
{
    return QStringLiteral("Routing sheet of %1, from %2")
        .arg(sheet.made.toString(QStringLiteral("yyyy-MM-dd HH:mm")), sheet.source);
}

int PaintRouteSheet(QPagedPaintDevice &device, const RouteSheetPrintout &sheet)
{
    const SheetGeometry g = geometryOf(device);
    const QFontMetricsF metrics(g.row, &device);
    // All rows are measured before anything is painted, because the first footer already needs the
    // total number of pages.
    QList<qreal> heights;
    for (const PrintedRouteLine &line : sheet.lines) {
        heights.append(rowHeight(g, metrics, line));
    }
    const qreal space = g.page.height() - g.headerHeight - g.footerHeight;
    // Both limits are equal since every page carries the full header and footer.
    const QList<int> starts = PageStarts(heights, space, space);
    const int pages = int(starts.size());

    QPainter painter(&device);
    painter.setPen(Qt::black);
    const QColor stripe(235, 235, 235);
    for (int p = 0; p < pages; ++p) {
        // The device begins on its first page, so a new one is asked for only between pages.
        if (p > 0) {
            device.newPage();
        }
        paintHeader(painter, g, sheet);
        qreal y = g.headerHeight;
        const int end = p + 1 < pages ? starts.at(p + 1) : int(sheet.lines.size());
        // Set again on each page, as paintHeader leaves the heading font behind.
        painter.setFont(g.row);
        for (int i = starts.at(p); i < end; ++i) {
            // Every other row shaded, so that a line is easy to follow across the page.
            if ((i - starts.at(p)) % 2 == 1) {
                // Counted from the top of the page, so each page begins with an unshaded row. The
                // stripe goes down before the text, which it would otherwise cover.
                painter.fillRect(QRectF(0, y, g.page.width(), heights.at(i)), stripe);
            }
            const std::array<QString, 4> cells = cellsOf(sheet.lines.at(i));
            for (std::size_t c = 0; c < cells.size(); ++c) {
                painter.drawText(QRectF(g.x.at(c) + g.padding, y + g.padding, g.width.at(c) - 2 * g.padding,
                                        heights.at(i) - 2 * g.padding),
                                 CellFlags, cells.at(c));
            }
            y += heights.at(i);
        }
        painter.setFont(g.subtitle);
        painter.drawText(QRectF(0, g.page.height() - g.footerHeight, g.page.width(), g.footerHeight),
                         Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, PageNumberText(p + 1, pages));
    }
    return pages;
}

QByteArray RouteSheetPdf(const RouteSheetPrintout &sheet, const QPageSize &size)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The block destroys the writer before the buffer is read, so that the document is
        // complete by then.
        QPdfWriter writer(&buffer);
        // Size and margins must be set before painting, as geometryOf takes the printable area
        // from them.
        writer.setPageSize(size);
        writer.setPageMargins(QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter);
        writer.setTitle(sheet.systemName + QLatin1String(" routing sheet"));
        writer.setCreator(QStringLiteral("vorn6"));
        PaintRouteSheet(writer, sheet);
    }
    return buffer.data();
}

QPageSize LocalPaperSize()
{
    // Only the US system selects Letter; the UK imperial system gets A4 like the metric one.
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize(QPageSize::Letter)
                                                                              : QPageSize(QPageSize::A4);
}
