/*
 * Keeps the faces and the hub on the owner's thread and hands all line work to a worker on a
 * thread of its own. Worker reports come back as queued signals that update m_router and, where
 * clients must hear of it, m_hub; takes travel the other way, from m_router to the worker. The
 * constructor starts the thread and sets the worker up, listen() and start() follow, and stop()
 * leads through the worker's stopped signal to lineStopped().
 */
#include "server/tally_server.h"

#include "server/line_worker.h"

#include <cstdio>

// options is moved into m_options first, so the worker's intervals are read from there. This
// relies on the order in the class: m_options before m_worker, and m_router before the hub that
// refers to it.
TallyServer::TallyServer(const SystemConfig &config, TallyServerOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_router(config), m_hub(m_router),
      m_worker(new LineWorker(config, {m_options.verifyEveryMs, m_options.probeEveryMs}))
{
    m_lineThread.setObjectName(QStringLiteral("tally line"));
    m_worker->moveToThread(&m_lineThread);
    // The worker has no parent, as Qt moves no object that has one, so this connection is what
    // deletes it.
    connect(&m_lineThread, &QThread::finished, m_worker, &QObject::deleteLater);
    // Connected before the thread runs, so that no report of setUp() is missed.
    connectWorker();
    m_lineThread.start();
    // The port and the session are made on the line's thread, which alone uses them.
    QMetaObject::invokeMethod(m_worker, &LineWorker::setUp, Qt::BlockingQueuedConnection);
}

TallyServer::~TallyServer()
{
    // Once lineStopped() has run, the worker is deleted and its thread has no event loop: a
    // blocking call would then use a dead object.
    if (m_lineThread.isRunning()) {
        QMetaObject::invokeMethod(m_worker, &LineWorker::stop, Qt::BlockingQueuedConnection);
        m_lineThread.quit();
        m_lineThread.wait();
    }
}

// The lambdas name this as their context, so they run on the server's thread and m_router and
// m_hub need no lock.
void TallyServer::connectWorker()
{
    // Each report changes the faces' copy first, then tells the faces.
    connect(m_worker, &LineWorker::logLine, this, &TallyServer::log);
    connect(m_worker, &LineWorker::versionRead, this,
            [this](const QString &version) { m_router.setVersion(version); });
    connect(m_worker, &LineWorker::lineStateChanged, this, [this](const LineState &line) {
        m_router.setLineState(line);
        m_hub.reportLineState();
    });
    connect(m_worker, &LineWorker::tableReadingStarted, this, [this] { m_router.startTableReading(); });
    connect(m_worker, &LineWorker::tableReadingEnded, this,
            [this](const QList<ShownRoute> &routes, bool complete) {
                m_router.endTableReading(routes);
                // The routes are stored either way, but the hub hears only of a complete reading.
                if (complete) {
                    m_hub.reportRoutesReplaced();
                }
            });
    connect(m_worker, &LineWorker::routeChangedOnDevice, this,
            [this](int outputRow, const ShownRoute &route) {
                m_router.setRoute(outputRow, route);
                m_hub.reportRoutesChanged({outputRow});
            });
    connect(m_worker, &LineWorker::routeSent, this,
            [this](quint64 take, qsizetype index, bool taken, int outputRow, const ShownRoute &route) {
                // The route is stored before the take is told of it, so that code run by
                // routeSent() already finds the new route in m_router.
                m_router.setRoute(outputRow, route);
                m_router.routeSent(take, index, taken);
            });
    connect(m_worker, &LineWorker::stopped, this, &TallyServer::lineStopped);
    connect(&m_router, &SessionRouter::takeHandedOver, m_worker, &LineWorker::takeRoutes);
    connect(&m_hub, &RouterHub::takesWaitingChanged, m_worker, &LineWorker::setTakesWaiting);
}

QString TallyServer::startTrafficLog(const QString &path)
{
    QString why;
    // The lambda may hold references to locals because this call waits for it; called from the
    // line's own thread it would deadlock.
    QMetaObject::invokeMethod(
        m_worker, [this, &why, &path] { why = m_worker->startTrafficLog(path); },
        Qt::BlockingQueuedConnection);
    return why;
}

bool TallyServer::listen(QString &why)
{
    m_videohub = std::make_unique<VideohubServer>(m_hub, m_options.videohub);
    if (!m_videohub->listen()) {
        why = QStringLiteral("the Videohub face cannot listen: ") + m_videohub->errorString();
        return false;
    }
    if (m_options.web) {
        m_web = std::make_unique<WebServer>(m_hub, *m_options.web);
        if (!m_web->listen()) {
            why = QStringLiteral("the web face cannot listen: ") + m_web->errorString();
            return false;
        }
    }
    return true;
}

void TallyServer::start()
{
    QMetaObject::invokeMethod(m_worker, &LineWorker::start, Qt::QueuedConnection);
}

void TallyServer::stop()
{
    if (m_stopping) {
        return;
    }
    m_stopping = true;
    log(QStringLiteral("stopping: every client is closed"));
    if (m_videohub) {
        m_videohub->close();
    }
    if (m_web) {
        m_web->close();
    }
    // Queued, not blocking: this thread goes on while the line finishes its exchange.
    QMetaObject::invokeMethod(m_worker, &LineWorker::stop, Qt::QueuedConnection);
}

// The thread is ended before stopped() is emitted, so a destructor that runs afterwards finds
// nothing left to wait for.
void TallyServer::lineStopped()
{
    m_lineThread.quit();
    m_lineThread.wait();
    emit stopped();
}

void TallyServer::log(const QString &text) const
{
    const QString line = QStringLiteral("serve: ") + text;
    if (m_options.log) {
        m_options.log(line);
    } else {
        std::fprintf(stderr, "%s\n", qUtf8Printable(line));
    }
}
