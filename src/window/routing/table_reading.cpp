#include "window/app/frm_vorn6_main.h"

#include "core/common/number_text.h"
#include "core/routing/table_read_outcome.h"
#include "window/widgets/busy_progress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUndoStack>

namespace {
constexpr int CaptionIntervalMs = 100;
} // namespace

TableReadOutcome frmVorn6Main::GetAllRawMappings()
{
    // A reading started from an event pumped by a running one would interleave with it.
    if (m_session->isBusy()) {
        return {TableReadOutcome::Cause::AlreadyReading, 0};
    }
    m_countDrawn.invalidate();
    // A window that was shown and is hidden now has been closed: the reading ends at once.
    const bool shownAtStart = isVisible();
    const QPointer<frmVorn6Main> alive(this);
    const TableReadOutcome outcome = m_session->readTable([this, alive, shownAtStart] {
        QCoreApplication::processEvents();
        return alive && !(shownAtStart && !isVisible());
    });
    if (!alive) {
        return outcome;
    }
    if (outcome.complete()) {
        // The next reading's progress bar takes this one's length.
        m_wholeReadEntries = outcome.entriesRead;
        // The table is the device's now: earlier changes no longer apply to it.
        RouteUndo->clear();
    }
    return outcome;
}

void frmVorn6Main::ShowTableReading(bool Busy)
{
    if (Busy) {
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

// The count is drawn ten times a second at most, which is as fast as it can be read: each
// drawing repaints the window's background under the label, and on a fast line drawing
// every entry would take longer than the exchanges themselves.
void frmVorn6Main::ShowDownloadCount(int Entry)
{
    const bool draw = !m_countDrawn.isValid() || m_countDrawn.elapsed() >= CaptionIntervalMs;
    lblDownloading->setUpdatesEnabled(draw);
    lblDownloading->setText(QStringLiteral("Downloading ") + NumberText(Entry));
    prgWork->advance(Entry);
    if (draw) {
        m_countDrawn.start();
    }
}

void frmVorn6Main::SyncWithVornSix()
{
    if (m_session->isBusy()) {
        return;
    }
    // A cleared entry leaves a gap in the device's table, which would end the reading
    // before the entries behind it.
    MapTableCompress();
    const QPointer<frmVorn6Main> alive(this);
    const TableReadOutcome read = GetAllRawMappings();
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
