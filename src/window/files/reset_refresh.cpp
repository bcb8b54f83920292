#include "window/app/frm_vorn6_main.h"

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
    if (!m_session->mayClearAll()) {
        return;
    }
    // The rows lose their test colour before the window is drawn busy; Clear All forgets the
    // tests again, finding none.
    ClearAllTest();
    // Offline nothing goes to the device: the controls stay as they are.
    const bool online = Online;
    if (online) {
        BeginLongWork(false);
    }
    const TallySession::ClearAllOutcome outcome =
        m_session->clearAll([this] { return MayGoOnWorking() ? WorkStop::None : LongWorkStop(); });
    if (online) {
        EndLongWork();
    }
    if (!outcome.cleared) {
        return;
    }
    RouteUndo->clear();
    NoteTableReplaced(QStringLiteral("cleared by Clear All"));
    UpdateListBox1();
    lblFileName->setText(QString());
    const WorkRun &units = outcome.units;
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
    m_session->refresh();
    SyncWithVornSix();
    List1->setFocus();
}
