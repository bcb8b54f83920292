/*
 * Runs the device's line from one thread: it opens the line, reads the whole table, then sends
 * queued routes and reads outputs back one at a time, reporting by signals. The line state steers
 * it all: routes are sent and outputs verified only while it is Online, and the probe timer works
 * while it is Lost. Long jobs are cut into single steps, each queued on the event loop by the one
 * before, so that a stop or a new take gets in between. setUp must run before anything else, as it
 * makes the objects that the other methods use.
 */
#include "server/line_worker.h"

#include "core/common/count_text.h"
#include "core/platform/clock.h"
#include "core/platform/serial_port.h"
#include "core/platform/terminal_dialogs.h"
#include "core/session/tally_session.h"
#include "server/shown_route.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <utility>

// Everything that touches the line, made on the worker's thread and ended there.
struct LineWorker::Line
{
    SerialPort port;
    TerminalDialogs dialogs;
    SystemClock clock;
    // Holds pointers to the three members above, so it is declared after them and destroyed before
    // them.
    TallySession session{{&port, &dialogs, &clock}};
    QTimer probe;
    QTimer verify;
};

// The layout comes from m_config because the parameter has already been moved from.
LineWorker::LineWorker(SystemConfig config, const LineWorkOptions &options)
    : m_config(std::move(config)), m_layout(m_config.layout()),
      m_options(options), m_lineState{LineState::Kind::Reading, 0, outputCount()}
{
}

// Defaulted here, where Line is a complete type and can be deleted.
LineWorker::~LineWorker() = default;

void LineWorker::setUp()
{
    m_line = std::make_unique<Line>();
    m_line->session.useConfig(m_config);
    m_line->probe.setInterval(m_options.probeEveryMs);
    connect(&m_line->probe, &QTimer::timeout, this, &LineWorker::probeLine);
    m_line->verify.setSingleShot(true);
    connect(&m_line->verify, &QTimer::timeout, this, &LineWorker::startVerification);
    // Also when the line drops while nothing is sent.
    connect(&m_line->session, &TallySession::lineLost, this,
            [this] { lineLost(QStringLiteral("the line was lost")); });
}

QString LineWorker::startTrafficLog(const QString &path)
{
    return m_line->session.link().startTrafficLog(path);
}

void LineWorker::start()
{
    connectLine();
}

void LineWorker::stop()
{
    if (m_stopping) {
        return;
    }
    m_stopping = true;
    m_line->probe.stop();
    m_line->verify.stop();
    m_takes.clear();
    // A reading ends after its entry, and the worker with it.
    if (m_reading) {
        // This call came in through the events pumped by readTable, so the port must stay open
        // until that returns; readWholeTable then calls finishStopping.
        m_line->session.stopReading(TableReadOutcome::Cause::ProgramEnding);
        return;
    }
    finishStopping();
}

void LineWorker::finishStopping()
{
    m_line->session.goOffline();
    m_line->session.link().port().close();
    emit stopped();
}

void LineWorker::connectLine()
{
    if (m_stopping) {
        return;
    }
    TallySession &session = m_line->session;
    if (!session.openLine()) {
        lineLost(session.link().port().failureReason());
        return;
    }
    const bool online = session.goOnline();
    // Reported even when the probe failed, before the line is given up.
    emit versionRead(session.mainCpuVersion());
    if (!online) {
        lineLost(QStringLiteral("the device did not answer the probe"));
        return;
    }
    readWholeTable();
}

void LineWorker::readWholeTable()
{
    TallySession &session = m_line->session;
    const int outputs = outputCount();
    setLine({LineState::Kind::Reading, 0, outputs});
    // Comes before the reading, since a gap in the device's table would end it early.
    session.compress();
    m_reading = true;
    emit tableReadingStarted();
    const auto connection = connect(&session, &TallySession::entryRead, this, [this, outputs](int entry) {
        // The total grows with the entries: with 16 outputs, entry 20 is shown as 20 of 20.
        setLine({LineState::Kind::Reading, entry, std::max(entry, outputs)});
    });
    // The thread's events run between two entries, so that a stop is seen; a take waits
    // for the end (the line is not online meanwhile, so none is sent).
    const TableReadOutcome outcome = session.readTable([this] {
        QCoreApplication::processEvents();
        return !m_stopping;
    });
    // Without this, each further reading would add another connection and report its entries twice
    // or more.
    disconnect(connection);
    m_reading = false;
    if (m_stopping) {
        finishStopping();
        return;
    }
    if (outcome.complete()) {
        // After a whole reading the table holds the device's own routes, so the ones kept from
        // before failed takes are obsolete.
        m_heldBack.clear();
    }
    // The web face gets the table, the Videohub face the device back with its routes.
    emit tableReadingEnded(shownRoutes(), outcome.complete());
    if (!outcome.complete()) {
        lineLost(QStringLiteral("the table was not read whole: ") + TableReadSummary(outcome));
        return;
    }
    setLine({LineState::Kind::Online, 0, 0});
    log(QStringLiteral("%1 %2: the table of %3 read")
            .arg(m_servedOnce ? QStringLiteral("online again,") : QStringLiteral("serving"),
                 TerminalText(m_config.systemName), CountText(outcome.entriesRead, u"entry", u"entries")));
    m_servedOnce = true;
    if (m_options.verifyEveryMs > 0) {
        // Sets the interval too, which verifyNextOutput reuses when it starts the timer without
        // one. The wait is capped to what an int can hold.
        m_line->verify.start(static_cast<int>(std::min<qint64>(m_options.verifyEveryMs, INT_MAX)));
    }
}

void LineWorker::lineLost(const QString &why)
{
    // Several paths can report the same loss; only the first is logged and starts the probe.
    if (m_stopping || m_lineState.kind == LineState::Kind::Lost) {
        return;
    }
    log(QStringLiteral("the device is not present (%1); it is tried again every %2 ms")
            .arg(TerminalText(why))
            .arg(m_options.probeEveryMs));
    m_line->verify.stop();
    setLine({LineState::Kind::Lost, 0, 0});
    m_line->probe.start(m_options.probeEveryMs);
}

void LineWorker::probeLine()
{
    // Takes still queued are refused first; the repeating timer brings the probe back later.
    if (m_reading || !m_takes.isEmpty()) {
        return;
    }
    SerialPort &port = m_line->session.link().port();
    // A device that is not there costs no wait: only an open line is asked.
    if (port.isLost()) {
        port.reopenLost();
    } else if (!port.isOpen()) {
        static_cast<void>(port.open());
    }
    if (!port.isOpen()) {
        m_line->probe.start(m_options.probeEveryMs);
        return;
    }
    // A silent device holds the line for the answer's time-out: asked less often.
    if (!m_line->session.link().exchange(QString()).complete) {
        // With an interval of 2000 ms the next try comes after 5000 ms.
        m_line->probe.start(m_options.probeEveryMs * 5 / 2);
        return;
    }
    m_line->probe.stop();
    log(QStringLiteral("the device answers again: the table is read again"));
    connectLine();
}

void LineWorker::startVerification()
{
    m_verifyRow = 0;
    verifyNextOutput();
}

void LineWorker::verifyNextOutput()
{
    // A line that is lost or being read ends the pass here; the next whole reading starts the
    // timer anew.
    if (m_stopping || m_lineState.kind != LineState::Kind::Online) {
        return;
    }
    // Takes go first: one waits at most for the output being read.
    if (m_takesWaiting || !m_takes.isEmpty()) {
        QTimer::singleShot(20, this, &LineWorker::verifyNextOutput);
        return;
    }
    if (++m_verifyRow > outputCount()) {
        // The interval runs from the end of one pass to the start of the next, so passes never
        // overlap.
        m_line->verify.start();
        return;
    }
    const int row = m_verifyRow;
    // Taken first, because reading the route updates the table it is compared with.
    const ShownRoute before = shownRoute(row);
    if (!m_line->session.readRoute(row)) {
        lineLost(QStringLiteral("the verification of output %1 drew no answer").arg(row));
        return;
    }
    if (const ShownRoute now = shownRoute(row); now != before) {
        emit routeChangedOnDevice(row, now);
    }
    QTimer::singleShot(0, this, &LineWorker::verifyNextOutput);
}

void LineWorker::takeRoutes(quint64 take, const QList<RouteTake> &routes)
{
    if (m_stopping || routes.isEmpty()) {
        return;
    }
    m_takes.enqueue({take, routes, 0});
    // A longer queue already has a step pending, which will reach this take in its turn.
    if (m_takes.size() == 1) {
        QTimer::singleShot(0, this, &LineWorker::sendNextRoute);
    }
}

void LineWorker::setTakesWaiting(bool waiting)
{
    m_takesWaiting = waiting;
}

void LineWorker::sendNextRoute()
{
    if (m_stopping || m_takes.isEmpty()) {
        return;
    }
    Take &take = m_takes.head();
    // Copied out because the dequeue below destroys the take that the reference points to. For
    // three routes, indexes 0 and 1 leave it queued and index 2 removes it.
    const quint64 id = take.id;
    const qsizetype index = take.next++;
    const RouteTake route = take.routes.at(index);
    if (take.next >= take.routes.size()) {
        m_takes.dequeue();
    }
    // Both stay false when the line is not online, so the route is reported as not taken without a
    // new loss being raised.
    bool taken = false;
    bool silent = false;
    // Refused while the line is lost or read: the take was queued before that.
    if (m_lineState.kind == LineState::Kind::Online) {
        // If an earlier attempt on this output also failed, this is the route held back then, so
        // repeated failures keep the last one known.
        const ShownRoute before = shownRoute(route.outputRow);
        taken = m_line->session.setRoute(route.outputRow, route.inputRow).taken;
        if (taken) {
            m_heldBack.remove(route.outputRow);
        } else {
            m_heldBack.insert(route.outputRow, before);
            // An answer that refuses the route leaves the line up; only silence counts as a loss.
            silent = !m_line->session.link().last().answered;
        }
    }
    if (!m_takes.isEmpty()) {
        QTimer::singleShot(0, this, &LineWorker::sendNextRoute);
    }
    emit routeSent(id, index, taken, route.outputRow, shownRoute(route.outputRow));
    // Comes after routeSent, so the result of this route is out before the state turns to Lost and
    // the remaining routes are refused.
    if (silent) {
        lineLost(QStringLiteral("a route drew no answer"));
    }
}

ShownRoute LineWorker::shownRoute(int outputRow) const
{
    const RoutingTable &table = m_line->session.table();
    const RouteCertainty certainty = table.certainties.value(outputRow);
    // A held-back route counts only while the output is unconfirmed; once the table knows better,
    // a leftover entry is ignored.
    if (certainty == RouteCertainty::Unconfirmed && m_heldBack.contains(outputRow)) {
        return m_heldBack.value(outputRow);
    }
    return ShownRouteOf(table.localMaps.value(outputRow), certainty, m_layout.inputs);
}

QList<ShownRoute> LineWorker::shownRoutes() const
{
    QList<ShownRoute> routes;
    // Output rows count from 1, so output 1 is at index 0 of the list.
    for (int row = 1; row <= outputCount(); ++row) {
        routes.append(shownRoute(row));
    }
    return routes;
}

void LineWorker::setLine(const LineState &line)
{
    // An unchanged state is not announced again.
    if (m_lineState == line) {
        return;
    }
    m_lineState = line;
    emit lineStateChanged(line);
}

void LineWorker::log(const QString &text)
{
    emit logLine(text);
}
