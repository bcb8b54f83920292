/*
 * Connects the main window to the traffic log: it starts and stops the log, feeds it finished
 * exchanges and late bytes, and reports failures. Entries go through WriteTrafficLog, which puts
 * off its message box because it runs in the middle of a command. trafficLogChanged tells
 * listeners whenever logging starts, stops or fails.
 */
#include "app/frm_vorn6_main.h"

#include "link/command_history.h"
#include "link/traffic_log.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QTimer>

namespace {
// While the table is read a box would stop it halfway: the report waits for its end.
constexpr int ReportRetryMs = 200;
} // namespace

void frmVorn6Main::wireOperatorLink()
{
    // Both objects must exist before the first command: SendCommand asks m_trafficLog for its
    // state without a null check.
    m_consoleHistory = std::make_unique<CommandHistory>(
        m_platform.dataDir.isEmpty() ? QString()
                                     : QDir(m_platform.dataDir).filePath(QStringLiteral("console-history")));
    m_trafficLog = std::make_unique<TrafficLog>();
    if (!m_platform.trafficLog.isEmpty()) {
        StartTrafficLog(m_platform.trafficLog);
    }
}

bool frmVorn6Main::StartTrafficLog(const QString &FileName)
{
    const QString reason = m_trafficLog->start(FileName, m_platform.trafficLogMaxSize);
    // Emitted after a failed start too, since the earlier log has ended by then.
    emit trafficLogChanged();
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
    // An empty name leaves a running log as it is.
    if (!path.isEmpty()) {
        StartTrafficLog(path);
    }
}

void frmVorn6Main::StopTrafficLog()
{
    m_trafficLog->stop();
    emit trafficLogChanged();
}

QString frmVorn6Main::TrafficLogFile() const
{
    return m_trafficLog->path();
}

void frmVorn6Main::LogExchange(const QDateTime &SentAt, const QString &Line)
{
    // IBuffer and m_answerComplete must still belong to this exchange, so the call has to come
    // after WaitForResponse and before the next FlushQueue.
    if (m_trafficLog->isActive()) {
        WriteTrafficLog(TrafficLogEntry(SentAt, Line, m_platform.clock->now(), IBuffer, m_answerComplete));
    }
}

void frmVorn6Main::LogLateBytes(const QByteArray &Bytes)
{
    if (m_trafficLog->isActive()) {
        // Latin-1 gives one character per byte, so the log shows exactly the bytes dropped.
        WriteTrafficLog(TrafficLogLateEntry(m_platform.clock->now(), QString::fromLatin1(Bytes)));
    }
}

void frmVorn6Main::WriteTrafficLog(const QString &Entry)
{
    const QString file = m_trafficLog->path();
    const QString reason = m_trafficLog->write(Entry);
    if (reason.isEmpty()) {
        return;
    }
    emit trafficLogChanged();
    // Told once the operation that made the exchange has ended, which goes on unlogged.
    const auto report = [this, file, reason](const auto &self) -> void {
        // The lambda receives itself as an argument so that it can queue itself again; each timer
        // holds its own copy, and with this as context no timer fires after the window is gone.
        if (m_readingTable) {
            QTimer::singleShot(ReportRetryMs, this, [self] { self(self); });
            return;
        }
        ReportTrafficLogFailure(file, reason);
    };
    QTimer::singleShot(0, this, [report] { report(report); });
}

void frmVorn6Main::ReportTrafficLogFailure(const QString &FileName, const QString &Reason)
{
    // Both texts go into one arg call, so a "%2" within a file name is not replaced.
    m_platform.dialogs->messageBox(
        {QStringLiteral("The traffic log %1 cannot be written: %2\rNothing more is logged.")
             .arg(FileName, Reason),
         QStringLiteral("Traffic Log"), MsgButtons::Ok, MsgAnswer::Ok, MsgIcon::Information});
}
