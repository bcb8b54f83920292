#pragma once

#include "server/router_hub.h"
#include "server/session_router.h"
#include "server/videohub/videohub_server.h"
#include "server/web/web_server.h"

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

class LineWorker;
struct SystemConfig;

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

// The router server over one tally line: its faces and the hub on this thread, and the line's
// work (the tally session: going online, the table, the takes' routes, the verification, the
// lost line tried again) on a thread of its own, so that every client is answered at once
// while the line waits. The two sides talk only through queued calls that carry values.
class TallyServer final : public QObject
{
    Q_OBJECT

public:
    TallyServer(const SystemConfig &config, TallyServerOptions options, QObject *parent = nullptr);
    // Ends the line's thread first when stop() did not.
    ~TallyServer() override;
    TallyServer(const TallyServer &) = delete;
    TallyServer &operator=(const TallyServer &) = delete;

    // "" when the line's traffic log was started, else why not.
    QString startTrafficLog(const QString &path);
    // Both faces listen, before the line is opened, so that clients may connect during the
    // reading; false with why.
    bool listen(QString &why);
    // Opens the line, goes online and reads the table, on the line's thread.
    void start();
    // Closes every client at once; the line ends its exchange (a reading its entry), goes
    // offline and is closed; stopped() follows once its thread has ended.
    void stop();

signals:
    void stopped();

private:
    void connectWorker();
    void lineStopped();
    void log(const QString &text) const;

    TallyServerOptions m_options;
    SessionRouter m_router;
    RouterHub m_hub;
    std::unique_ptr<VideohubServer> m_videohub;
    std::unique_ptr<WebServer> m_web;
    QThread m_lineThread;
    // Lives on m_lineThread and is deleted there when it ends.
    LineWorker *m_worker;
    bool m_stopping = false;
};
