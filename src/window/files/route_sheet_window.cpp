/*
 * Takes the routing table out to CSV or paper and brings a CSV sheet back in. Export and print
 * read the window's records; an import is checked as a whole, sent as a partial load and, when
 * online, verified by reading the table back from the device. Each of the three commands does
 * nothing while the session is busy. Loading and reading back handle events, so the session's
 * state and even the window may change during them.
 */
#include "window/app/frm_vorn6_main.h"

#include "core/files/csv_text.h"
#include "core/files/route_sheet.h"
#include "core/files/route_sheet_import.h"
#include "core/files/safe_write.h"
#include "core/files/tally_records.h"
#include "core/platform/dialogs.h"
#include "core/platform/serial_port.h"
#include "core/routing/compare_report.h"
#include "core/routing/table_read_outcome.h"
#include "print/route_sheet_print.h"
#include "window/panels/multi_column_list.h"

#include <QAction>
#include <QDateTime>
#include <QPointer>

namespace {

const QString CsvFileFilter = QStringLiteral("CSV file(*.csv)|*.csv");
// Enough faulty rows to see what is wrong without a box taller than the screen.
constexpr qsizetype ShownProblems = 12;

} // namespace

void frmVorn6Main::wireRouteSheet()
{
    actExportCsv = new QAction(QStringLiteral("Export to CSV…"), this);
    actExportCsv->setObjectName(QStringLiteral("actExportCsv"));
    actExportCsv->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(actExportCsv, &QAction::triggered, this, &frmVorn6Main::ExportToCsv);
    actImportCsv = new QAction(QStringLiteral("Import from CSV…"), this);
    actImportCsv->setObjectName(QStringLiteral("actImportCsv"));
    actImportCsv->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(actImportCsv, &QAction::triggered, this, &frmVorn6Main::ImportFromCsv);
    actPrint = new QAction(QStringLiteral("Print…"), this);
    actPrint->setObjectName(QStringLiteral("actPrint"));
    actPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(actPrint, &QAction::triggered, this, &frmVorn6Main::PrintRouteSheet);
    // The shared steps for all three: each shortcut is shown in context menus, and adding the
    // action to the window makes the shortcut work.
    for (QAction *action : {actExportCsv, actImportCsv, actPrint}) {
        action->setShortcutVisibleInContextMenu(true);
        addAction(action);
    }
}

void frmVorn6Main::ExportToCsv()
{
    // During a table download the table is half the device's.
    if (m_session->isBusy()) {
        return;
    }
    const QString path =
        m_platform.dialogs->saveFileName(QStringLiteral("Export Routing Table to CSV"), CsvFileFilter);
    // A cancelled dialog gives an empty path and skips the overwrite check; a refusal there also
    // ends the export without a message.
    if (!path.isEmpty() && m_session->mayOverwrite(path)) {
        const RoutingLayout layout = Table().layout();
        const QByteArray bytes = CsvFileBytes(RouteSheetRows(WindowTableRecords(), layout), false);
        // An empty reason means the file was written.
        if (const QString reason = WriteWholeFile(path, bytes); !reason.isEmpty()) {
            ShowFileMessage(
                QStringLiteral("File Error"),
                QStringLiteral("The routing table was not exported to %1: %2.\nNo file was changed.")
                    .arg(path, reason));
        }
    }
    List1->setFocus();
}

void frmVorn6Main::ImportFromCsv()
{
    // An import during a table download would mix its routes into that reading.
    if (m_session->isBusy()) {
        return;
    }
    const QString path =
        m_platform.dialogs->openFileName(QStringLiteral("Import Routing Table from CSV"), CsvFileFilter);
    if (path.isEmpty()) {
        List1->setFocus();
        return;
    }
    const CsvTable table = ReadCsvFile(path);
    // Built even when the file could not be read; the file's error is tested first below, so
    // problems of such a sheet are not reported.
    const SheetImport sheet = ImportRouteSheet(table, Table().layout());
    const QList<SheetProblem> problems = SheetLoadProblems(sheet);
    if (!table.error.isEmpty()) {
        ShowFileMessage(
            QStringLiteral("File Error"),
            QStringLiteral("%1 cannot be imported: %2.\nNothing was sent and no route was changed.")
                .arg(path, table.error));
    } else if (!problems.isEmpty()) {
        QStringList lines;
        // With 15 problems the box lists 12 and adds "… and 3 more"; with 12 or fewer, mid returns
        // them all and no such line follows.
        for (const SheetProblem &problem : problems.mid(0, ShownProblems)) {
            lines.append(SheetProblemText(problem));
        }
        if (problems.size() > ShownProblems) {
            lines.append(QStringLiteral("… and %1 more").arg(problems.size() - ShownProblems));
        }
        // One arg call with three texts replaces all the places in a single pass, so a "%2" inside
        // the path or a problem text stays as it is.
        ShowFileMessage(
            QStringLiteral("Import Refused"),
            QStringLiteral("%1 was not imported: %2 of its rows cannot be.\nNothing was sent and no "
                           "route was changed.\n\n%3")
                .arg(path, QString::number(problems.size()), lines.join(u'\n')));
    } else {
        // Reached only when no row has a problem: one faulty row refuses the whole sheet, so a
        // sheet is never sent in part because of its contents.
        const QStringList records = SheetLoadRecords(sheet, false);
        // The check needs a load that ran to its end. After a stopped load the unsent routes would
        // show up as differences, and offline there is no device to read back.
        if (LoadRouteRecords(path, records, QStringLiteral("Part")) == LoadEnd::Loaded && Online) {
            CheckImportedRoutes(path, records);
        }
    }
    List1->setFocus();
}

// Reads the whole table from the device and compares it with the records just sent. It speaks up
// only if the reading is incomplete or a route differs; agreement passes silently.
void frmVorn6Main::CheckImportedRoutes(const QString &File, const QStringList &Records)
{
    // The reading runs events: the window may be closed meanwhile.
    const QPointer<frmVorn6Main> alive(this);
    const TableReadOutcome read = m_session->readWholeTable(ReadPump());
    if (!alive) {
        return;
    }
    // Before the test for completeness, so that the list is brought up to date after a broken-off
    // reading too.
    UpdateListBox1();
    if (!read.complete()) {
        ShowFileMessage(QStringLiteral("Import Unchecked"),
                        QStringLiteral("The routes of %1 were sent, but the table could not be read back to "
                                       "check them: %2.")
                            .arg(File, TableReadSummary(read)));
        return;
    }
    // The comparison uses the records the session has just read, not the imported ones, so it
    // tests what the device reported.
    const QStringList table = m_session->readRecords();
    const RoutingLayout layout = Table().layout();
    const QList<RouteDifference> differences = LoadedTableDifferences(table, Records, layout, true);
    if (differences.isEmpty()) {
        return;
    }
    QStringList lines;
    for (const RouteDifference &difference : differences.mid(0, ShownProblems)) {
        lines.append(DifferenceLine(difference, layout.inputs));
    }
    if (differences.size() > ShownProblems) {
        lines.append(QStringLiteral("… and %1 more").arg(differences.size() - ShownProblems));
    }
    ShowFileMessage(
        QStringLiteral("Import Check"),
        QStringLiteral("The tally system does not hold what %1 says:\n%2").arg(File, lines.join(u'\n')));
}

// Names where the printed routes come from: the device's address when online, otherwise offline
// editing, with the last tally file if there is one.
QString frmVorn6Main::TableSource() const
{
    if (Online) {
        return QLatin1String("the device at ") + m_platform.port->address().text();
    }
    return m_lastTallyFile.isEmpty() ? QStringLiteral("the table edited offline")
                                     : QLatin1String("the table edited offline from ") + m_lastTallyFile;
}

void frmVorn6Main::PrintRouteSheet()
{
    if (m_session->isBusy()) {
        return;
    }
    // No printer chosen gives null, and nothing is painted.
    if (QPagedPaintDevice *printer =
            m_platform.dialogs->choosePrinter(QStringLiteral("Print Routing Sheet"))) {
        const RoutingLayout layout = Table().layout();
        PaintRouteSheet(*printer, {SystemName, TableSource(), QDateTime::currentDateTime(),
                                   PrintedRouteLines(WindowTableRecords(), layout)});
    }
    List1->setFocus();
}
