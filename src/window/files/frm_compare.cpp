/*
 * Shows how a tally file's records differ from the window's table and offers to load the
 * differences. The constructor builds the widgets, places the window and calls Compare, which asks
 * the session for the differences and rebuilds the list, the texts and the button state from them.
 * Compare runs again after each load and whenever the window becomes active. The records come from
 * the caller and are kept, so a later change of the file on disk is not seen, while the table is
 * read anew each time.
 */
#include "window/files/frm_compare.h"

#include "core/files/file_name.h"
#include "core/files/table_time_text.h"
#include "core/routing/route_cells.h"
#include "window/app/frm_vorn6_main.h"
#include "window/panels/multi_column_list.h"
#include "window/widgets/focus_ring.h"
#include "window/widgets/screen_placement.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A route whose cell text is empty would leave a blank cell, so it is spelled out.
QString routeText(const QString &route, const QList<NamedAddress> &inputs)
{
    const QString text = RouteCellText(route, inputs);
    return text.isEmpty() ? QStringLiteral("(no route)") : text;
}

} // namespace

// The window has no Qt parent and keeps a reference to main, so main must outlive every use of it
// here. Compare comes last because it fills the widgets created above.
frmCompare::frmCompare(frmVorn6Main &main, const QString &tallyFile, const QStringList &records)
    : QWidget(nullptr, Qt::Window), m_main(main), m_tallyFile(tallyFile), m_records(records)
{
    setObjectName(QStringLiteral("frmCompare"));
    setWindowTitle(QStringLiteral("Compare with File"));
    // Closing destroys the window together with its differences; nothing may use it after close
    // has been handled.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 400);

    lblCompareFile = new QLabel(this);
    lblCompareFile->setObjectName(QStringLiteral("lblCompareFile"));
    lblCompareFile->setTextFormat(Qt::PlainText);
    lblCompareFile->setText(QStringLiteral("File: ") + tallyFile);
    lblTableRead = new QLabel(this);
    lblTableRead->setObjectName(QStringLiteral("lblTableRead"));
    lblTableRead->setTextFormat(Qt::PlainText);
    // It also says what replaced the table since: it wraps rather than widen the window.
    lblTableRead->setWordWrap(true);
    lblCompareResult = new QLabel(this);
    lblCompareResult->setObjectName(QStringLiteral("lblCompareResult"));
    lblCompareResult->setTextFormat(Qt::PlainText);

    lstDifferences = new QTreeWidget(this);
    lstDifferences->setObjectName(QStringLiteral("lstDifferences"));
    lstDifferences->setAccessibleName(QStringLiteral("Differences"));
    lstDifferences->setRootIsDecorated(false);
    lstDifferences->setUniformRowHeights(true);
    lstDifferences->setSelectionMode(QAbstractItemView::SingleSelection);
    lstDifferences->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstDifferences->setHeaderLabels({QStringLiteral("Output"), QStringLiteral("Name"),
                                     QStringLiteral("This table"), QStringLiteral("File")});
    lstDifferences->header()->setStretchLastSection(true);

    cmdLoadDifferences = new QPushButton(QStringLiteral("Load Differences"), this);
    cmdLoadDifferences->setObjectName(QStringLiteral("cmdLoadDifferences"));
    cmdLoadDifferences->setAutoDefault(false);
    cmdCloseCompare = new QPushButton(QStringLiteral("Close"), this);
    cmdCloseCompare->setObjectName(QStringLiteral("cmdCloseCompare"));
    cmdCloseCompare->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblCompareResult, 1);
    buttons->addWidget(cmdLoadDifferences);
    buttons->addWidget(cmdCloseCompare);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblCompareFile);
    layout->addWidget(lblTableRead);
    layout->addWidget(lstDifferences, 1);
    layout->addLayout(buttons);

    new FocusRing(this);

    // Centred on the pointer's screen, no larger than its free area.
    const QScreen *display = PointerScreen();
    const QRect available = AvailableArea(display);
    // The 640 x 400 asked for above is an upper limit: on a free area of 600 x 380 the window
    // becomes 600 x 380. The rectangle to centre is taken after this, so that it has the final
    // size.
    resize(qMin(width(), available.width()), qMin(height(), available.height()));
    QRect frame = rect();
    frame.moveCenter(available.center());
    MoveIntoScreen(this, display, frame.topLeft());

    connect(cmdLoadDifferences, &QPushButton::clicked, this, &frmCompare::cmdLoadDifferences_Click);
    connect(cmdCloseCompare, &QPushButton::clicked, this, &QWidget::close);
    Compare();
}

void frmCompare::Compare()
{
    // The layout supplies the input names for both route columns, so the table's route and the
    // file's route are worded alike.
    const RoutingLayout layout = m_main.Table().layout();
    // This list is also what the load button hands to the main window, so the rows shown and the
    // routes loaded come from the same comparison.
    m_differences = m_main.Session().compareWith(m_records);

    QString read = TableTimeText(m_main.TableReadTime(), m_main.TableChange(), m_main.TableChangeTime());
    if (!m_main.Online) {
        read += QStringLiteral(" Offline: it is the window's own copy.");
    }
    lblTableRead->setText(read);

    lstDifferences->clear();
    for (const RouteDifference &d : std::as_const(m_differences)) {
        // An output below 1 marks a record of the file with no configured output. Its row shows
        // "-" and gives unit and channel in place of a name, since it has no output number to go
        // by.
        const QString number = d.output > 0 ? QString::number(d.output) : QStringLiteral("-");
        const QString name = d.output > 0 ? d.name
                                          : QStringLiteral("not configured: not loaded (unit %1, channel %2)")
                                                .arg(d.outUnit)
                                                .arg(d.outChannel);
        // The table's route is used only when it is known; otherwise the cell shows "?" with the
        // reason, never an old route that might be taken for the present one.
        const QString tableText =
            d.tableKnown
                ? routeText(d.tableRoute, layout.inputs)
                : QStringLiteral("? (%1)").arg(UnknownRouteReason(m_main.RouteCertainties.value(d.output)));
        auto *item = new QTreeWidgetItem({number, name, tableText, routeText(d.fileRoute, layout.inputs)});
        lstDifferences->addTopLevelItem(item);
    }
    lstDifferences->resizeColumnToContents(0);
    lstDifferences->setColumnWidth(1, 170);
    lstDifferences->setColumnWidth(2, 200);
    const auto unconfigured = std::count_if(m_differences.cbegin(), m_differences.cend(),
                                            [](const RouteDifference &d) { return d.output < 1; });
    // Loadable counts the configured outputs, known or not. With 7 differences, 1 of them
    // unconfigured and 2 of unknown route, loadable is 6 and differing is 4, so the result names 4
    // that differ, 2 not known and 1 not configured.
    const qsizetype loadable = m_differences.size() - unconfigured;
    if (m_differences.isEmpty()) {
        lblCompareResult->setText(
            QStringLiteral("The table and %1 are equal.").arg(ParseFilename(m_tallyFile)));
    } else {
        // An output the table does not know may or may not agree with the file.
        const qsizetype notKnown = m_main.Table().unknownRouteCount();
        // The subtraction relies on each output of unknown route being listed among the loadable
        // differences.
        const qsizetype differing = loadable - notKnown;
        QStringList result;
        if (differing > 0) {
            result.append(QStringLiteral("%1 output(s) differ.").arg(differing));
        }
        if (notKnown > 0) {
            result.append(
                QStringLiteral("%1 output(s) not known (\"?\"): Refresh reads them.").arg(notKnown));
        }
        // The list is not empty here, so this means that only unconfigured records are left; the
        // next part then says how many.
        if (loadable == 0) {
            result.append(
                QStringLiteral("Every configured output agrees with %1.").arg(ParseFilename(m_tallyFile)));
        }
        if (unconfigured > 0) {
            result.append(QStringLiteral("%1 not configured: not loaded.").arg(unconfigured));
        }
        lblCompareResult->setText(result.join(u' '));
        lstDifferences->setCurrentItem(lstDifferences->topLevelItem(0));
    }
    // Unconfigured records alone do not enable the button, because LoadDifferences would drop
    // every one of them.
    cmdLoadDifferences->setEnabled(loadable > 0);
}

void frmCompare::cmdLoadDifferences_Click()
{
    // The result is not needed: the new comparison lists whatever a stopped or refused load left
    // different. Focus then goes to Close if nothing is left, otherwise to the list.
    m_main.LoadDifferences(m_tallyFile, m_differences);
    Compare();
    (m_differences.isEmpty() ? cmdCloseCompare : static_cast<QWidget *>(lstDifferences))->setFocus();
}

// Routes set in the main window meanwhile are compared again when the operator comes back.
void frmCompare::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Qt sends this event on losing activation as well as on gaining it; isActiveWindow lets only
    // the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        Compare();
    }
}

// Escape closes the window, as it closes a dialog.
void frmCompare::keyPressEvent(QKeyEvent *event)
{
    // Escape with a modifier, like any other key, goes on to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
