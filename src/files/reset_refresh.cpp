/*
 * Runs the clear-all and refresh commands of the main window. Clearing needs the operator's OK,
 * and online the device goes first: when SystemInit fails, the undo history and the local routes
 * are not cleared.
 */
#include "app/frm_vorn6_main.h"

#include "panels/multi_column_list.h"
#include "platform/dialogs.h"

#include <QLabel>
#include <QUndoStack>

void frmVorn6Main::cmdInit_Click()
{
    ResetAndClearAll();
    List1->setFocus();
}

void frmVorn6Main::ResetAndClearAll()
{
    const MessageBoxRequest question{QStringLiteral("Are you absolutely sure you want to Clear ALL ??"),
                                     QStringLiteral("Clear All"), MsgButtons::OkCancel, MsgAnswer::Cancel,
                                     MsgIcon::None};
    if (m_platform.dialogs->messageBox(question) != MsgAnswer::Ok) {
        return;
    }
    ClearAllTest();
    if (Online) {
        if (!SystemInit()) {
            return;
        }
        EnableUnits();
    }
    // Undo steps from before the clear would put cleared routes back.
    RouteUndo->clear();
    ClearLocalMaps();
    MarkTableChanged();
    UpdateListBox1();
    lblFileName->setText(QString());
}

void frmVorn6Main::cmdRefresh_Click()
{
    SystemRefresh();
    SyncWithVornSix();
    List1->setFocus();
}
