#pragma once

#include "server/tally_router.h"
#include "server/videohub/videohub_locks.h"

#include <QList>
#include <QObject>
#include <QQueue>

#include <functional>
#include <memory>

// Who asked for a take: a face and its client there (0 when the face has no clients of its
// own), so that each face knows which of its clients to tell what the device did not take.
struct TakeOrigin
{
    const QObject *face = nullptr;
    quint64 client = 0;

    friend bool operator==(const TakeOrigin &, const TakeOrigin &) = default;
};

struct TakeRequest
{
    TakeOrigin origin;
    QList<RouteTake> routes;
    // Called once per route as the device answers it (for the face's log).
    std::function<void(qsizetype index, bool taken)> routeDone;
};

// What a take did, one output row each, also when the take named an output twice.
struct TakeOutcome
{
    TakeOrigin origin;
    // The outputs whose route the device took, in the take's order.
    QList<int> takenRows;
    // The outputs of which the device took nothing: they keep their route.
    QList<int> refusedRows;
    // How many routes the take had.
    qsizetype routeCount = 0;
};

// One line of the take's outcome per output: taken when any of its routes was taken.
[[nodiscard]] TakeOutcome OutcomeOfTake(const TakeOrigin &origin, const QList<RouteTake> &routes,
                                        const QList<bool> &taken);

// The one take path of every face: takes go to the router one at a time, in arrival order
// across every client of every face, and each face hears what every take, the line and the
// table did. The session reports its own changes here; the locks are shared by all faces.
class RouterHub : public QObject
{
    Q_OBJECT

public:
    explicit RouterHub(TallyRouter &router, QObject *parent = nullptr);

    [[nodiscard]] TallyRouter &router() const { return m_router; }
    [[nodiscard]] LockTable &locks() { return m_locks; }
    [[nodiscard]] const LockTable &locks() const { return m_locks; }

    // Queues the take behind every take already queued; it goes to the router through the
    // event loop, so that requests that arrived meanwhile are answered first.
    void enqueue(const TakeRequest &request);
    [[nodiscard]] qsizetype queuedTakes() const { return m_takes.size() + (m_running ? 1 : 0); }

    // What the session reports.
    // The line went online, lost, or the table reading moved on.
    void reportLineState();
    // These outputs' routes changed on the device (a verification read found them different).
    void reportRoutesChanged(const QList<int> &outputRows);
    // The whole table was read.
    void reportRoutesReplaced();

signals:
    void lineStateChanged();
    void routesChanged(const QList<int> &outputRows);
    void routesReplaced();
    // A take's last route was reported.
    void takeFinished(const TakeOutcome &outcome);
    // Takes wait for the line, or none waits any more: the line's own work (the verification)
    // goes between takes.
    void takesWaitingChanged(bool waiting);

private:
    struct RunningTake
    {
        TakeRequest request;
        QList<bool> taken;
        qsizetype reported = 0;
    };

    void scheduleNextTake();
    void runNextTake();
    void routeReported(qsizetype index, bool taken);

    TallyRouter &m_router;
    LockTable m_locks;
    QQueue<TakeRequest> m_takes;
    std::shared_ptr<RunningTake> m_running;
    bool m_takeScheduled = false;
};
