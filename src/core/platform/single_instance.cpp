/*
 * Finds a runtime folder for the user and holds a lock file in it, so that a second instance can
 * tell that one is running and which process it is. EnsureRuntimeDir has to run before a
 * SingleInstance is built with an empty lockDir, because the constructor fixes the lock's path
 * from the runtime location at that moment.
 */
#include "core/platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString lockPath(const QString &lockDir)
{
    const QString dir =
        lockDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : lockDir;
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("vorn-six.lock"));
}

} // namespace

QString RuntimeDirFor(const QString &xdgRuntimeDir, unsigned uid, bool userRunDirExists)
{
    if (!xdgRuntimeDir.isEmpty()) {
        return xdgRuntimeDir;
    }
    return userRunDirExists ? QStringLiteral("/run/user/%1").arg(uid)
                            : QStringLiteral("/tmp/vorn6-%1").arg(uid);
}

QString EnsureRuntimeDir()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        return {};
    }
    const uid_t uid = ::getuid();
    const QString userRunDir = QStringLiteral("/run/user/%1").arg(uid);
    const QString dir = RuntimeDirFor(QString(), uid, QFileInfo(userRunDir).isDir());
    if (dir != userRunDir) {
        const QByteArray path = QFile::encodeName(dir);
        // A folder that exists already is accepted here and judged by the check below.
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
            return QStringLiteral("%1 cannot be made: %2")
                .arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
        }
        struct stat info = {};
        // lstat sees a link as a link, so it fails the directory test. Any group or other bit
        // fails too: mode 0750 leaves 0050 under the mask, 0700 leaves nothing.
        if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != uid ||
            (info.st_mode & 0077) != 0) {
            return QStringLiteral("%1 is not a private folder of this user: remove it so that it can be "
                                  "made again")
                .arg(dir);
        }
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
    return {};
}

SingleInstance::SingleInstance(const QString &lockDir) : m_lock(lockPath(lockDir))
{
    // Only a dead owner makes the lock stale, never its age: an instance may run for weeks.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::claim()
{
    // Claiming again while holding the lock succeeds at once; a zero wait makes a lock held
    // elsewhere fail without delay.
    return m_lock.isLocked() || m_lock.tryLock(0);
}

LockHolder SingleInstance::holder() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!m_lock.getLockInfo(&pid, &host, &application) || pid <= 0) {
        return {};
    }
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!commandLine.open(QIODevice::ReadOnly)) {
        // The process is still reported by its id when its command line cannot be opened.
        return {pid, {}};
    }
    QStringList arguments;
    for (const QByteArray &argument : commandLine.readAll().split('\0')) {
        arguments.append(QFile::decodeName(argument));
    }
    // Each argument ends in a zero byte, so splitting "a\0b\0" yields a, b and an empty piece.
    // Just that one piece is dropped, which keeps a real empty last argument.
    if (!arguments.isEmpty() && arguments.last().isEmpty()) {
        arguments.removeLast();
    }
    return {pid, arguments};
}
