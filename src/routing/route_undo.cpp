#include "app/frm_vorn6_main.h"

#include "panels/multi_column_list.h"
#include "routing/route_change.h"
#include "routing/route_string.h"

#include <QAction>
#include <QUndoStack>

namespace {
// Steps kept: enough for a session of corrections, bounded so that the stack stays small.
constexpr int UndoSteps = 200;
} // namespace

void frmVorn6Main::wireRouteUndo()
{
    RouteUndo = new QUndoStack(this);
    RouteUndo->setObjectName(QStringLiteral("RouteUndo"));
    RouteUndo->setUndoLimit(UndoSteps);

    actUndoRoute = RouteUndo->createUndoAction(this, QStringLiteral("Undo"));
    actUndoRoute->setObjectName(QStringLiteral("actUndoRoute"));
    actUndoRoute->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    actRedoRoute = RouteUndo->createRedoAction(this, QStringLiteral("Redo"));
    actRedoRoute->setObjectName(QStringLiteral("actRedoRoute"));
    actRedoRoute->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction *action : {actUndoRoute, actRedoRoute}) {
        action->setShortcutVisibleInContextMenu(true);
        addAction(action);
    }
}

void frmVorn6Main::RecordRouteChange(int OutputRow, const QString &Before)
{
    const QString after = LocalMaps.value(OutputRow);
    if (m_holdRouteChanges || after == Before) {
        return;
    }
    MarkTableChanged();
    RouteUndo->push(new RouteChange(*this, OutputRow, Before, after));
}

// The route goes out as a file load sends it: "Map" for the first input, then "AND" or
// "OR" for a boolean route; no route is "Res" and "ClrMap".
void frmVorn6Main::ApplyRoute(int OutputRow, const QString &RouteString)
{
    const int k = OutputRow;
    if (k < 1 || k > OutputCount) {
        return;
    }
    const RouteFields route = ParseRouteString(RouteString);
    const int16_t ou = OutUnits.value(k);
    const int16_t oc = OutChannels.value(k);
    bool ok = false;
    if (RouteString.isEmpty() || route.inUnit <= 0) {
        ok = SetMapping(ou, oc, 0, 0);
    } else {
        ok = SetMapping(ou, oc, route.inUnit, route.inChannel);
        if (ok && route.boolMode != 0) {
            ok = SetBoolMapping(ou, oc, route.inUnit, route.inChannel, route.boolInUnit, route.boolInChannel,
                                route.boolMode);
        }
    }
    List1->selectRow(k - 1);
    if (ok) {
        LocalMaps.set(k, CurrentMapstring);
        MarkTableChanged();
        ShowMappingInList(k);
    }
    GetOutChannel();
    List1->setFocus();
}
