#pragma once

#include "core/files/system_config.h"
#include "server/tally_router.h"

#include <QList>
#include <QObject>

#include <optional>

// The tally session as the server's faces see it, on their thread: the configuration's names
// and addresses, and a copy of what the line's worker last reported (the line's state, the
// version, every output's route as the faces show it). A take is handed to the worker and
// its routes are reported back one by one, so that no face ever waits for the line.
class SessionRouter final : public QObject, public TallyRouter
{
    Q_OBJECT

public:
    explicit SessionRouter(const SystemConfig &config, QObject *parent = nullptr);

    [[nodiscard]] QString systemName() const override { return m_systemName; }
    [[nodiscard]] QString version() const override { return m_version; }
    [[nodiscard]] const QStringList &outputNames() const override { return m_outputNames; }
    [[nodiscard]] const QStringList &inputNames() const override { return m_inputNames; }
    [[nodiscard]] const QList<UnitChannel> &outputAddresses() const override { return m_outputAddresses; }
    [[nodiscard]] const QList<UnitChannel> &inputAddresses() const override { return m_inputAddresses; }
    [[nodiscard]] LineState lineState() const override { return m_line; }
    [[nodiscard]] ShownRoute route(int outputRow) const override;
    void takeRoutes(const QList<RouteTake> &routes, const RouteDone &done) override;

    // What the worker reported.
    void setVersion(const QString &version) { m_version = version; }
    void setLineState(const LineState &line) { m_line = line; }
    // While the whole table is read no route is known.
    void startTableReading() { m_tableBeingRead = true; }
    // Output row k's route at k - 1.
    void endTableReading(const QList<ShownRoute> &routes);
    void setRoute(int outputRow, const ShownRoute &route);
    // Route `index` of take `take` was sent: the take's requester hears whether it was taken.
    void routeSent(quint64 take, qsizetype index, bool taken);

signals:
    // A take for the worker, numbered so that its reports find it.
    void takeHandedOver(quint64 take, const QList<RouteTake> &routes);

private:
    struct Take
    {
        quint64 id = 0;
        RouteDone done;
    };

    QString m_systemName;
    // The layout is the configuration's for the router's life.
    QStringList m_outputNames;
    QStringList m_inputNames;
    QList<UnitChannel> m_outputAddresses;
    QList<UnitChannel> m_inputAddresses;
    QString m_version;
    LineState m_line;
    bool m_tableBeingRead = false;
    QList<ShownRoute> m_routes;
    std::optional<Take> m_take;
    quint64 m_lastTake = 0;
};
