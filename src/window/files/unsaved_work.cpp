#include "window/app/frm_vorn6_main.h"

#include "core/files/recovery_file.h"
#include "core/platform/clock.h"
#include "core/platform/dialogs.h"
#include "core/platform/terminal.h"

void frmVorn6Main::MarkTableChanged()
{
    m_session->table().markChanged(Online);
}

bool frmVorn6Main::HasUnsavedWork() const
{
    return !Online && m_session->table().changedOffline();
}

int frmVorn6Main::UnknownRouteCount() const
{
    return m_session->table().unknownRouteCount();
}

bool frmVorn6Main::MayEndProgram()
{
    if (!HasUnsavedWork()) {
        return true;
    }
    const MessageBoxRequest question{QStringLiteral("Save changes to the tally matrix before closing?"),
                                     QStringLiteral("Unsaved Changes"), MsgButtons::SaveDiscardCancel,
                                     MsgAnswer::Save, MsgIcon::None};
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

bool frmVorn6Main::SaveForRecovery()
{
    if (!HasUnsavedWork()) {
        return true;
    }
    const QStringList records = OfflineRecords();
    const RecoveryWrite written = WriteRecoveryFile(RecoveryFolders(m_lastTallyFile, m_platform.dataDir),
                                                    m_lastTallyFile, records, m_platform.clock->now());
    if (written.path.isEmpty()) {
        ReportOnTerminal(RecoveryFailureText(written.failures, records));
        return false;
    }
    ReportOnTerminal(QStringLiteral("the routes changed offline and not saved were written to ") +
                     written.path);
    return true;
}
