/*
 * Undo commands that set outputs back to an earlier route, or forward again, through the window's
 * route commands.
 */
#include "window/routing/route_change.h"

#include "window/app/frm_vorn6_main.h"

RouteChange::RouteChange(frmVorn6Main &main, int outputRow, const QString &before, const QString &after,
                         QUndoCommand *parent)
    : QUndoCommand(parent), m_main(main), m_outputRow(outputRow), m_before(before), m_after(after)
{
    const QString name = main.OutNames.value(outputRow);
    setText(after.isEmpty() ? QStringLiteral("Unassign ") + name : QStringLiteral("Map ") + name);
}

void RouteChange::undo()
{
    m_main.ApplyRoute(m_outputRow, m_before);
}

void RouteChange::redo()
{
    // QUndoStack::push calls redo at once; m_made lets that first call pass without sending a
    // route already set.
    if (m_made) {
        m_made = false;
        return;
    }
    m_main.ApplyRoute(m_outputRow, m_after);
}

RouteChangeStep::RouteChangeStep(frmVorn6Main &main, const QString &text) : m_main(main)
{
    setText(text);
}

void RouteChangeStep::undo()
{
    // QUndoStack deletes a command that is obsolete after undo or redo, so a step stopped half-way
    // cannot be run again.
    setObsolete(!m_main.ApplyRouteStep(*this, true));
}

void RouteChangeStep::redo()
{
    if (m_made) {
        m_made = false;
        return;
    }
    setObsolete(!m_main.ApplyRouteStep(*this, false));
}
