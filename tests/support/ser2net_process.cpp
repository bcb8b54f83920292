/*
 * Runs ser2net as a child process that serves one device on a loopback TCP port. Starting picks a
 * port, writes the configuration for it, launches the program and polls the kernel's socket table
 * until a listening socket on that port proves to belong to the child. The port is kept in the
 * object after the process ends, which is what lets a later start serve the same address.
 * Configuration and log live in the object's temporary directory, and failures leave their reason
 * in the error text.
 */
#include "support/ser2net_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

namespace {

// Bounds three separate waits: for the process to start, for its port to listen, and for it to end
// after a kill.
constexpr int StartMsecs = 10000;

QString ser2netProgram()
{
    return QStandardPaths::findExecutable(
        QStringLiteral("ser2net"),
        {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/usr/bin")});
}

// A port of 127.0.0.1 that nothing listens on now.
quint16 freePort()
{
    QTcpServer probe;
    // Listening without a port number lets the system choose one. The probe closes on return,
    // which frees the port for ser2net; 0 means that listening failed.
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

// The inodes of the sockets listening on 127.0.0.1:port, from the kernel's table.
QStringList listeningInodes(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString local = QStringLiteral("0100007F:%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    QStringList inodes;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QStringList fields = QString::fromLatin1(line).split(u' ', Qt::SkipEmptyParts);
        // sl, local address, remote address, state (0A: listening) ... inode is the tenth.
        if (fields.size() > 9 && fields[1] == local && fields[3] == QLatin1String("0A")) {
            inodes.append(fields[9]);
        }
    }
    return inodes;
}

} // namespace

// The canonical path is empty when the device does not exist; start() checks for that.
Ser2netProcess::Ser2netProcess(const QString &devicePath, Mode mode, Tuning tuning)
    : m_devicePath(QFileInfo(devicePath).canonicalFilePath()), m_mode(mode), m_tuning(tuning)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Appending keeps the output of earlier attempts, so the error text of start() can quote all
    // of them.
    m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("ser2net.out")), QIODevice::Append);
}

Ser2netProcess::~Ser2netProcess()
{
    stop();
}

QString Ser2netProcess::address() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_mode == Mode::Raw ? QStringLiteral("tcp") : QStringLiteral("rfc2217"))
        .arg(m_port);
}

bool Ser2netProcess::writeConfig() const
{
    const bool low = m_tuning == Tuning::LowLatency;
    const QString tcp = low ? QStringLiteral("tcp(nodelay)") : QStringLiteral("tcp");
    // For Rfc2217 the telnet layer is stacked on the TCP one: with LowLatency the accepter becomes
    // "telnet(rfc2217),tcp(nodelay)", while Raw with Defaults is plain "tcp".
    const QString accepter = m_mode == Mode::Raw ? tcp : QStringLiteral("telnet(rfc2217),") + tcp;
    // "local": a pty has no modem lines to watch or set.
    const QString yaml = QStringLiteral("connection: &tally\n"
                                        "  accepter: %1,127.0.0.1,%2\n"
                                        "  connector: serialdev,%3,9600n81,local\n"
                                        "  options:\n"
                                        "    kickolduser: true\n")
                             .arg(accepter)
                             .arg(m_port)
                             .arg(m_devicePath) +
                         (low ? QStringLiteral("    chardelay: false\n") : QString());
    // Truncating matters because each attempt writes the file anew, possibly with another port.
    QFile file(m_dir.filePath(QStringLiteral("ser2net.yaml")));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(yaml.toUtf8()) == yaml.size();
}

// Listening on the port, and the listening socket is this ser2net's own.
bool Ser2netProcess::listening() const
{
    const QStringList inodes = listeningInodes(m_port);
    if (inodes.isEmpty()) {
        return false;
    }
    // An open socket appears among the process's descriptors as a link to "socket:[inode]", so a
    // shared inode ties the listening port to this process and not to another that took it first.
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(m_process.processId()));
    // These links point to no real file, and QDir lists such broken links only with the System
    // filter.
    for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::Files)) {
        const QString target = fd.symLinkTarget();
        for (const QString &inode : inodes) {
            // Only the end is compared, since Qt may put a directory path in front of the link's
            // text.
            if (target.endsWith(QStringLiteral("socket:[%1]").arg(inode))) {
                return true;
            }
        }
    }
    return false;
}

bool Ser2netProcess::start()
{
    const QString program = ser2netProgram();
    if (program.isEmpty()) {
        m_error = QStringLiteral("ser2net is not installed (scripts/install-deps.sh installs it)");
        return false;
    }
    if (m_devicePath.isEmpty()) {
        m_error = QStringLiteral("the device to serve does not exist");
        return false;
    }
    // A port found free can be taken before ser2net binds it: then another one is tried.
    const bool restart = m_port != 0;
    // A restart gets a single attempt on the old port, because clients hold that address; a first
    // start may try three ports.
    for (int attempt = 0; attempt < (restart ? 1 : 3); ++attempt) {
        if (!restart) {
            m_port = freePort();
        }
        if (m_port == 0 || !writeConfig()) {
            m_error = QStringLiteral("no free port or no configuration file");
            return false;
        }
        // -n: in the foreground; -d: its log on its output; -u: no UUCP lock files.
        m_process.start(program, {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("-u"),
                                  QStringLiteral("-c"), m_dir.filePath(QStringLiteral("ser2net.yaml"))});
        if (!m_process.waitForStarted(StartMsecs)) {
            m_error = QStringLiteral("ser2net did not start: ") + m_process.errorString();
            return false;
        }
        const QDeadlineTimer deadline(StartMsecs);
        // Polls every 10 ms, since nothing signals that the child has begun to listen.
        while (!listening() && m_process.state() == QProcess::Running && !deadline.hasExpired()) {
            QThread::msleep(10);
        }
        // The loop also ends on the deadline or when the process is gone, so the result is checked
        // again before success is reported.
        if (listening()) {
            return true;
        }
        // Ends this attempt's process before the next one reuses m_process and rewrites the
        // configuration.
        stop();
    }
    QFile log(m_dir.filePath(QStringLiteral("ser2net.out")));
    m_error = QStringLiteral("ser2net did not listen on 127.0.0.1:%1").arg(m_port);
    if (log.open(QIODevice::ReadOnly)) {
        m_error += QStringLiteral("; it said: ") + QString::fromLocal8Bit(log.readAll()).trimmed();
    }
    return false;
}

// Leaves m_port as it is, which start() takes as the sign of a restart. Waiting for the end lets
// start() be called straight afterwards.
void Ser2netProcess::kill()
{
    m_process.kill();
    m_process.waitForFinished(StartMsecs);
}

void Ser2netProcess::stop()
{
    // Does nothing when no process runs, so it can follow kill() or a start that failed. Otherwise
    // ser2net gets three seconds to end by itself before it is killed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            kill();
        }
    }
}
