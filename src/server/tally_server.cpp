#include "server/tally_server.h"

#include "core/platform/serial_port.h"
#include "core/platform/terminal_dialogs.h"
#include "core/session/tally_session.h"

#include <QCoreApplication>

#include <cstdio>

TallyServer::TallyServer(TallySession &session, TallyServerOptions options, QObject *parent)
    : QObject(parent), m_session(session), m_options(std::move(options)), m_router(session), m_hub(m_router)
{
    m_router.setLineState({LineState::Kind::Reading, 0, static_cast<int>(m_router.outputNames().size())});
    m_probe.setInterval(m_options.probeEveryMs);
    connect(&m_probe, &QTimer::timeout, this, &TallyServer::probeLine);
    m_verify.setSingleShot(true);
    connect(&m_verify, &QTimer::timeout, this, &TallyServer::startVerification);
    connect(&m_router, &SessionRouter::deviceSilent, this,
            [this] { lineLost(QStringLiteral("a route drew no answer")); });
    connect(&m_session, &TallySession::lineLost, this,
            [this] { lineLost(QStringLiteral("the line was lost")); });
    connect(&m_session.link().port(), &SerialPort::lostWhileIdle, this,
            [this] { lineLost(QStringLiteral("the line was lost")); });
}

TallyServer::~TallyServer() = default;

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
    connectLine();
}

void TallyServer::stop()
{
    if (m_stopping) {
        return;
    }
    m_stopping = true;
    m_probe.stop();
    m_verify.stop();
    // A reading ends after its entry, and the server with it.
    if (m_reading) {
        m_session.stopReading(TableReadOutcome::Cause::ProgramEnding);
        return;
    }
    finishStopping();
}

void TallyServer::finishStopping()
{
    log(QStringLiteral("stopping: every client is closed"));
    m_videohub->close();
    if (m_web) {
        m_web->close();
    }
    m_session.goOffline();
    m_session.link().port().close();
    emit stopped();
}

void TallyServer::connectLine()
{
    if (m_stopping) {
        return;
    }
    if (!m_session.openLine()) {
        lineLost(m_session.link().port().failureReason());
        return;
    }
    if (!m_session.goOnline()) {
        lineLost(QStringLiteral("the device did not answer the probe"));
        return;
    }
    readWholeTable();
}

void TallyServer::readWholeTable()
{
    const int outputs = static_cast<int>(m_router.outputNames().size());
    setLine({LineState::Kind::Reading, 0, outputs});
    m_session.compress();
    m_reading = true;
    m_router.setTableBeingRead(true);
    const auto connection = connect(&m_session, &TallySession::entryRead, this, [this, outputs](int entry) {
        setLine({LineState::Kind::Reading, entry, std::max(entry, outputs)});
    });
    // Clients are served between two entries; a take waits for the end (the line is not
    // online meanwhile, so none is accepted).
    const TableReadOutcome outcome = m_session.readTable([this] {
        QCoreApplication::processEvents();
        return !m_stopping;
    });
    disconnect(connection);
    m_reading = false;
    m_router.setTableBeingRead(false);
    if (m_stopping) {
        finishStopping();
        return;
    }
    if (!outcome.complete()) {
        lineLost(QStringLiteral("the table was not read whole: ") + TableReadSummary(outcome));
        return;
    }
    m_router.forgetHeldRoutes();
    // The web face gets the table, the Videohub face the device back with its routes.
    m_hub.reportRoutesReplaced();
    setLine({LineState::Kind::Online, 0, 0});
    log(QStringLiteral("%1 %2: the table of %3 entries read")
            .arg(m_servedOnce ? QStringLiteral("online again,") : QStringLiteral("serving"),
                 TerminalText(m_router.systemName()))
            .arg(outcome.entriesRead));
    m_servedOnce = true;
    if (m_options.verifyEveryMs > 0) {
        m_verify.start(static_cast<int>(std::min<qint64>(m_options.verifyEveryMs, INT_MAX)));
    }
}

void TallyServer::lineLost(const QString &why)
{
    if (m_stopping || m_router.lineState().kind == LineState::Kind::Lost) {
        return;
    }
    log(QStringLiteral("the device is not present (%1); it is tried again every %2 ms")
            .arg(TerminalText(why))
            .arg(m_options.probeEveryMs));
    m_verify.stop();
    setLine({LineState::Kind::Lost, 0, 0});
    m_probe.start(m_options.probeEveryMs);
}

void TallyServer::probeLine()
{
    if (m_reading || m_router.isTaking()) {
        return;
    }
    SerialPort &port = m_session.link().port();
    // A device that is not there costs no wait: only an open line is asked.
    if (port.isLost()) {
        port.reopenLost();
    } else if (!port.isOpen()) {
        static_cast<void>(port.open());
    }
    if (!port.isOpen()) {
        m_probe.start(m_options.probeEveryMs);
        return;
    }
    // A silent device holds the server for the answer's time-out: asked less often.
    if (!m_session.link().exchange(QString()).complete) {
        m_probe.start(m_options.probeEveryMs * 5 / 2);
        return;
    }
    m_probe.stop();
    log(QStringLiteral("the device answers again: the table is read again"));
    connectLine();
}

void TallyServer::startVerification()
{
    m_verifyRow = 0;
    verifyNextOutput();
}

void TallyServer::verifyNextOutput()
{
    if (m_stopping || m_router.lineState().kind != LineState::Kind::Online) {
        return;
    }
    // Takes go first: one waits at most for the output being read.
    if (m_hub.queuedTakes() > 0) {
        QTimer::singleShot(20, this, &TallyServer::verifyNextOutput);
        return;
    }
    const int outputs = static_cast<int>(m_router.outputNames().size());
    if (++m_verifyRow > outputs) {
        m_verify.start();
        return;
    }
    const int row = m_verifyRow;
    const ShownRoute before = m_router.route(row);
    if (!m_session.readRoute(row)) {
        lineLost(QStringLiteral("the verification of output %1 drew no answer").arg(row));
        return;
    }
    if (m_router.route(row) != before) {
        m_hub.reportRoutesChanged({row});
    }
    QTimer::singleShot(0, this, &TallyServer::verifyNextOutput);
}

void TallyServer::setLine(const LineState &line)
{
    if (m_router.lineState() == line) {
        return;
    }
    m_router.setLineState(line);
    m_hub.reportLineState();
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
