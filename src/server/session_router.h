#pragma once

#include "core/routing/table_compare.h"
#include "server/tally_router.h"

#include <QHash>
#include <QObject>

#include <optional>

class TallySession;

// The tally session as the server's faces see it: the configuration's names and addresses,
// the table's routes as the faces show them, the line's state as the server keeps it, and the
// takes sent one route per turn of the event loop, so that every block of every client is
// answered between two routes.
class SessionRouter final : public QObject, public TallyRouter
{
    Q_OBJECT

public:
    // The session's configuration is read and does not change while the faces run.
    explicit SessionRouter(TallySession &session, QObject *parent = nullptr);

    [[nodiscard]] QString systemName() const override;
    [[nodiscard]] QString version() const override;
    [[nodiscard]] QStringList outputNames() const override;
    [[nodiscard]] QStringList inputNames() const override;
    [[nodiscard]] QList<UnitChannel> outputAddresses() const override;
    [[nodiscard]] QList<UnitChannel> inputAddresses() const override;
    [[nodiscard]] LineState lineState() const override { return m_line; }
    // A route the device left unconfirmed shows as it was before: no client is shown a route
    // the device may not hold, and the one that asked for it gets the old one back.
    [[nodiscard]] ShownRoute route(int outputRow) const override;
    void takeRoutes(const QList<RouteTake> &routes, const RouteDone &done) override;

    void setLineState(const LineState &line) { m_line = line; }
    // While the whole table is read no route is known.
    void setTableBeingRead(bool reading) { m_tableBeingRead = reading; }
    // Whether a take is being sent: the server reads nothing else meanwhile.
    [[nodiscard]] bool isTaking() const { return m_take.has_value(); }
    // A whole reading or a read of the route replaced what was held back.
    void forgetHeldRoutes() { m_heldBack.clear(); }

signals:
    // A route of a take drew no answer at all: the device is silent or gone.
    void deviceSilent();

private:
    struct Take
    {
        QList<RouteTake> routes;
        RouteDone done;
        qsizetype next = 0;
    };

    void sendNextRoute();

    TallySession &m_session;
    RoutingLayout m_layout;
    LineState m_line;
    bool m_tableBeingRead = false;
    std::optional<Take> m_take;
    QHash<int, ShownRoute> m_heldBack;
};
