#pragma once

#include "server/router_hub.h"
#include "server/session_router.h"
#include "server/videohub/videohub_server.h"
#include "server/web/web_server.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class TallySession;

struct TallyServerOptions
{
    VideohubServerOptions videohub;
    // The web face, when one is asked for.
    std::optional<WebServerOptions> web;
    // How long after a verification the next one starts; 0: none.
    qint64 verifyEveryMs = 0;
    // How often a lost or silent line is tried again.
    int probeEveryMs = 2000;
    // Takes the server's own log lines; the faces' go through their options.
    std::function<void(const QString &line)> log;
};

// The router server over one tally session: its faces, going online as start-up does and
// reading the whole table, the line found lost and tried again until it answers (then read
// again whole), and the verification of the table, one output between two takes.
class TallyServer final : public QObject
{
    Q_OBJECT

public:
    TallyServer(TallySession &session, TallyServerOptions options, QObject *parent = nullptr);
    ~TallyServer() override;
    TallyServer(const TallyServer &) = delete;
    TallyServer &operator=(const TallyServer &) = delete;

    // Both faces listen, before the line is opened, so that clients may connect during the
    // reading; false with why.
    bool listen(QString &why);
    // Opens the line, goes online and reads the table; runs inside the event loop.
    void start();
    // Ends a reading after its entry, closes every client and the line; stopped() follows.
    void stop();

signals:
    void stopped();

private:
    void finishStopping();
    void connectLine();
    void readWholeTable();
    void lineLost(const QString &why);
    void probeLine();
    void startVerification();
    void verifyNextOutput();
    void setLine(const LineState &line);
    void log(const QString &text) const;

    TallySession &m_session;
    TallyServerOptions m_options;
    SessionRouter m_router;
    RouterHub m_hub;
    std::unique_ptr<VideohubServer> m_videohub;
    std::unique_ptr<WebServer> m_web;
    QTimer m_probe;
    QTimer m_verify;
    int m_verifyRow = 0;
    bool m_reading = false;
    bool m_stopping = false;
    bool m_servedOnce = false;
};
