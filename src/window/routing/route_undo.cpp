/*
 * Keeps an undo history of route changes and replays its steps as real mapping commands. The
 * actions go to StepRouteUndo, which checks that the affected routes are known before it moves the
 * stack. RecordRouteChange pushes a finished change. ApplyRoute sends one route and brings
 * LocalMaps and the list into line with the outcome, while ApplyRouteStep runs it for the children
 * of a grouped step and stops at the first failure.
 */
#include "window/app/frm_vorn6_main.h"

#include "core/files/load_stop_text.h"
#include "core/platform/dialogs.h"
#include "core/routing/route_cells.h"
#include "core/routing/route_string.h"
#include "window/panels/multi_column_list.h"
#include "window/routing/route_change.h"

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
    // Qt accepts a limit only while the stack is empty, so this comes before any push.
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
        // Belonging to the window lets the shortcuts work without a menu that holds the actions.
        addAction(action);
        // The stack ties triggered to its own undo() or redo(). Left in place, that would move the
        // stack without the check in StepRouteUndo. The stack's updates of the action's text and
        // enabled state run the other way and stay.
        disconnect(action, &QAction::triggered, RouteUndo, nullptr);
    }
    connect(actUndoRoute, &QAction::triggered, this, [this] { StepRouteUndo(true); });
    connect(actRedoRoute, &QAction::triggered, this, [this] { StepRouteUndo(false); });
}

void frmVorn6Main::StepRouteUndo(bool Undo)
{
    // The index is the next step to redo, and the one before it is the next to undo. With three
    // steps and one undone the index is 2: undo looks at command 1, redo at command 2. Outside the
    // stack command() gives null.
    const QUndoCommand *step = RouteUndo->command(Undo ? RouteUndo->index() - 1 : RouteUndo->index());
    if (step == nullptr) {
        return;
    }
    // One change, or the changes of a step made of several (Load Differences).
    QList<const RouteChange *> changes;
    if (const auto *change = dynamic_cast<const RouteChange *>(step)) {
        changes.append(change);
    }
    for (int i = 0; i < step->childCount(); ++i) {
        if (const auto *change = dynamic_cast<const RouteChange *>(step->child(i))) {
            changes.append(change);
        }
    }
    // Setting a route over one that is not known would base the step on a guess.
    for (const RouteChange *change : std::as_const(changes)) {
        const int k = change->outputRow();
        const RouteCertainty certainty = RouteCertainties.value(k);
        // The device is asked only for a route not already known, and only online. One failure
        // ends the whole step before anything is sent, so the stack keeps its index and the step
        // can be tried again.
        if (certainty == RouteCertainty::Known || (Online && ReadRouteOf(k))) {
            continue;
        }
        const QString word = Undo ? QStringLiteral("Undo") : QStringLiteral("Redo");
        m_platform.dialogs->messageBox(
            {QStringLiteral("%1 would change the route of %2, which is not known: %3.\n"
                            "It could not be read from the device. %1 goes on once the route has been "
                            "read: Refresh reads the table again.")
                 .arg(word, OutNames.value(k), UnknownRouteReason(certainty)),
             QStringLiteral("Route Not Known"), MsgButtons::Ok, MsgAnswer::Ok, MsgIcon::Information});
        List1->setFocus();
        return;
    }
    if (Undo) {
        RouteUndo->undo();
    } else {
        RouteUndo->redo();
    }
}

void frmVorn6Main::RecordRouteChange(int OutputRow, const QString &Before, const QString &Asked)
{
    // An output the device did not confirm holds no route; the change is the one asked for.
    const QString after =
        RouteCertainties.value(OutputRow) == RouteCertainty::Unconfirmed ? Asked : LocalMaps.value(OutputRow);
    // A change made while recording is held, or one that ends where it began, leaves no step.
    if (m_holdRouteChanges || after == Before) {
        return;
    }
    MarkTableChanged();
    // push() drops the steps that were undone and calls redo() on the new command at once.
    RouteUndo->push(new RouteChange(*this, OutputRow, Before, after));
}

// The route goes out as a file load sends it: "Map" for the first input, then "AND" or
// "OR" for a boolean route; no route is "Res" and "ClrMap".
bool frmVorn6Main::ApplyRoute(int OutputRow, const QString &RouteString)
{
    const int k = OutputRow;
    // Outputs count from 1, list rows from 0: output 1 is row 0.
    if (k < 1 || k > OutputCount) {
        return false;
    }
    const RouteFields route = ParseRouteString(RouteString);
    const int16_t ou = OutUnits.value(k);
    const int16_t oc = OutChannels.value(k);
    RouteOutcome outcome;
    // Unit 0 and channel 0 ask for no route; a string without a usable input unit ends here too.
    if (RouteString.isEmpty() || route.inUnit <= 0) {
        outcome = SetMapping(ou, oc, 0, 0);
    } else {
        outcome = SetMapping(ou, oc, route.inUnit, route.inChannel);
        // The boolean part follows only once the first input was taken. Its outcome then replaces
        // the first, so the return value and the stored route come from the last command sent.
        if (outcome.taken && route.boolMode != 0) {
            outcome = SetBoolMapping(ou, oc, route.inUnit, route.inChannel, route.boolInUnit,
                                     route.boolInChannel, route.boolMode);
        }
    }
    const bool ok = outcome.taken;
    List1->selectRow(k - 1);
    if (ok) {
        LocalMaps.set(k, outcome.route);
        MarkTableChanged();
        // LocalMaps is set first so that the row is redrawn after the new route is stored.
        ShowMappingInList(k);
    } else if (RouteCertainties.value(k) == RouteCertainty::Unconfirmed) {
        LocalMaps.set(k, QString());
        ShowMappingInList(k);
    }
    GetOutChannel();
    List1->setFocus();
    return ok;
}

bool frmVorn6Main::ApplyRouteStep(const QUndoCommand &Step, bool Undo)
{
    const int count = Step.childCount();
    BeginLongWork(true);
    WorkRun run;
    int stoppedAt = 0;
    for (int n = 0; n < count && run.stop == WorkStop::None; ++n) {
        // Undo takes the children last to first: of three, 2, 1, 0. Where one output occurs twice,
        // its oldest route is thus restored last. The cast requires each child to be a
        // RouteChange.
        const auto *change = static_cast<const RouteChange *>(Step.child(Undo ? count - 1 - n : n));
        // Noted before the checks, so that the message names the output at which the work stopped,
        // even if nothing was sent for it.
        stoppedAt = change->outputRow();
        if (!MayGoOnWorking()) {
            run.stop = LongWorkStop();
        } else if (!ApplyRoute(change->outputRow(), Undo ? change->before() : change->after())) {
            run.stop = FailedCommandStop();
        } else {
            ++run.done;
        }
    }
    // The long work ends on success and on a stop alike, and before the message is shown. Changes
    // already made are not taken back here; run.done tells how many there were.
    EndLongWork();
    if (run.stop == WorkStop::None) {
        return true;
    }
    ShowWorkStopped(Undo ? QStringLiteral("Undo Stopped") : QStringLiteral("Redo Stopped"),
                    StepStoppedText(Undo, Step.text(), OutNames.value(stoppedAt), run, count));
    return false;
}
