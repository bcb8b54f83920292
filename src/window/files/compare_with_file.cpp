#include "window/app/frm_vorn6_main.h"

#include "core/files/file_name.h"
#include "core/files/load_stop_text.h"
#include "core/files/tally_records.h"
#include "core/platform/clock.h"
#include "core/platform/dialogs.h"
#include "core/routing/route_string.h"
#include "window/files/frm_compare.h"
#include "window/panels/multi_column_list.h"
#include "window/routing/route_change.h"

#include <QAction>
#include <QLabel>
#include <QTreeWidget>
#include <QUndoStack>

void frmVorn6Main::wireCompare()
{
    actCompare = new QAction(QStringLiteral("Compare with File…"), this);
    actCompare->setObjectName(QStringLiteral("actCompare"));
    actCompare->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    actCompare->setShortcutVisibleInContextMenu(true);
    connect(actCompare, &QAction::triggered, this, &frmVorn6Main::CompareWithFile);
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
    if (m_session->isBusy() || Differences.isEmpty()) {
        return !m_session->isBusy();
    }
    // An output the file gives no route goes out as a record of no input, which the route
    // commands send as "Res" and "ClrMap".
    QStringList records;
    QStringList before;
    for (const RouteDifference &d : Differences) {
        records.append(d.fileRoute.isEmpty() ? ComposeSingleRoute(d.outUnit, d.outChannel, 0, 0)
                                             : d.fileRoute);
        before.append(LocalMaps.value(d.output));
    }
    BeginLongWork(true);
    const WorkRun run = SendLoadRecords(records);
    const int loaded = run.done;

    auto *step = new RouteChangeStep(*this, QStringLiteral("Load Differences"));
    for (int i = 0; i < loaded; ++i) {
        const RouteDifference &d = Differences.at(i);
        if (d.fileRoute.isEmpty()) {
            LocalMaps.set(d.output, QString());
        }
        // A route that was not known cannot be put back by an undo.
        if (d.tableKnown && LocalMaps.value(d.output) != before.at(i)) {
            new RouteChange(*this, d.output, before.at(i), LocalMaps.value(d.output), step);
        }
    }
    if (step->childCount() > 0) {
        RouteUndo->push(step);
    } else {
        delete step;
    }
    const QString name = ParseFilename(TallyFile);
    NoteTableReplaced(QStringLiteral("changed by Load Differences from ") + name +
                      (run.stop != WorkStop::None ? QStringLiteral(", which stopped") : QString()));
    UpdateListBox1();
    EndLongWork();
    // The window's table now holds the file's routes, as far as they were loaded.
    lblFileName->setText(
        run.stop == WorkStop::None
            ? name
            : QStringLiteral("stopped: %1, %2 of %3 differences").arg(name).arg(loaded).arg(records.size()));

    if (run.stop != WorkStop::None) {
        const RouteDifference &stopped = Differences.at(loaded);
        const QString where =
            stopped.name.isEmpty()
                ? QStringLiteral("unit %1, channel %2").arg(stopped.outUnit).arg(stopped.outChannel)
                : stopped.name;
        ShowWorkStopped(QStringLiteral("Load Stopped"),
                        DifferencesStoppedText(TallyFile, run, where, records.size()));
        return false;
    }
    return true;
}

void frmVorn6Main::NoteTableReplaced(const QString &What)
{
    m_tableChange = What;
    m_tableChangedAt = m_platform.clock->now();
}
