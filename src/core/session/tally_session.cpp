/*
 * Keeps the device line and the program's copy of the routing table in step. Commands go out
 * through m_link as blocking exchanges; the answers are parsed and decide what m_table holds and
 * how certain each output's route is. useConfig() has to fill the rows before routes can be
 * matched to them, and m_state.online decides whether route commands are sent or only stored.
 * readTable() holds m_reading while it runs, which makes sendRoute() refuse, because both write
 * the same rows.
 */
#include "core/session/tally_session.h"

#include "core/common/number_text.h"
#include "core/link/identity.h"
#include "core/platform/clock.h"
#include "core/platform/dialogs.h"
#include "core/platform/serial_port.h"
#include "core/platform/terminal.h"
#include "core/routing/route_command_text.h"
#include "core/routing/route_string.h"

#include <QList>
#include <QPointer>

namespace {
const QString CommunicationError = QStringLiteral("Communication Error");
// rawMaps has no slot above 999.
constexpr int LastEntry = 999;
} // namespace

// The link is built from *seams.port and *seams.clock at once, so both must be set by the caller;
// their default is null.
TallySession::TallySession(const SessionSeams &seams, QObject *parent)
    : QObject(parent), m_seams(seams),
      m_link(std::make_unique<DeviceLink>(*seams.port, *seams.clock, seams.answerTimeoutMs))
{
    connect(
        m_link.get(), &DeviceLink::exchangeEnded, this,
        [this] {
            if (m_seams.port->isLost()) {
                emit lineLost();
            }
        },
        Qt::DirectConnection);
    connect(seams.port, &SerialPort::lostWhileIdle, this, &TallySession::lineLost);
    // The line answers again: the tests it did not let end are ended first.
    connect(
        m_link.get(), &DeviceLink::exchangeEnded, this,
        [this](const Exchange &ended) {
            if (ended.complete) {
                endUnendedTests();
            }
        },
        Qt::DirectConnection);
}

TallySession::~TallySession() = default;

// m_reading spans the whole of readTable() and keepReading its loop, so the first without the
// second means a reading that was asked to stop or is storing its outcome.
ReadingState TallySession::readingState() const
{
    if (!m_reading) {
        return ReadingState::Idle;
    }
    return m_state.keepReading ? ReadingState::Reading : ReadingState::Stopping;
}

SystemConfigLoad TallySession::loadConfig(const ConfigSearchInput &search, const QString &device)
{
    SystemConfigLoad load = LoadSystemConfig(search, device);
    // Without a usable file the session keeps the configuration it had; the caller learns of it
    // from the result.
    if (load.config) {
        useConfig(*load.config);
    }
    return load;
}

void TallySession::useConfig(const SystemConfig &config)
{
    m_config = config;
    m_state.systemName = m_config.systemName;
    m_state.commPort = m_config.commPort;
    m_seams.port->setPortNumber(m_config.commPort);
    m_seams.port->setAddress(m_config.address);
    // The configuration's lists count from 0 and the session's tables from 1: enabledUnits.at(0)
    // becomes entry 1.
    for (int k = 1; k <= m_config.enabledUnits.size(); ++k) {
        m_enabledUnits.list.set(k, m_config.enabledUnits.at(k - 1));
    }
    m_enabledUnits.count = int16_t(m_config.enabledUnits.size());

    for (int k = 1; k <= m_config.outputs.size(); ++k) {
        const ConfigEntry &entry = m_config.outputs.at(k - 1);
        m_table.outNames.set(k, entry.name);
        m_table.outUnits.set(k, entry.unit);
        m_table.outChannels.set(k, entry.channel);
        if (entry.wellFormed) {
            m_table.outMaps.set(k, QString());
        }
    }
    m_table.outputCount = int16_t(m_config.outputs.size());
    m_table.inNames.set(0, QStringLiteral("Unassigned"));
    // Unit 0 makes row 0 the "no input" row: setRoute() with input row 0 passes it on, and
    // sendRoute() then gives an empty route.
    m_table.inUnits.set(0, 0);
    m_table.inChannels.set(0, 0);
    for (int k = 1; k <= m_config.inputs.size(); ++k) {
        const ConfigEntry &entry = m_config.inputs.at(k - 1);
        m_table.inNames.set(k, entry.name);
        m_table.inUnits.set(k, entry.unit);
        m_table.inChannels.set(k, entry.channel);
    }
    m_table.inputCount = int16_t(m_config.inputs.size());
}

bool TallySession::openLine()
{
    if (m_seams.port->open()) {
        return true;
    }
    // The device path also when only the port number chose it, and why it did not open.
    const QString reason = m_seams.port->failureReason();
    ReportOnTerminal(reason);
    m_seams.dialogs->messageBox(
        {QStringLiteral("The Serial Com port") + NumberText(m_state.commPort) + QLatin1String(" (") +
             m_seams.port->address().text() +
             QLatin1String(")\rIs not available\rPlease correct and try again\r") + reason,
         QStringLiteral("Port Conflict"), MsgButtons::Ok, MsgAnswer::Ok, MsgIcon::Information});
    goOffline();
    return false;
}

// Probes until the device answers or the operator declines another try. The result and
// m_state.online agree on return, and the information line is made afresh either way.
bool TallySession::goOnline()
{
    bool result = false;
    bool done = false;
    while (!done) {
        // A USB adapter that was unplugged and plugged back in is found again here.
        if (!m_seams.port->isOpen()) {
            m_seams.port->open();
        }
        m_link->exchange(QString());
        if (m_link->exchange(QStringLiteral("\rVER")).answered) {
            m_seams.clock->pause(100);
            m_state.online = true;
            result = true;
            done = true;
            // Sent before the version is asked, so a slot still finds the earlier version and
            // information line.
            emit onlineChanged(true);
            askVersion();
        } else {
            const MsgAnswer answer = m_seams.dialogs->messageBox(
                {QStringLiteral("No Communications to Tally system\r\nDo you want to retry?"),
                 CommunicationError, MsgButtons::YesNo, MsgAnswer::Yes, MsgIcon::None});
            if (answer != MsgAnswer::Yes) {
                goOffline();
                done = true;
                m_seams.dialogs->messageBox({QStringLiteral("Going To Offline Mode"), CommunicationError,
                                             MsgButtons::Ok, MsgAnswer::Ok, MsgIcon::None});
            }
            m_state.online = false;
            result = false;
        }
    }
    // Has to follow askVersion(), as the line is put together from the version that stores.
    makeInfoString();
    return result;
}

void TallySession::goOffline()
{
    // Offline nothing could end a test: every test ends first, while the line is there.
    m_testsUnendedOffline = endAllTests();
    // Slots of this signal still find the session online; those of onlineChanged(false) find it
    // offline.
    emit goingOffline();
    m_state.online = false;
    emit onlineChanged(false);
}

// The two empty exchanges come first and their answers are dropped, so that leftovers at the port
// are not taken for the version.
void TallySession::askVersion()
{
    m_link->exchange(QString());
    m_link->exchange(QString());
    const VersionCut version = CutVersion(m_link->exchange(QStringLiteral("VER")).raw);
    m_state.mainCpuVersion = version.text;
    if (version.found) {
        // The rest of the version answer is still at the port; these discard it.
        m_link->exchange(QString());
        m_link->exchange(QString());
    }
}

// The line is a snapshot: a later change of version, system name or port shows only after another
// call.
void TallySession::makeInfoString()
{
    m_state.infoString = InfoStringText(m_state.mainCpuVersion, m_state.systemName, m_state.commPort);
}

// Reads entries from 1 upwards, storing each in its output row, until one of the causes ends the
// loop. n is the entry to ask for next, so n - 1 are stored at any exit: when entry 5 goes
// unanswered, n is 5 and the outcome counts 4. The old routes are cleared at the start, so a
// reading that stops early does not bring them back; the rows it missed are marked NotRead
// instead.
TableReadOutcome TallySession::readTable(const std::function<bool()> &pump)
{
    using Cause = TableReadOutcome::Cause;
    // A reading started from an event pumped by a running one (or a load) would interleave
    // with it.
    if (isBusy()) {
        return {Cause::AlreadyReading, 0};
    }
    m_reading = true;
    // Stands when keepReading is cleared through state() without stopReading(), which would name
    // another cause.
    m_stopCause = Cause::ProgramEnding;
    // Seen after a pump: a program that was online and is offline now has been taken off
    // the line.
    const bool onlineAtStart = m_state.online;
    m_table.mapStrings = 0;
    // Entries only fill the rows they route, so an output without an entry would otherwise keep
    // its earlier route.
    m_table.clearRoutes();
    // The output rows that an entry of this reading routes.
    QList<bool> rowRead(m_table.outputCount + 1, false);
    int16_t n = 1;
    m_state.keepReading = true;
    emit busyChanged(true);
    m_seams.clock->pause(m_seams.tableSettleMs);

    // The pump runs events, and one of them may delete this session.
    const QPointer<TallySession> alive(this);
    // Holds when the loop condition ends the loop, as the breaks set their own cause; after the
    // loop it is exchanged for the one stopReading() left.
    Cause cause = Cause::Cancelled;
    // A stop made during the pump is seen here only after one more entry was read. If that entry
    // is the end of the table, the reading still counts as complete.
    while (m_state.keepReading) {
        const bool goOn = !pump || pump();
        if (!alive) {
            // The session is gone: only locals may be used from here, and no signal can be sent.
            return {Cause::ProgramEnding, n - 1};
        }
        if (!goOn) {
            cause = Cause::ProgramEnding;
            break;
        }
        // A reading that began offline is not ended by this check.
        if (onlineAtStart && !m_state.online) {
            cause = Cause::WentOffline;
            break;
        }
        // An answer line is only there once its CR came: without the closing "." the
        // entry is still whole.
        const QString entry = readEntry(n);
        if (entry.isEmpty()) {
            // The lost line is tested first, since it too can leave nothing received. After that,
            // no characters at all means Unanswered, and characters without a whole line mean
            // AnswerIncomplete.
            cause = m_seams.port->isLost()         ? Cause::LineLost
                    : m_link->last().raw.isEmpty() ? Cause::Unanswered
                                                   : Cause::AnswerIncomplete;
            break;
        }
        // The entry past the last one answers with output 0: the table was read whole.
        if (ParseRouteString(entry).outUnit == 0) {
            cause = Cause::EndOfTable;
            break;
        }
        const int row = storeTableEntry(entry);
        // A row above outputCount belongs to no configured output and has no place in rowRead.
        if (row <= m_table.outputCount) {
            rowRead[row] = true;
        }
        emit entryRead(n);
        ++n;
        // After entry 999 n is 1000: the loop ends without asking for it, and mapStrings becomes
        // 999.
        if (n > LastEntry) {
            cause = Cause::LastSlot;
            break;
        }
    }
    if (cause == Cause::Cancelled) {
        cause = m_stopCause;
    }
    m_state.keepReading = false;

    // The line that marked the end of the table is in rawMaps too, but lies past this count.
    m_table.mapStrings = int16_t(n - 1);
    const TableReadOutcome outcome{cause, m_table.mapStrings};
    // Still reading for what the faces run now: nothing they pump starts other line work.
    emit busyChanged(false);
    if (outcome.complete()) {
        m_tableReadAt = m_seams.clock->now();
        // The table is the device's now: those made offline are gone.
        m_table.markSaved();
    } else {
        // The outputs the reading did not reach may have routes the faces cannot show.
        for (int k = 1; k <= m_table.outputCount; ++k) {
            // After a complete reading a row without an entry has no route; here it may have one
            // that was not reached.
            if (!rowRead.at(k)) {
                m_table.certainties.set(k, RouteCertainty::NotRead);
            }
        }
    }
    m_reading = false;
    // Stored before tableReplaced() so that its slots can ask lastReading(), and after m_reading
    // is cleared so that they find the session no longer reading.
    m_lastReading = outcome;
    emit tableReplaced();
    return outcome;
}

// The first stop names the cause: once keepReading is cleared, a further call changes nothing.
void TallySession::stopReading(TableReadOutcome::Cause why)
{
    if (m_state.keepReading) {
        m_stopCause = why;
    }
    m_state.keepReading = false;
}

QString TallySession::readEntry(int16_t entry)
{
    QString line = m_link->exchange(RawMapCommandLine(entry)).line;
    // Without a line the slot keeps its text, and the empty result tells readTable() to end.
    if (!line.isEmpty()) {
        m_table.rawMaps.set(entry, line);
    }
    return line;
}

void TallySession::compress()
{
    m_link->exchange(QStringLiteral("Comp"));
}

bool TallySession::tableLongerThanFile()
{
    // With fewer entries nothing is sent. At exactly 999 the next entry is asked for, and an
    // output unit of 0 in it means the table ended there.
    if (m_table.mapStrings != LastEntry) {
        return false;
    }
    const QString entry = readEntry(LastEntry + 1);
    return !entry.isEmpty() && ParseRouteString(entry).outUnit != 0;
}

// The row is found by the entry's output address. outMaps gets the number of the input row,
// localMaps the device's own line.
int TallySession::storeTableEntry(const QString &entry)
{
    const RouteFields fields = ParseRouteString(entry);
    const int16_t row = m_table.outputRow(fields.outUnit, fields.outChannel);
    const int16_t input = m_table.inputRow(fields.inUnit, fields.inChannel);
    // With 999 outputs configured there is no spare row: rawMaps alone keeps the entry.
    if (m_table.localMaps.contains(row)) {
        m_table.outMaps.set(row, QString::number(input));
        m_table.localMaps.set(row, entry);
    }
    return row;
}

// The command line is what the device gets, the composed string what the table stores once the
// route is taken.
RouteOutcome TallySession::mapAddress(int16_t outUnit, int16_t outChannel, int16_t inUnit, int16_t inChannel)
{
    return sendRoute(outUnit, outChannel, inUnit, MapCommandLine(outUnit, outChannel, inUnit, inChannel),
                     ComposeSingleRoute(outUnit, outChannel, inUnit, inChannel));
}

// The command names only the output and the second input, as the first input's "Map" has to be in
// the device already. The stored route names both inputs.
RouteOutcome TallySession::mapBoolAddress(int16_t outUnit, int16_t outChannel, int16_t inUnit,
                                          int16_t inChannel, int16_t boolInUnit, int16_t boolInChannel,
                                          int boolMode)
{
    return sendRoute(
        outUnit, outChannel, inUnit,
        BoolCommandLine(boolMode, outUnit, outChannel, boolInUnit, boolInChannel),
        ComposeBoolRoute(outUnit, outChannel, inUnit, inChannel, boolInUnit, boolInChannel, boolMode));
}

// This and clearOutput() go straight to the link: neither looks at isBusy() or online, and the
// table stays as it was.
void TallySession::resetOutput(int16_t outUnit, int16_t outChannel)
{
    m_link->exchange(OutputCommandLine(QStringLiteral("Res"), outUnit, outChannel));
}

bool TallySession::clearOutput(int16_t outUnit, int16_t outChannel)
{
    return m_link->exchange(OutputCommandLine(QStringLiteral("ClrMap"), outUnit, outChannel)).answered;
}

RouteOutcome TallySession::sendRoute(int16_t outUnit, int16_t outChannel, int16_t inUnit,
                                     const QString &commandLine, const QString &route)
{
    // The empty outcome is not taken, and the output's certainty is left alone, as nothing was
    // sent.
    if (isBusy()) {
        return {};
    }
    return {sendRouteLines(outUnit, outChannel, RouteCommandLines(outUnit, outChannel, inUnit, commandLine)),
            inUnit <= 0 ? QString() : route};
}

// Online the lines go out in order and the last one's answer decides, so for a cleared route it is
// "ClrMap" that counts, not "Res".
bool TallySession::sendRouteLines(int16_t outUnit, int16_t outChannel, const QStringList &lines)
{
    if (!m_state.online) {
        m_table.setCertainty(outUnit, outChannel, RouteCertainty::Known);
        return true;
    }
    bool answered = false;
    for (const QString &line : lines) {
        answered = m_link->exchange(line).answered;
    }
    // Without its whole answer the device may hold the new route or still the old one:
    // the output shows neither until the device is asked.
    const bool taken = answered && m_link->last().complete;
    m_table.setCertainty(outUnit, outChannel, taken ? RouteCertainty::Known : RouteCertainty::Unconfirmed);
    return taken;
}

RouteOutcome TallySession::setRoute(int outputRow, int inputRow)
{
    RouteOutcome outcome = mapAddress(m_table.outUnits.value(outputRow), m_table.outChannels.value(outputRow),
                                      m_table.inUnits.value(inputRow), m_table.inChannels.value(inputRow));
    storeRouteOutcome(outputRow, outcome);
    return outcome;
}

// Each step is stored on its own, so routeStored() is sent twice when both are taken. If the
// second is left unconfirmed, the row loses the first route as well, since the device may hold
// either.
RouteOutcome TallySession::setBoolRoute(int outputRow, int firstInputRow, int secondInputRow, BoolMode mode)
{
    RouteOutcome first = setRoute(outputRow, firstInputRow);
    if (!first.taken) {
        return first;
    }
    RouteOutcome outcome = mapBoolAddress(
        m_table.outUnits.value(outputRow), m_table.outChannels.value(outputRow),
        m_table.inUnits.value(firstInputRow), m_table.inChannels.value(firstInputRow),
        m_table.inUnits.value(secondInputRow), m_table.inChannels.value(secondInputRow), int(mode));
    storeRouteOutcome(outputRow, outcome);
    return outcome;
}

bool TallySession::readRoute(int outputRow)
{
    const int16_t unit = m_table.outUnits.value(outputRow);
    const int16_t channel = m_table.outChannels.value(outputRow);
    const Exchange &answer = m_link->exchange(OutputCommandLine(QStringLiteral("GetMap"), unit, channel));
    const RouteFields fields = ParseRouteString(answer.line);
    // An answer cut short, or one about another output, tells nothing of this one.
    if (!answer.complete || fields.outUnit != unit || fields.outChannel != channel) {
        return false;
    }
    // An input unit of 0 means the output has no route, so the row is emptied rather than given
    // the line. The table is not marked as changed, because this is the device's route and not an
    // edit.
    m_table.localMaps.set(outputRow, fields.inUnit > 0 ? answer.line : QString());
    m_table.certainties.set(outputRow, RouteCertainty::Known);
    emit routeStored(outputRow);
    return true;
}

// Three cases: a taken route is stored, an unconfirmed one empties the row, and otherwise the row
// stays and no signal is sent. It relies on sendRouteLines() having set the certainty just before.
void TallySession::storeRouteOutcome(int outputRow, const RouteOutcome &outcome)
{
    if (outcome.taken) {
        m_table.localMaps.set(outputRow, outcome.route);
    } else if (m_table.certainties.value(outputRow) == RouteCertainty::Unconfirmed) {
        m_table.localMaps.set(outputRow, QString());
    } else {
        return;
    }
    // Online and offline changes are told apart here, as only those made offline count as unsaved
    // work.
    m_table.markChanged(m_state.online);
    emit routeStored(outputRow);
}
