/*
 * Runs the queued takes one after another. enqueue adds a take and posts runNextTake to the event
 * loop; the router then calls back route by route, and the last report ends the take, announces
 * its outcome and schedules the next. m_running holds the take at the router and m_takeScheduled
 * marks a posted start, so two takes never overlap.
 */
#include "server/router_hub.h"

#include <QPointer>

TakeOutcome OutcomeOfTake(const TakeOrigin &origin, const QList<RouteTake> &routes, const QList<bool> &taken)
{
    TakeOutcome outcome{origin, {}, {}, routes.size()};
    for (qsizetype i = 0; i < routes.size(); ++i) {
        const int row = routes.at(i).outputRow;
        // A taken route outranks a refused one for the same output, in either order: row 5 refused
        // and then taken enters refusedRows first and moves to takenRows, while taken and then
        // refused stays in takenRows. A flag missing from the list counts as refused.
        if (taken.value(i) && !outcome.takenRows.contains(row)) {
            outcome.takenRows.append(row);
            outcome.refusedRows.removeAll(row);
        } else if (!taken.value(i) && !outcome.takenRows.contains(row) &&
                   !outcome.refusedRows.contains(row)) {
            outcome.refusedRows.append(row);
        }
    }
    return outcome;
}

RouterHub::RouterHub(TallyRouter &router, QObject *parent) : QObject(parent), m_router(router) {}

void RouterHub::enqueue(const TakeRequest &request)
{
    if (request.routes.isEmpty()) {
        return;
    }
    const bool waitingBefore = queuedTakes() > 0;
    m_takes.enqueue(request);
    if (!waitingBefore) {
        emit takesWaitingChanged(true);
    }
    scheduleNextTake();
}

void RouterHub::reportLineState()
{
    emit lineStateChanged();
}

void RouterHub::reportRoutesChanged(const QList<int> &outputRows)
{
    emit routesChanged(outputRows);
}

void RouterHub::reportRoutesReplaced()
{
    emit routesReplaced();
}

void RouterHub::scheduleNextTake()
{
    if (m_running || m_takeScheduled || m_takes.isEmpty()) {
        return;
    }
    m_takeScheduled = true;
    QMetaObject::invokeMethod(this, &RouterHub::runNextTake, Qt::QueuedConnection);
}

void RouterHub::runNextTake()
{
    m_takeScheduled = false;
    if (m_running || m_takes.isEmpty()) {
        return;
    }
    m_running = std::make_shared<RunningTake>(RunningTake{m_takes.dequeue(), {}, 0});
    m_running->taken.fill(false, m_running->request.routes.size());
    // A copy: the router may report every route before it returns, which ends the take.
    const QList<RouteTake> routes = m_running->request.routes;
    const std::weak_ptr<RunningTake> running = m_running;
    const QPointer<RouterHub> self(this);
    m_router.takeRoutes(routes, [self, running](qsizetype index, bool taken) {
        // A report may come after its take ended or the hub was destroyed; it counts only while
        // that same take is still the running one.
        if (self && !running.expired() && running.lock() == self->m_running) {
            self->routeReported(index, taken);
        }
    });
}

void RouterHub::routeReported(qsizetype index, bool taken)
{
    RunningTake &take = *m_running;
    if (index < 0 || index >= take.request.routes.size()) {
        return;
    }
    take.taken[index] = taken;
    if (take.request.routeDone) {
        take.request.routeDone(index, taken);
    }
    if (++take.reported < take.request.routes.size()) {
        return;
    }
    // Clears m_running before the signals go out, so that queuedTakes() no longer counts this take
    // and a slot that enqueues another one can have it scheduled.
    const std::shared_ptr<RunningTake> finished = std::move(m_running);
    emit takeFinished(OutcomeOfTake(finished->request.origin, finished->request.routes, finished->taken));
    if (queuedTakes() == 0) {
        emit takesWaitingChanged(false);
    }
    scheduleNextTake();
}
