#include "window/app/frm_vorn6_main.h"

#include "core/routing/table_read_outcome.h"
#include "window/widgets/busy_progress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUndoStack>

TableReadOutcome frmVorn6Main::GetAllRawMappings()
{
    return m_session->readTable(ReadPump());
}

std::function<bool()> frmVorn6Main::ReadPump()
{
    // A window that was shown and is hidden now has been closed: the reading ends at once.
    const bool shownAtStart = isVisible();
    const QPointer<frmVorn6Main> alive(this);
    return [this, alive, shownAtStart] {
        QCoreApplication::processEvents();
        return alive && !(shownAtStart && !isVisible());
    };
}

void frmVorn6Main::ShowTableRead()
{
    const TableReadOutcome &read = m_session->lastReading();
    if (read.complete()) {
        // The next reading's progress bar takes this one's length.
        m_wholeReadEntries = read.entriesRead;
        // The table is the device's now: earlier changes no longer apply to it.
        RouteUndo->clear();
    }
}

void frmVorn6Main::ShowTableReading(bool Busy)
{
    if (Busy) {
        m_countDrawn.invalidate();
        lblDownloading->setText(QString());
        EnableControls(false);
        cmdCancelDownload->show();
        // A load shows its progress once its records go out.
        if (!m_session->isLoading()) {
            BeginWorkProgress(m_wholeReadEntries);
        }
        return;
    }
    lblDownloading->setUpdatesEnabled(true);
    EnableControls(true);
    cmdCancelDownload->hide();
}

void frmVorn6Main::SyncWithVornSix()
{
    if (m_session->isBusy()) {
        return;
    }
    const QPointer<frmVorn6Main> alive(this);
    const TableReadOutcome read = m_session->readWholeTable(ReadPump());
    if (!alive) {
        return;
    }
    UpdateListBox1();
    if (read.end() != TableReadOutcome::End::Complete &&
        read.cause != TableReadOutcome::Cause::ProgramEnding) {
        ShowFileMessage(QStringLiteral("Table Incomplete"), TableIncompleteText(read));
    }
}

void frmVorn6Main::cmdCancelDownload_Click()
{
    m_session->stopReading(TableReadOutcome::Cause::Cancelled);
}
