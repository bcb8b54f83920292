/*
 * Keeps the faces' copy of names, addresses and routes, and links their takes to the worker's
 * reports. takeRoutes numbers a take and emits it; routeSent passes a report on only when it
 * carries the number of the current take. Rows count from 1 and the lists from 0.
 */
#include "server/session_router.h"

#include "core/routing/table_compare.h"

namespace {

QList<UnitChannel> AddressesOf(const QList<NamedAddress> &points)
{
    QList<UnitChannel> addresses;
    for (const NamedAddress &point : points) {
        addresses.append({point.unit, point.channel});
    }
    return addresses;
}

QStringList NamesOf(const QList<NamedAddress> &points)
{
    QStringList names;
    for (const NamedAddress &point : points) {
        names.append(point.name);
    }
    return names;
}

} // namespace

SessionRouter::SessionRouter(const SystemConfig &config, QObject *parent)
    : QObject(parent), m_systemName(config.systemName)
{
    const RoutingLayout layout = config.layout();
    m_outputNames = NamesOf(layout.outputs);
    // Input row 0 stands for no route, so it is left out and input row k lies at k - 1.
    m_inputNames = NamesOf(layout.inputs.mid(1));
    m_outputAddresses = AddressesOf(layout.outputs);
    m_inputAddresses = AddressesOf(layout.inputs.mid(1));
    m_line = {LineState::Kind::Reading, 0, static_cast<int>(m_outputNames.size())};
    m_routes.resize(m_outputNames.size());
}

ShownRoute SessionRouter::route(int outputRow) const
{
    if (m_tableBeingRead) {
        return {};
    }
    // A row out of range gives an empty route.
    return m_routes.value(outputRow - 1);
}

void SessionRouter::takeRoutes(const QList<RouteTake> &routes, const RouteDone &done)
{
    // Stored before the signal, since a direct connection could report back during the emit.
    m_take = Take{++m_lastTake, done};
    emit takeHandedOver(m_lastTake, routes);
}

void SessionRouter::endTableReading(const QList<ShownRoute> &routes)
{
    m_tableBeingRead = false;
    m_routes = routes;
    // Keeps one entry per output whatever length the reading delivered; setRoute checks its row
    // against this size.
    m_routes.resize(m_outputNames.size());
}

void SessionRouter::setRoute(int outputRow, const ShownRoute &route)
{
    if (outputRow >= 1 && outputRow <= m_routes.size()) {
        m_routes[outputRow - 1] = route;
    }
}

void SessionRouter::routeSent(quint64 take, qsizetype index, bool taken)
{
    if (!m_take || m_take->id != take) {
        return;
    }
    // Copied because the callback may start another take, which replaces m_take while it runs.
    const RouteDone done = m_take->done;
    done(index, taken);
}
