/*
 * Keeps one owner per locked output and answers each client from its own point of view.
 * CheckLocks() tests a client's block without changing anything; its requests then go to apply(),
 * which relies on that check and does not look at ownership again. releaseAll() clears what a
 * departed client held.
 */
#include "server/videohub/videohub_locks.h"

#include "server/videohub/videohub_ports.h"

#include <algorithm>

bool LockTable::lockedByOther(int output, ClientId client) const
{
    // An output without an entry gives 0, which is no client, so a free output counts as locked by
    // nobody.
    const ClientId owner = m_owners.value(output);
    return owner != 0 && owner != client;
}

char LockTable::stateFor(int output, ClientId viewer) const
{
    const ClientId owner = m_owners.value(output);
    if (owner == 0) {
        return 'U';
    }
    return owner == viewer ? 'O' : 'L';
}

QList<LockLine> LockTable::linesFor(const QList<int> &outputs, ClientId viewer) const
{
    QList<LockLine> lines;
    for (const int output : outputs) {
        lines.append({output, stateFor(output, viewer)});
    }
    return lines;
}

// Each request is compared with the owner just before it, so taking a lock one already holds
// changes nothing. A free output taken and released in one block is still listed, once.
QList<int> LockTable::apply(const QList<LockRequest> &requests, ClientId client)
{
    QList<int> changed;
    for (const LockRequest &request : requests) {
        const ClientId before = m_owners.value(request.output);
        if (request.action == 'O') {
            m_owners.insert(request.output, client);
        } else {
            // Both 'U' and 'F' end here, whoever the owner is.
            m_owners.remove(request.output);
        }
        if (m_owners.value(request.output) != before && !changed.contains(request.output)) {
            changed.append(request.output);
        }
    }
    return changed;
}

QList<int> LockTable::releaseAll(ClientId client)
{
    QList<int> released;
    for (auto it = m_owners.begin(); it != m_owners.end();) {
        if (it.value() == client) {
            released.append(it.key());
            // erase() returns the next entry; advancing as well would skip one.
            it = m_owners.erase(it);
        } else {
            ++it;
        }
    }
    // A hash has no fixed order, so the outputs are sorted.
    std::sort(released.begin(), released.end());
    return released;
}

LockCheck CheckLocks(const QStringList &lines, int configuredOutputs, const LockTable &locks, ClientId client)
{
    LockCheck check;
    for (const QString &line : lines) {
        const std::optional<PortLine> parts = SplitPortLine(line);
        QString refusal;
        // The later branches use parts freely because a line that did not split is caught here.
        if (!parts || (parts->word != u"O" && parts->word != u"U" && parts->word != u"F")) {
            refusal = QStringLiteral("not an output and O, U or F");
        } else if (parts->port >= configuredOutputs) {
            refusal = QStringLiteral("output %1 out of range %2")
                          .arg(parts->port)
                          .arg(PortRangeText(configuredOutputs));
        } else if (parts->word != u"F" && locks.lockedByOther(parts->port, client)) {
            // 'F' skips this test, as it may open any lock. The table is asked as it stands before
            // the block, not as earlier lines would leave it.
            refusal = QStringLiteral("output %1 is locked by another client").arg(parts->port);
        }
        if (!refusal.isEmpty()) {
            return {{}, LoggedText(line) + QStringLiteral(": ") + refusal};
        }
        check.requests.append({parts->port, parts->word.at(0).toLatin1()});
    }
    return check;
}
