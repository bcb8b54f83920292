/*
 * Tracks whether the table has unsaved changes and asks about them before the program ends. The
 * state itself lives in the session.
 */
#include "window/app/frm_vorn6_main.h"

#include "core/platform/dialogs.h"

void frmVorn6Main::MarkTableChanged()
{
    m_session->table().markChanged(Online);
}

bool frmVorn6Main::HasUnsavedWork() const
{
    return m_session->hasUnsavedWork();
}

bool frmVorn6Main::MayEndProgram()
{
    if (!HasUnsavedWork()) {
        return true;
    }
    const MessageBoxRequest question{QStringLiteral("Save changes to the tally matrix before closing?"),
                                     QStringLiteral("Unsaved Changes"), MsgButtons::SaveDiscardCancel,
                                     MsgAnswer::Save, MsgIcon::None};
    // Only Discard, or Save with a file really written, lets the program end; Cancel keeps it
    // running.
    switch (m_platform.dialogs->messageBox(question)) {
    case MsgAnswer::Discard:
        return true;
    case MsgAnswer::Save:
        // A save dialog cancelled or a file not written keeps the program and the work.
        return cmdSaveMatrix_Click();
    default:
        return false;
    }
}
