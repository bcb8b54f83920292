#include "core/platform/port_failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where serial programs keep their "LCK..name" files, in the order they are tried.
const QStringList LockDirs{QStringLiteral("/var/lock"), QStringLiteral("/run/lock"),
                           QStringLiteral("/var/spool/locks"), QStringLiteral("/tmp"),
                           QStringLiteral("/var/tmp")};

// Where Qt's serial port takes its lock: the first of these folders that this user may
// write in.
const QStringList QtLockDirs{
    QStringLiteral("/var/lock"),       QStringLiteral("/etc/locks"), QStringLiteral("/var/spool/locks"),
    QStringLiteral("/var/spool/uucp"), QStringLiteral("/tmp"),       QStringLiteral("/var/lock/lockdev"),
    QStringLiteral("/run/lock")};

// The program as it was started (its first argument without the directory), else the
// kernel's short name of the process.
QString programOf(qint64 pid)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (cmdline.open(QIODevice::ReadOnly)) {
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

// Qt's serial port names the lock after the path it opens: below /dev with "_" for "/"
// (/dev/pts/3 is LCK..pts_3), any other path whole (/tmp/x/link is LCK.._tmp_x_link).
QString lockName(const QString &path)
{
    QString name = path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
    return QLatin1String("LCK..") + name.replace(u'/', u'_');
}

QString userName(uid_t uid)
{
    const passwd *entry = getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

QString fileKind(mode_t mode)
{
    if (S_ISDIR(mode)) {
        return QStringLiteral("a directory");
    }
    if (S_ISFIFO(mode)) {
        return QStringLiteral("a named pipe");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("a socket");
    }
    return QStringLiteral("a device");
}

// Who a lock file names, or why it names nobody although it is there: anyone may write in
// the lock folders, so what stands at the lock's path is looked at, never followed.
struct LockFinding
{
    PortHolder holder;
    QString problem;
};

LockFinding lookAtLock(const QString &lockPath)
{
    const QByteArray name = QFile::encodeName(lockPath);
    struct stat info = {};
    if (lstat(name.constData(), &info) != 0) {
        return {};
    }
    const QString owner = userName(info.st_uid);
    if (S_ISLNK(info.st_mode)) {
        return {{},
                QStringLiteral("%1 is a symbolic link owned by user %2; remove it to use the port")
                    .arg(lockPath, owner)};
    }
    if (!S_ISREG(info.st_mode)) {
        return {{},
                QStringLiteral("%1 is %2 owned by user %3, not a lock file; remove it to use the port")
                    .arg(lockPath, fileKind(info.st_mode), owner)};
    }
    // Not blocking on a pipe or following a link put there since the look.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {{},
                QStringLiteral("%1 cannot be read (owned by user %2); remove it to use the port")
                    .arg(lockPath, owner)};
    }
    // A lock holds a process number, a program name, a host and two ids: 4 KiB is ample.
    QByteArray text(4096, '\0');
    const ssize_t got = ::read(fd, text.data(), text.size());
    ::close(fd);
    text.truncate(got > 0 ? int(got) : 0);
    const QList<QByteArray> lines = text.split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0) {
        return {{},
                QStringLiteral("%1 is not a serial lock file (owned by user %2); remove it to use the port")
                    .arg(lockPath, owner)};
    }
    if (!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) {
        return {{},
                QStringLiteral(
                    "%1 is left by process %2, which has ended (owned by user %3); remove it to use the port")
                    .arg(lockPath)
                    .arg(pid)
                    .arg(owner)};
    }
    const QString program = programOf(pid);
    return {{pid, program.isEmpty() ? QString::fromLocal8Bit(lines.value(1).trimmed()) : program}, {}};
}

// The lock file of the device: named after the path it is opened by (the one Qt's serial
// port takes, so whatever stands there is what blocks it), else after the device itself
// (the one other programs take, looked at only for the program it names).
LockFinding findLock(const QString &path, const QString &device)
{
    const QString opened = lockName(path);
    QStringList names(opened);
    if (const QString other = lockName(device); other != opened) {
        names.append(other);
    }
    for (const QString &name : names) {
        for (const QString &dir : LockDirs) {
            LockFinding found = lookAtLock(dir + u'/' + name);
            if (found.holder.pid > 0 || (name == opened && !found.problem.isEmpty())) {
                return found;
            }
        }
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
        if (!ok) {
            continue;
        }
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        const QStringList open = fds.entryList(QDir::System | QDir::NoDotAndDotDot);
        if (std::any_of(open.cbegin(), open.cend(), [&](const QString &fd) {
                return QFile::symLinkTarget(fds.filePath(fd)) == device;
            })) {
            holders.append({pid, programOf(pid)});
        }
    }
    std::sort(holders.begin(), holders.end(),
              [](const PortHolder &a, const PortHolder &b) { return a.pid < b.pid; });
    return holders;
}

QString groupName(gid_t gid)
{
    const group *entry = getgrgid(gid);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(gid);
}

QString permissionReason(const QString &path)
{
    struct stat info = {};
    if (stat(QFile::encodeName(path).constData(), &info) != 0) {
        return QStringLiteral("No permission to open %1").arg(path);
    }
    const QString group = groupName(info.st_gid);
    if ((info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP)) {
        return QStringLiteral(
                   "No permission to open %1 (group %2): add your user to the group %2 and log in again")
            .arg(path, group);
    }
    return QStringLiteral(
               "No permission to open %1 (owner %2, group %3, mode %4): only its owner may open it")
        .arg(path, userName(info.st_uid), group,
             QString::number(info.st_mode & 0777, 8).rightJustified(4, u'0'));
}

} // namespace

QString LockPathProblem(const QString &path)
{
    for (const QString &dir : QtLockDirs) {
        if (QFileInfo(dir).isDir() && access(QFile::encodeName(dir).constData(), W_OK) == 0) {
            const QString lockPath = dir + u'/' + lockName(path);
            struct stat info = {};
            if (lstat(QFile::encodeName(lockPath).constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
                return lookAtLock(lockPath).problem;
            }
            return {};
        }
    }
    return {};
}

QList<PortHolder> FindPortHolders(const QString &path)
{
    const QString device = QFileInfo(path).canonicalFilePath();
    if (device.isEmpty()) {
        return {};
    }
    const PortHolder locked = findLock(path, device).holder;
    return locked.pid > 0 ? QList<PortHolder>{locked} : openedBy(device);
}

QString PortFailureReason(const QString &path, QSerialPort::SerialPortError error, const QString &errorText)
{
    if (!QFileInfo::exists(path)) {
        return QStringLiteral("%1 does not exist: /dev/serial/by-id lists the serial adapters plugged in")
            .arg(path);
    }
    if (access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0 && errno == EACCES) {
        return permissionReason(path);
    }
    const QString device = QFileInfo(path).canonicalFilePath();
    const LockFinding lock = findLock(path, device);
    if (!lock.problem.isEmpty()) {
        return lock.problem;
    }
    const QList<PortHolder> holders = lock.holder.pid > 0 ? QList<PortHolder>{lock.holder} : openedBy(device);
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
    if (error == QSerialPort::PermissionError) {
        return QStringLiteral("%1 is in use by another program").arg(path);
    }
    return QStringLiteral("%1 cannot be opened: %2").arg(path, errorText);
}
