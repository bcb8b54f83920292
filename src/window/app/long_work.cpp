#include "window/app/frm_vorn6_main.h"

#include "core/link/device_link.h"
#include "core/platform/dialogs.h"
#include "core/platform/terminal.h"
#include "window/app/busy_input_filter.h"
#include "window/panels/multi_column_list.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

void frmVorn6Main::HoldInputWhileBusy(bool Busy)
{
    if (Busy) {
        if (m_busyInput == nullptr) {
            m_busyInput = new BusyInputFilter(
                [this](QObject *watched, QEvent *event) { return PassesWhileBusy(watched, event); }, this);
            QCoreApplication::instance()->installEventFilter(m_busyInput);
        }
        // The window repaints what a closed box covered before a command holds it up.
        QCoreApplication::processEvents();
        return;
    }
    if (m_busyInput == nullptr) {
        return;
    }
    // What came while the last command held the window up is dropped as well.
    QCoreApplication::processEvents();
    const int dropped = m_busyInput->droppedPresses();
    delete m_busyInput;
    m_busyInput = nullptr;
    if (dropped > 0) {
        lblError->setText(QStringLiteral("Input ignored while busy"));
    }
}

bool frmVorn6Main::PassesWhileBusy(const QObject *watched, const QEvent *event) const
{
    // A box that is up (the question before the end) is answered as always.
    if (QApplication::activeModalWidget() != nullptr) {
        return true;
    }
    if (watched == cmdCancelDownload || watched == cmdClose) {
        return true;
    }
    // The release of a test held since before still ends it.
    if (event->type() == QEvent::MouseButtonRelease) {
        return watched == cmdTest;
    }
    if (event->type() == QEvent::KeyRelease) {
        return watched == List1 && static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Space;
    }
    return false;
}

void frmVorn6Main::BeginLongWork(bool Cancellable)
{
    m_longWorkRunning = true;
    m_longWorkOnline = Online;
    DownloadActive = true;
    lblDownloading->setText(QString());
    EnableControls(false);
    cmdCancelDownload->setVisible(Cancellable);
}

bool frmVorn6Main::MayGoOnWorking()
{
    QCoreApplication::processEvents();
    return LongWorkStop() == WorkStop::None;
}

WorkStop frmVorn6Main::LongWorkStop() const
{
    // Called on its own (not as a part of a long operation) only the end stops it.
    if (!m_longWorkRunning) {
        return m_programEnding ? WorkStop::Ending : WorkStop::None;
    }
    // Taken offline meanwhile (a job's signal): what is left would not reach the device.
    if (m_programEnding || Online != m_longWorkOnline) {
        return WorkStop::Ending;
    }
    return DownloadActive ? WorkStop::None : WorkStop::Cancelled;
}

void frmVorn6Main::EndLongWork()
{
    m_longWorkRunning = false;
    cmdCancelDownload->hide();
    DownloadActive = false;
    EnableControls(true);
}

void frmVorn6Main::ShowWorkStopped(const QString &Title, const QString &Text)
{
    // The program is ending: no box would be seen, so the stop goes on stderr.
    if (m_programEnding) {
        ReportOnTerminal(Text);
        return;
    }
    m_platform.dialogs->messageBox({Text, Title, MsgButtons::Ok, MsgAnswer::Ok, MsgIcon::Information});
}

WorkStop frmVorn6Main::FailedCommandStop() const
{
    return m_session->link().last().sent ? WorkStop::Unanswered : WorkStop::LineLost;
}
