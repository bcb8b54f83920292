#pragma once

#include <QLockFile>
#include <QString>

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

private:
    QLockFile m_lock;
};
