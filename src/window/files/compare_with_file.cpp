/*
 * Compares the window's table with a tally file and loads the differing routes as one undoable
 * step. CompareWithFile reads the file and opens a frmCompare, whose button calls back into
 * LoadDifferences. The routes are sent while events are being handled, so LoadDifferences notes
 * the old routes first and checks afterwards that the window still exists. NoteTableReplaced keeps
 * the reason and time of the last replacement for frmCompare to show.
 */
#include "window/app/frm_vorn6_main.h"

#include "core/files/file_name.h"
#include "core/files/tally_records.h"
#include "core/platform/clock.h"
#include "core/platform/dialogs.h"
#include "window/files/frm_compare.h"
#include "window/panels/multi_column_list.h"
#include "window/routing/route_change.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QTreeWidget>
#include <QUndoStack>

void frmVorn6Main::wireCompare()
{
    actCompare = new QAction(QStringLiteral("Compare with File…"), this);
    actCompare->setObjectName(QStringLiteral("actCompare"));
    actCompare->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    actCompare->setShortcutVisibleInContextMenu(true);
    connect(actCompare, &QAction::triggered, this, &frmVorn6Main::CompareWithFile);
    // A shortcut works only for an action that belongs to a widget, so Ctrl+D depends on this
    // call.
    addAction(actCompare);
}

void frmVorn6Main::CompareWithFile()
{
    if (m_session->isBusy()) {
        return;
    }
    const QString path = m_platform.dialogs->openFileName(QStringLiteral("Compare with Tally file"),
                                                          QStringLiteral("Vorn Six Tally(*.vn6)|*.vn6"));
    if (path.isEmpty()) {
        List1->setFocus();
        return;
    }
    const TallyFileContents file = ReadTallyFile(path);
    if (!file.error.isEmpty()) {
        ShowFileMessage(
            QStringLiteral("File Error"),
            QStringLiteral("The tally matrix file %1 cannot be compared: %2.").arg(path, file.error));
        List1->setFocus();
        return;
    }
    // Reached only with a readable file: after a cancelled dialog or a file error the earlier
    // comparison stays open.
    delete CompareWindow;
    CompareWindow = new frmCompare(*this, path, file.records);
    CompareWindow->show();
    CompareWindow->raise();
    CompareWindow->activateWindow();
    CompareWindow->lstDifferences->setFocus();
}

QStringList frmVorn6Main::WindowTableRecords() const
{
    return m_session->table().records();
}

bool frmVorn6Main::LoadDifferences(const QString &TallyFile, const QList<RouteDifference> &AllDifferences)
{
    // An output that Vorn6.ini does not configure has no row: it is neither sent nor undone,
    // and the comparison goes on listing it as not loaded.
    QList<RouteDifference> Differences = AllDifferences;
    Differences.removeIf([](const RouteDifference &d) { return d.output < 1; });
    // False while the session is busy, true when there is simply nothing to load.
    if (m_session->isBusy() || Differences.isEmpty()) {
        return !m_session->isBusy();
    }
    // Filled before the load overwrites LocalMaps, and index for index with Differences.
    QStringList before;
    for (const RouteDifference &d : Differences) {
        before.append(LocalMaps.value(d.output));
    }
    const QPointer<frmVorn6Main> alive(this);
    const LoadOutcome outcome = m_session->loadDifferences(TallyFile, Differences, LoadPump());
    if (!alive) {
        return false;
    }
    auto *step = new RouteChangeStep(*this, QStringLiteral("Load Differences"));
    // Only the routes actually sent count: with 5 differences and a stop after 2, just i = 0 and 1
    // are looked at.
    for (int i = 0; i < outcome.records.done; ++i) {
        const RouteDifference &d = Differences.at(i);
        // A route that was not known cannot be put back by an undo.
        if (d.tableKnown && LocalMaps.value(d.output) != before.at(i)) {
            new RouteChange(*this, d.output, before.at(i), LocalMaps.value(d.output), step);
        }
    }
    // The stack owns a pushed step; an empty one is never pushed, so it is deleted here.
    if (step->childCount() > 0) {
        RouteUndo->push(step);
    } else {
        delete step;
    }
    return !outcome.stopped();
}

void frmVorn6Main::NoteTableReplaced(const QString &What)
{
    m_tableChange = What;
    m_tableChangedAt = m_platform.clock->now();
}
