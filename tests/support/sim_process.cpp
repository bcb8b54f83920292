#include "support/sim_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The simulator writes its log and its dump for each line before it answers it: on a disk
// that other work keeps busy, one such write took longer than the time the answer had left
// before its time-out. A folder in memory keeps the disk out of the device's answer times.
QString SimFilesTemplate()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    const QString base = memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
    return base + QStringLiteral("/vorn6-sim-XXXXXX");
}

} // namespace

SimProcess::SimProcess(const QStringList &extraArgs) : m_dir(SimFilesTemplate())
{
    m_logPath = m_dir.filePath(QStringLiteral("sim.log"));
    m_dumpPath = m_dir.filePath(QStringLiteral("sim.dump"));
    QStringList args{QStringLiteral("--log"), m_logPath, QStringLiteral("--dump"), m_dumpPath};
    args += extraArgs;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(VORN6_SIM_PATH), args);
    if (!m_process.waitForStarted(5000)) {
        QTest::qFail("vorn6-sim did not start", __FILE__, __LINE__);
        return;
    }
    // The simulator prints the device path once its pty is ready.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(5000)) {
    }
    m_devicePath = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    if (m_devicePath.isEmpty()) {
        QTest::qFail("vorn6-sim printed no device path", __FILE__, __LINE__);
        return;
    }
    const qsizetype link = extraArgs.indexOf(QStringLiteral("--link"));
    if (link >= 0 && link + 1 < extraArgs.size()) {
        m_devicePath = extraArgs[link + 1];
    }
}

SimProcess::~SimProcess()
{
    if (m_heldPty >= 0) {
        ::close(m_heldPty);
    }
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

QString SimProcess::waitForNewDevice(int msecs)
{
    QDeadlineTimer deadline(msecs);
    while (!m_process.canReadLine() && m_process.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    return QString::fromLocal8Bit(m_process.readLine()).trimmed();
}

bool SimProcess::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

QList<QPair<double, QString>> SimProcess::logEntries() const
{
    QList<QPair<double, QString>> entries;
    QFile log(m_logPath);
    if (!log.open(QIODevice::ReadOnly)) {
        return entries;
    }
    const QList<QByteArray> lines = log.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0) {
            continue;
        }
        entries.append({line.left(tab).toDouble(), QString::fromLatin1(line.mid(tab + 1))});
    }
    return entries;
}

QStringList SimProcess::receivedLines() const
{
    QStringList lines;
    for (const auto &entry : logEntries()) {
        lines.append(entry.second);
    }
    return lines;
}

QStringList SimProcess::linesSinceMark() const
{
    return receivedLines().mid(m_mark);
}

void SimProcess::mark()
{
    m_mark = receivedLines().size();
}

QList<double> SimProcess::receivedTimes() const
{
    QList<double> times;
    for (const auto &entry : logEntries()) {
        times.append(entry.first);
    }
    return times;
}

QStringList SimProcess::dump() const
{
    QFile file(m_dumpPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

bool SimProcess::waitForAnswersSent(int msecs) const
{
    const QString lines = QStringLiteral("lines %1").arg(receivedLines().size());
    const QString queued = QStringLiteral("queued 0");
    QDeadlineTimer deadline(msecs);
    for (;;) {
        const QStringList now = dump();
        if (now.contains(lines) && now.contains(queued)) {
            return true;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(5);
    }
}

QStringList SimProcess::tableEntries() const
{
    QStringList entries;
    for (const QString &line : dump()) {
        if (line.startsWith(QLatin1String("entry "))) {
            entries.append(line.mid(6));
        }
    }
    return entries;
}

void SimProcess::kill()
{
    // The pty stays taken while this end is open: a freed pty number goes to the next
    // simulator of a parallel test, and the window's reopen would reach that one instead.
    if (m_heldPty < 0 && m_devicePath.startsWith(u'/')) {
        m_heldPty = ::open(QFile::encodeName(m_devicePath).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    }
    m_process.kill();
    m_process.waitForFinished(3000);
    // A killed simulator cannot take its link away as a hang-up does.
    if (QFileInfo(m_devicePath).isSymLink()) {
        QFile::remove(m_devicePath);
    }
}

void SimProcess::reloadTable()
{
    ::kill(static_cast<pid_t>(m_process.processId()), SIGHUP);
}
