#include "app/frm_vorn6_main.h"

#include "common/number_text.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUndoStack>

namespace {
constexpr int CaptionIntervalMs = 100;
// RawMaps has no slot above 999.
constexpr int16_t LastEntry = 999;
} // namespace

bool frmVorn6Main::GetAllRawMappings()
{
    // A reading started from an event pumped by a running one would interleave with it.
    if (m_readingTable) {
        return false;
    }
    m_readingTable = true;
    // Seen after a pump: a window that was shown and is hidden now has been closed, and
    // a program that was online and is offline now has been taken off the line.
    const bool shownAtStart = isVisible();
    const bool onlineAtStart = Online;
    // Put back when the device does not answer at all: its table is unknown, not empty.
    const TableCopy before = CopyOfTable();
    bool answered = true;
    MapStrings = 0;
    ClearLocalMaps();
    int16_t n = 1;
    DownloadActive = true;
    lblDownloading->setText(QString());
    EnableControls(false);
    cmdCancelDownload->show();
    m_platform.clock->pause(m_platform.tableSettleMs);

    const QPointer<frmVorn6Main> alive(this);
    QElapsedTimer sinceDrawn;
    while (DownloadActive) {
        QCoreApplication::processEvents();
        if (!alive) {
            return false;
        }
        if ((shownAtStart && !isVisible()) || (onlineAtStart && !Online)) {
            DownloadActive = false;
            break;
        }
        const QString s = GetRawMapping(n);
        if (s.isEmpty() || CurrentOutUnit == 0) {
            answered = n > 1 || !IBuffer.isEmpty();
            // The entry past the last one answers with output 0: the table was read whole.
            if (!s.isEmpty()) {
                m_tableReadAt = m_platform.clock->now();
            }
            DownloadActive = false;
            break;
        }
        // The count is drawn ten times a second at most, which is as fast as it can be read:
        // each drawing repaints the window's background under the label, and on a fast
        // line drawing every entry would take longer than the exchanges themselves.
        const bool draw = !sinceDrawn.isValid() || sinceDrawn.elapsed() >= CaptionIntervalMs;
        lblDownloading->setUpdatesEnabled(draw);
        lblDownloading->setText(QStringLiteral("Downloading ") + NumberText(n));
        if (draw) {
            sinceDrawn.start();
        }
        const int16_t row = FindOutputMapping();
        Z = FindInputSourceMapping();
        // With 999 outputs configured there is no spare row: RawMaps alone keeps the entry.
        if (LocalMaps.contains(row)) {
            OutMaps.set(row, QString::number(Z));
            LocalMaps.set(row, s);
        }
        emit tableEntryRead(n);
        if (n == LastEntry) {
            m_tableReadAt = m_platform.clock->now();
            DownloadActive = false;
        }
        ++n;
    }

    lblDownloading->setUpdatesEnabled(true);
    EnableControls(true);
    cmdCancelDownload->hide();
    if (answered) {
        MapStrings = int16_t(n - 1);
        // The table is the device's now: earlier changes no longer apply to it, and
        // those made offline are gone from the window.
        RouteUndo->clear();
        m_tableChangedOffline = false;
    } else {
        RestoreTable(before);
    }
    m_readingTable = false;
    return answered;
}

frmVorn6Main::TableCopy frmVorn6Main::CopyOfTable() const
{
    TableCopy copy;
    copy.mapStrings = MapStrings;
    // Row OutputCount + 1 is the spare row of the outputs that are not configured.
    for (int k = 0; k <= OutputCount + 1; ++k) {
        copy.localMaps.append(LocalMaps.value(k));
        copy.outMaps.append(OutMaps.value(k));
        copy.certainties.append(RouteCertainties.value(k));
    }
    return copy;
}

void frmVorn6Main::RestoreTable(const TableCopy &Copy)
{
    MapStrings = Copy.mapStrings;
    for (int k = 0; k < Copy.localMaps.size(); ++k) {
        LocalMaps.set(k, Copy.localMaps.at(k));
        OutMaps.set(k, Copy.outMaps.at(k));
        RouteCertainties.set(k, Copy.certainties.at(k));
    }
}

void frmVorn6Main::SyncWithVornSix()
{
    if (m_readingTable) {
        return;
    }
    const QPointer<frmVorn6Main> alive(this);
    const bool answered = GetAllRawMappings();
    if (!alive) {
        return;
    }
    UpdateListBox1();
    if (!answered && !m_readingTable) {
        bool routesShown = false;
        for (int k = 1; k <= OutputCount && !routesShown; ++k) {
            routesShown = !LocalMaps.value(k).isEmpty();
        }
        m_platform.dialogs->messageBox({TableNotReadText(routesShown), QStringLiteral("Table Not Read"),
                                        MsgButtons::Ok, MsgAnswer::Ok, MsgIcon::Information});
    }
}

void frmVorn6Main::cmdCancelDownload_Click()
{
    DownloadActive = false;
}

// At start-up no route was shown before: an empty list would look like a system without routes.
QString frmVorn6Main::TableNotReadText(bool RoutesShown)
{
    return QStringLiteral("The tally system did not answer when its routing table was asked for.\n") +
           (RoutesShown
                ? QStringLiteral("The list still shows the routes it showed before; the system's routes "
                                 "may differ.")
                : QStringLiteral("Its routes are not known, so the list shows none. Refresh reads the "
                                 "table again."));
}
