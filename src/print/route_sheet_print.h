#pragma once

#include "core/files/route_sheet.h"

#include <QByteArray>
#include <QPageSize>
#include <QString>

class QPagedPaintDevice;

// "Routing sheet of 2026-12-19 03:40, from the device at /dev/ttyUSB0": the line under the
// system's name on every page.
[[nodiscard]] QString RouteSheetSubtitle(const RouteSheetPrintout &sheet);

// Paints the sheet on the pages of a printer or a PDF writer, in its page layout: the
// system's name, the date and the source at the top of every page, a row per output
// (number, name, unit:channel, route in words; long names wrap), the page number at the
// foot. Returns the number of pages.
int PaintRouteSheet(QPagedPaintDevice &device, const RouteSheetPrintout &sheet);

// The sheet as a PDF document on pages of the size given.
[[nodiscard]] QByteArray RouteSheetPdf(const RouteSheetPrintout &sheet, const QPageSize &size);

// The paper of the user's locale: Letter where inches are the measure, A4 elsewhere.
[[nodiscard]] QPageSize LocalPaperSize();
