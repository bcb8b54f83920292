#pragma once

#include "server/videohub/videohub_text.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Identifies one client connection for as long as the server runs; 0 is no client.
using ClientId = quint64;

// One line of a client's locks block: 'O' takes the lock, 'U' releases its own, 'F' forces
// any lock open.
struct LockRequest
{
    int output = 0;
    char action = 'U';

    friend bool operator==(const LockRequest &, const LockRequest &) = default;
};

// Which client holds the lock of which output, across every client.
class LockTable
{
public:
    [[nodiscard]] bool lockedByOther(int output, ClientId client) const;
    // The output's lock as this client sees it: 'O', 'L' or 'U'.
    [[nodiscard]] char stateFor(int output, ClientId viewer) const;
    [[nodiscard]] QList<LockLine> linesFor(const QList<int> &outputs, ClientId viewer) const;

    // Applies checked requests in order; returns the outputs whose lock changed.
    QList<int> apply(const QList<LockRequest> &requests, ClientId client);
    // Releases every lock of a client that went away; returns the outputs released.
    QList<int> releaseAll(ClientId client);

private:
    QHash<int, ClientId> m_owners;
};

struct LockCheck
{
    QList<LockRequest> requests;
    // Why the whole block is refused (for the log); empty when it may be applied.
    QString refusal;
};

// A locks block's lines, checked whole: every line an output in range and O, U or F; no O
// or U on a lock another client holds.
[[nodiscard]] LockCheck CheckLocks(const QStringList &lines, int configuredOutputs, const LockTable &locks,
                                   ClientId client);
