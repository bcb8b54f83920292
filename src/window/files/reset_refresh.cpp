#include "window/app/frm_vorn6_main.h"

#include "core/platform/dialogs.h"
#include "window/panels/multi_column_list.h"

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
    WorkRun units;
    if (Online) {
        BeginLongWork(false);
        if (!SystemInit()) {
            EndLongWork();
            return;
        }
        units = EnableUnits();
        EndLongWork();
    }
    RouteUndo->clear();
    ClearLocalMaps();
    MarkTableChanged();
    NoteTableReplaced(QStringLiteral("cleared by Clear All"));
    UpdateListBox1();
    lblFileName->setText(QString());
    if (units.stop == WorkStop::Unanswered || units.stop == WorkStop::LineLost) {
        ShowWorkStopped(
            QStringLiteral("Clear All"),
            QStringLiteral("The tally system's routes were cleared, but it did not answer when unit %1 "
                           "was enabled again: that unit and the %2 after it may be left disabled.")
                .arg(EnabledUnitList.value(units.done + 1))
                .arg(EnabledUnitCount - units.done - 1));
    }
}

void frmVorn6Main::cmdRefresh_Click()
{
    SystemRefresh();
    SyncWithVornSix();
    List1->setFocus();
}
