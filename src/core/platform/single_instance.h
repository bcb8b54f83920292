#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>

// The user's runtime directory as the lock's place: XDG_RUNTIME_DIR when it is set; without
// it (a job run by cron) /run/user/UID when the system keeps that folder for the user, else
// the private folder /tmp/vorn6-UID.
[[nodiscard]] QString RuntimeDirFor(const QString &xdgRuntimeDir, unsigned uid, bool userRunDirExists);

// Sets XDG_RUNTIME_DIR to RuntimeDirFor's place when it is not set, making the private
// folder (mode 0700, this user's own, never through a link), so that Qt has nothing to warn
// about and the window and the jobs find one lock. Returns why the folder cannot be used, or "".
[[nodiscard]] QString EnsureRuntimeDir();

// The process that holds the lock, when it runs on this machine: its id and command line.
struct LockHolder
{
    qint64 pid = 0;
    QStringList arguments;
};

// One running configurator per user: a lock file in the user's runtime directory, held
// for the life of the process. A lock left by a process that no longer runs (a crash)
// is taken over.
class SingleInstance
{
public:
    // lockDir "" means the user's runtime directory.
    explicit SingleInstance(const QString &lockDir = QString());

    // True when this process now holds the lock; false when another instance runs.
    [[nodiscard]] bool claim();
    // Who holds the lock another instance took; nothing known when it is held by none or on
    // another machine.
    [[nodiscard]] LockHolder holder() const;

private:
    QLockFile m_lock;
};
