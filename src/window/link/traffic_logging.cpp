/*
 * Connects the main window to the link's traffic log and creates the console's history. The link
 * alone holds the log's state: starting, stopping and asking for the file name all go to it, and
 * its change signal is passed on to the console. A failure at the start comes back as a reason, a
 * later one as a signal; both end in the same message box.
 */
#include "window/app/frm_vorn6_main.h"

#include "core/link/command_history.h"
#include "core/link/device_link.h"
#include "core/link/traffic_log.h"
#include "core/platform/dialogs.h"

#include <QDir>
#include <QTimer>

namespace {
// While the table is read a box would stop it halfway: the report waits for its end.
constexpr int ReportRetryMs = 200;
} // namespace

void frmVorn6Main::wireOperatorLink()
{
    // Without a data directory the path stays empty; a QDir made from an empty string would mean
    // the working directory.
    m_consoleHistory = std::make_unique<CommandHistory>(
        m_platform.dataDir.isEmpty() ? QString()
                                     : QDir(m_platform.dataDir).filePath(QStringLiteral("console-history")));
    connect(&m_session->link(), &DeviceLink::trafficLogChanged, this, &frmVorn6Main::trafficLogChanged);
    // Told once the operation that made the exchange has ended, which goes on unlogged.
    connect(&m_session->link(), &DeviceLink::trafficLogFailed, this,
            [this](const QString &file, const QString &reason) {
                // A lambda cannot name itself, so it is handed itself as self to be able to retry.
                // File and reason are copied, as they must outlast the signal. With the session
                // busy for 450 ms it looks at about 0, 200, 400 and 600 ms, and reports at the
                // last.
                const auto report = [this, file, reason](const auto &self) -> void {
                    if (m_session->isBusy()) {
                        QTimer::singleShot(ReportRetryMs, this, [self] { self(self); });
                        return;
                    }
                    ReportTrafficLogFailure(file, reason);
                };
                QTimer::singleShot(0, this, [report] { report(report); });
            });
    // Comes after the connections, so that signals sent during the start are received.
    if (!m_platform.trafficLog.isEmpty()) {
        StartTrafficLog(m_platform.trafficLog);
    }
}

bool frmVorn6Main::StartTrafficLog(const QString &FileName)
{
    const QString reason = m_session->link().startTrafficLog(FileName, m_platform.trafficLogMaxSize);
    if (!reason.isEmpty()) {
        ReportTrafficLogFailure(FileName, reason);
        return false;
    }
    return true;
}

void frmVorn6Main::ChooseTrafficLog()
{
    const QString path = m_platform.dialogs->saveFileName(QStringLiteral("Log to File"),
                                                          QStringLiteral("Traffic log(*.log)|*.log"));
    // With no path chosen a log already running is left alone.
    if (!path.isEmpty()) {
        StartTrafficLog(path);
    }
}

void frmVorn6Main::StopTrafficLog()
{
    m_session->link().stopTrafficLog();
}

QString frmVorn6Main::TrafficLogFile() const
{
    return m_session->link().trafficLogFile();
}

void frmVorn6Main::ReportTrafficLogFailure(const QString &FileName, const QString &Reason)
{
    m_platform.dialogs->messageBox(TrafficLogFailureBox(FileName, Reason));
}
