#pragma once

#include "core/files/system_config.h"
#include "core/routing/table_compare.h"
#include "server/tally_router.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QString>

#include <memory>

struct LineWorkOptions
{
    // How long after a verification the next one starts; 0: none.
    qint64 verifyEveryMs = 0;
    // How often a lost or silent line is tried again.
    int probeEveryMs = 2000;
};

// The server's work on the tally line, on a thread of its own so that no client ever waits
// for the line: the tally session with its port (made on that thread), going online as
// start-up does, the whole-table reading, the routes of the takes, the verification one output
// between two takes, and the lost line tried again until it answers (then read again whole).
// The faces hear of it only through its signals, which carry values: the line's state, the
// routes as the faces show them, one report per route of a take, and the log's lines.
class LineWorker final : public QObject
{
    Q_OBJECT

public:
    LineWorker(SystemConfig config, const LineWorkOptions &options);
    ~LineWorker() override;
    LineWorker(const LineWorker &) = delete;
    LineWorker &operator=(const LineWorker &) = delete;

    // Each of these runs on the worker's thread.
    // Makes the port and the session and gives them the configuration.
    void setUp();
    // "" when the traffic log was started, else why not.
    QString startTrafficLog(const QString &path);
    // Opens the line, goes online and reads the table.
    void start();
    // Sends a take's routes, one per turn of the thread's events, each reported by routeSent.
    void takeRoutes(quint64 take, const QList<RouteTake> &routes);
    // Whether takes wait at the faces' side: the verification reads nothing meanwhile.
    void setTakesWaiting(bool waiting);
    // Ends a reading after its entry (another line's work after its exchange), goes offline
    // and closes the line; stopped() follows, and the worker does nothing more.
    void stop();

signals:
    // A line of the server's log.
    void logLine(const QString &text);
    // The main CPU's version as the device answered it going online.
    void versionRead(const QString &version);
    void lineStateChanged(const LineState &line);
    // A whole-table reading starts: no route is known until it ends.
    void tableReadingStarted();
    // It ended, with every output's route (output row k at k - 1); complete when it read the
    // whole table.
    void tableReadingEnded(const QList<ShownRoute> &routes, bool complete);
    // A verification read found the output's route changed on the device.
    void routeChangedOnDevice(int outputRow, const ShownRoute &route);
    // Route `index` of take `take` was sent (taken false: the device left it unanswered, or the
    // line was not online); its output shows `route` now.
    void routeSent(quint64 take, qsizetype index, bool taken, int outputRow, const ShownRoute &route);
    void stopped();

private:
    struct Line;
    struct Take
    {
        quint64 id = 0;
        QList<RouteTake> routes;
        qsizetype next = 0;
    };

    void connectLine();
    void readWholeTable();
    void lineLost(const QString &why);
    void probeLine();
    void startVerification();
    void verifyNextOutput();
    void sendNextRoute();
    void finishStopping();
    void setLine(const LineState &line);
    // A route the device left unconfirmed shows as it was before: no client is shown a route
    // the device may not hold.
    [[nodiscard]] ShownRoute shownRoute(int outputRow) const;
    [[nodiscard]] QList<ShownRoute> shownRoutes() const;
    [[nodiscard]] int outputCount() const { return static_cast<int>(m_layout.outputs.size()); }
    void log(const QString &text);

    const SystemConfig m_config;
    const RoutingLayout m_layout;
    const LineWorkOptions m_options;
    std::unique_ptr<Line> m_line;
    LineState m_lineState;
    QQueue<Take> m_takes;
    QHash<int, ShownRoute> m_heldBack;
    int m_verifyRow = 0;
    bool m_takesWaiting = false;
    bool m_reading = false;
    bool m_stopping = false;
    bool m_servedOnce = false;
};
