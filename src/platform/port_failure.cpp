/*
 * Finds out why a serial port could not be opened and puts it into one line for the user.
 * PortFailureReason tests the causes in order: missing path, missing permission, port held by
 * another process, and last the error text it was given. Holders come from a lock file if a living
 * process owns one, otherwise from a scan of the open files listed under /proc. Both searches work
 * on the canonical device path, so a link such as those in /dev/serial/by-id finds the same
 * holders.
 */
#include "platform/port_failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where serial programs keep their "LCK..name" files, in the order they are tried.
const QStringList LockDirs{QStringLiteral("/var/lock"), QStringLiteral("/run/lock"),
                           QStringLiteral("/var/spool/locks"), QStringLiteral("/tmp"),
                           QStringLiteral("/var/tmp")};

// The program as it was started (its first argument without the directory), else the
// kernel's short name of the process.
QString programOf(qint64 pid)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (cmdline.open(QIODevice::ReadOnly)) {
        // Arguments are separated by zero bytes: "/usr/bin/term", zero, "-b" yields "term". Kernel
        // threads have an empty command line and fall through to comm.
        const QByteArray first = cmdline.readAll().split('\0').value(0);
        if (!first.isEmpty()) {
            return QFileInfo(QString::fromLocal8Bit(first)).fileName();
        }
    }
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

// The lock names the device below /dev with "_" for "/": /dev/pts/3 is LCK..pts_3.
PortHolder lockOwner(const QString &device)
{
    QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : QFileInfo(device).fileName();
    name.replace(u'/', u'_');
    for (const QString &dir : LockDirs) {
        QFile lock(dir + QLatin1String("/LCK..") + name);
        if (!lock.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QList<QByteArray> lines = lock.readAll().split('\n');
        bool ok = false;
        const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
        // A lock whose process has ended, or whose first line is no process number, does not
        // count; the next directory is tried.
        if (!ok || pid <= 0 || !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) {
            continue;
        }
        const QString program = programOf(pid);
        // The second line of the lock file serves as the name only when /proc gives none.
        return {pid, program.isEmpty() ? QString::fromLocal8Bit(lines.value(1).trimmed()) : program};
    }
    return {};
}

QList<PortHolder> openedBy(const QString &device)
{
    QList<PortHolder> holders;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : pids) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        // Skips entries of /proc that are not processes, such as "sys" or "self".
        if (!ok) {
            continue;
        }
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        // QDir::System is needed to list links that lead to device nodes. The directory of another
        // user's process usually cannot be read and gives an empty list, so such a holder goes
        // unnoticed here.
        const QStringList open = fds.entryList(QDir::System | QDir::NoDotAndDotDot);
        if (std::any_of(open.cbegin(), open.cend(), [&](const QString &fd) {
                return QFile::symLinkTarget(fds.filePath(fd)) == device;
            })) {
            holders.append({pid, programOf(pid)});
        }
    }
    // The directory listing is sorted as text, which puts 1000 before 999.
    std::sort(holders.begin(), holders.end(),
              [](const PortHolder &a, const PortHolder &b) { return a.pid < b.pid; });
    return holders;
}

QString groupName(gid_t gid)
{
    const group *entry = getgrgid(gid);
    // A group without an entry in the group database is shown by its number.
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(gid);
}

QString permissionReason(const QString &path)
{
    struct stat info = {};
    // stat fails too when a directory on the way may not be searched; then neither group nor owner
    // can be named.
    if (stat(QFile::encodeName(path).constData(), &info) != 0) {
        return QStringLiteral("No permission to open %1").arg(path);
    }
    const QString group = groupName(info.st_gid);
    // Joining the group helps only if it may both read and write: mode 0660 passes, 0640 goes on
    // to the owner message.
    if ((info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP)) {
        return QStringLiteral(
                   "No permission to open %1 (group %2): add your user to the group %2 and log in again")
            .arg(path, group);
    }
    const passwd *owner = getpwuid(info.st_uid);
    return QStringLiteral(
               "No permission to open %1 (owner %2, group %3, mode %4): only its owner may open it")
        .arg(path, owner ? QString::fromLocal8Bit(owner->pw_name) : QString::number(info.st_uid), group,
             QString::number(info.st_mode & 0777, 8).rightJustified(4, u'0'));
}

} // namespace

QList<PortHolder> FindPortHolders(const QString &path)
{
    const QString device = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty for a path that does not exist or a link that leads nowhere.
    if (device.isEmpty()) {
        return {};
    }
    const PortHolder locked = lockOwner(device);
    // The scan of all processes is run only when no lock names a living owner.
    return locked.pid > 0 ? QList<PortHolder>{locked} : openedBy(device);
}

QString PortFailureReason(const QString &path, QSerialPort::SerialPortError error, const QString &errorText)
{
    if (!QFileInfo::exists(path)) {
        return QStringLiteral("%1 does not exist: /dev/serial/by-id lists the serial adapters plugged in")
            .arg(path);
    }
    // Tests for both rights because the port is opened for reading and writing. errno must be read
    // directly after access, before another call changes it.
    if (access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0 && errno == EACCES) {
        return permissionReason(path);
    }
    const QList<PortHolder> holders = FindPortHolders(path);
    if (!holders.isEmpty()) {
        QStringList names;
        for (const PortHolder &holder : holders) {
            names.append(
                QStringLiteral("%1 (process %2)")
                    .arg(holder.program.isEmpty() ? QStringLiteral("another program") : holder.program)
                    .arg(holder.pid));
        }
        return QStringLiteral("%1 is in use by %2").arg(path, names.join(QLatin1String(", ")));
    }
    // The access test above found no denial, so a permission error here is put down to a holder
    // that the search could not see.
    if (error == QSerialPort::PermissionError) {
        return QStringLiteral("%1 is in use by another program").arg(path);
    }
    return QStringLiteral("%1 cannot be opened: %2").arg(path, errorText);
}
