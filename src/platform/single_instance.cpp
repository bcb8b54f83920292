#include "platform/single_instance.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString lockPath(const QString &lockDir)
{
    const QString dir =
        lockDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : lockDir;
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("vorn-six.lock"));
}

} // namespace

SingleInstance::SingleInstance(const QString &lockDir) : m_lock(lockPath(lockDir))
{
    // Only a dead owner makes the lock stale, never its age: an instance may run for weeks.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::claim()
{
    return m_lock.isLocked() || m_lock.tryLock(0);
}
