#include "app/frm_vorn6_main.h"

#include "common/number_text.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/serial_port.h"
#include "routing/table_read_outcome.h"
#include "widgets/busy_progress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUndoStack>

namespace {
constexpr int CaptionIntervalMs = 100;
// RawMaps has no slot above 999.
constexpr int LastEntry = 999;
} // namespace

TableReadOutcome frmVorn6Main::GetAllRawMappings()
{
    using Cause = TableReadOutcome::Cause;
    // A reading started from an event pumped by a running one would interleave with it.
    if (m_readingTable) {
        return {Cause::AlreadyReading, 0};
    }
    m_readingTable = true;
    m_downloadCancelled = false;
    // Seen after a pump: a window that was shown and is hidden now has been closed, and
    // a program that was online and is offline now has been taken off the line.
    const bool shownAtStart = isVisible();
    const bool onlineAtStart = Online;
    MapStrings = 0;
    ClearLocalMaps();
    // The output rows that an entry of this reading routes.
    QList<bool> rowRead(OutputCount + 1, false);
    int16_t n = 1;
    DownloadActive = true;
    lblDownloading->setText(QString());
    EnableControls(false);
    cmdCancelDownload->show();
    BeginWorkProgress(m_wholeReadEntries);
    m_platform.clock->pause(m_platform.tableSettleMs);

    const QPointer<frmVorn6Main> alive(this);
    QElapsedTimer sinceDrawn;
    // Kept when the flag is cleared from outside: "Cancel", "X", a termination signal.
    Cause cause = Cause::Cancelled;
    while (DownloadActive) {
        QCoreApplication::processEvents();
        if (!alive) {
            return {Cause::ProgramEnding, n - 1};
        }
        if (shownAtStart && !isVisible()) {
            cause = Cause::ProgramEnding;
            break;
        }
        if (onlineAtStart && !Online) {
            cause = Cause::WentOffline;
            break;
        }
        // An answer line is only there once its CR came: without the closing "." the
        // entry is still whole.
        const QString s = GetRawMapping(n);
        if (s.isEmpty()) {
            cause = m_platform.port->isLost() ? Cause::LineLost
                    : IBuffer.isEmpty()       ? Cause::Unanswered
                                              : Cause::AnswerIncomplete;
            break;
        }
        // The entry past the last one answers with output 0: the table was read whole.
        if (CurrentOutUnit == 0) {
            cause = Cause::EndOfTable;
            break;
        }
        ShowDownloadCount(n, sinceDrawn);
        const int row = StoreTableEntry(s);
        if (row <= OutputCount) {
            rowRead[row] = true;
        }
        emit tableEntryRead(n);
        ++n;
        if (n > LastEntry) {
            cause = Cause::LastSlot;
            break;
        }
    }
    if (cause == Cause::Cancelled && !m_downloadCancelled) {
        cause = Cause::ProgramEnding;
    }
    DownloadActive = false;

    MapStrings = int16_t(n - 1);
    const TableReadOutcome outcome{cause, MapStrings};
    EndTableReading(outcome, rowRead);
    return outcome;
}

// The count is drawn ten times a second at most, which is as fast as it can be read: each
// drawing repaints the window's background under the label, and on a fast line drawing
// every entry would take longer than the exchanges themselves.
void frmVorn6Main::ShowDownloadCount(int16_t Entry, QElapsedTimer &SinceDrawn)
{
    const bool draw = !SinceDrawn.isValid() || SinceDrawn.elapsed() >= CaptionIntervalMs;
    lblDownloading->setUpdatesEnabled(draw);
    lblDownloading->setText(QStringLiteral("Downloading ") + NumberText(Entry));
    prgWork->advance(Entry);
    if (draw) {
        SinceDrawn.start();
    }
}

int frmVorn6Main::StoreTableEntry(const QString &Entry)
{
    const int16_t row = FindOutputMapping();
    Z = FindInputSourceMapping();
    // With 999 outputs configured there is no spare row: RawMaps alone keeps the entry.
    if (LocalMaps.contains(row)) {
        OutMaps.set(row, QString::number(Z));
        LocalMaps.set(row, Entry);
    }
    return row;
}

void frmVorn6Main::EndTableReading(const TableReadOutcome &Outcome, const QList<bool> &RowRead)
{
    lblDownloading->setUpdatesEnabled(true);
    EnableControls(true);
    cmdCancelDownload->hide();
    if (Outcome.complete()) {
        m_tableReadAt = m_platform.clock->now();
        // The next reading's progress bar takes this one's length.
        m_wholeReadEntries = Outcome.entriesRead;
        // The table is the device's now: earlier changes no longer apply to it, and
        // those made offline are gone from the window.
        RouteUndo->clear();
        m_table.markSaved();
    } else {
        // The outputs the reading did not reach may have routes the list cannot show.
        for (int k = 1; k <= OutputCount; ++k) {
            if (!RowRead.at(k)) {
                RouteCertainties.set(k, RouteCertainty::NotRead);
            }
        }
    }
    m_readingTable = false;
}

void frmVorn6Main::SyncWithVornSix()
{
    if (m_readingTable) {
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
    m_downloadCancelled = true;
    DownloadActive = false;
}
