#include "server/session_router.h"

#include "core/session/tally_session.h"
#include "server/shown_route.h"

#include <QTimer>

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

SessionRouter::SessionRouter(TallySession &session, QObject *parent)
    : QObject(parent), m_session(session), m_layout(session.config().layout())
{
}

QString SessionRouter::systemName() const
{
    return m_session.config().systemName;
}

QString SessionRouter::version() const
{
    return m_session.mainCpuVersion();
}

QStringList SessionRouter::outputNames() const
{
    return NamesOf(m_layout.outputs);
}

QStringList SessionRouter::inputNames() const
{
    return NamesOf(m_layout.inputs.mid(1));
}

QList<UnitChannel> SessionRouter::outputAddresses() const
{
    return AddressesOf(m_layout.outputs);
}

QList<UnitChannel> SessionRouter::inputAddresses() const
{
    return AddressesOf(m_layout.inputs.mid(1));
}

ShownRoute SessionRouter::route(int outputRow) const
{
    // The table is being read: a route not read yet is not known.
    if (m_tableBeingRead) {
        return {};
    }
    const RoutingTable &table = m_session.table();
    const RouteCertainty certainty = table.certainties.value(outputRow);
    if (certainty == RouteCertainty::Unconfirmed && m_heldBack.contains(outputRow)) {
        return m_heldBack.value(outputRow);
    }
    return ShownRouteOf(table.localMaps.value(outputRow), certainty, m_layout.inputs);
}

void SessionRouter::takeRoutes(const QList<RouteTake> &routes, const RouteDone &done)
{
    m_take = Take{routes, done, 0};
    QTimer::singleShot(0, this, &SessionRouter::sendNextRoute);
}

void SessionRouter::sendNextRoute()
{
    if (!m_take) {
        return;
    }
    const qsizetype index = m_take->next++;
    const RouteTake take = m_take->routes.at(index);
    bool taken = false;
    bool silent = false;
    // Refused while the line is lost or read: the take was queued before that.
    if (m_line.kind == LineState::Kind::Online) {
        const ShownRoute before = route(take.outputRow);
        taken = m_session.setRoute(take.outputRow, take.inputRow).taken;
        if (taken) {
            m_heldBack.remove(take.outputRow);
        } else {
            m_heldBack.insert(take.outputRow, before);
            silent = !m_session.link().last().answered;
        }
    }
    const RouteDone done = m_take->done;
    if (m_take->next < m_take->routes.size()) {
        QTimer::singleShot(0, this, &SessionRouter::sendNextRoute);
    } else {
        m_take.reset();
    }
    done(index, taken);
    if (silent) {
        emit deviceSilent();
    }
}
