/*
 * Moves routes between tally files, the session's table and the device, and compares the table
 * with a file's records. A load settles its refusals and questions first, then runs beginLoad, the
 * sending of the planned records and endLoad, and only then tells the operator why it stopped.
 * Before each unit and each record loadGoesOn runs the caller's pump, whose events may cancel the
 * work, change the online state or destroy the session, hence the QPointer checks after it.
 * Offline the same path changes the table alone.
 */
#include "core/session/tally_session.h"

#include "core/files/load_stop_text.h"
#include "core/files/safe_write.h"
#include "core/files/tally_records.h"
#include "core/platform/dialogs.h"
#include "core/platform/serial_port.h"
#include "core/platform/terminal.h"
#include "core/routing/route_string.h"

#include <QFileInfo>
#include <QPointer>

namespace {

const QString LoadStoppedTitle = QStringLiteral("Load Stopped");

// A full load whose "Init" was answered and whose enabling of the units stopped.
QString UnitsNotEnabledText(const QString &file, const WorkRun &units)
{
    const QString why = units.stop == WorkStop::Unanswered ? QStringLiteral("the tally system did not answer")
                        : units.stop == WorkStop::LineLost
                            ? QStringLiteral("the line to the tally system was lost")
                        : units.stop == WorkStop::Cancelled ? QStringLiteral("it was cancelled")
                                                            : QStringLiteral("the program is ending");
    // The two-argument arg() fills %1 and %2 in one pass, which leaves %3 for the number: with
    // units.done at 2 the text ends its sentence with "(2 unit(s) enabled)".
    return QStringLiteral(
               "Loading %1 stopped before its first record: the tally system's routes were cleared, "
               "and while its units were enabled again %2 (%3 unit(s) enabled).\nNo record was "
               "loaded.")
        .arg(file, why)
        .arg(units.done);
}

// Online a full load clears the whole system first: the operator confirms it, Cancel
// being the default.
MessageBoxRequest ReplaceAllRoutesQuestion(const QString &file, qsizetype routes)
{
    // Only a count of exactly 1 takes the singular; an empty file reads "0 routes".
    const QString count = routes == 1 ? QStringLiteral("1 route") : QStringLiteral("%1 routes").arg(routes);
    return {QStringLiteral("%1 holds %2.\nLoading it replaces every route of the tally system: all of its "
                           "routes are cleared first. Cancel leaves the system as it is.")
                .arg(file, count),
            QStringLiteral("Load Tally Matrix"), MsgButtons::OkCancel, MsgAnswer::Cancel, MsgIcon::None};
}

} // namespace

// Only reads the file and reports a failed reading; the busy check, the operator's confirmation
// and the sending belong to loadRecords, which also takes records that are already in memory.
LoadOutcome TallySession::load(const QString &path, LoadMode mode, const std::function<bool()> &pump)
{
    // The whole file is read before anything is changed, so that a file that cannot be
    // read leaves the device and the table as they were.
    const TallyFileContents file = ReadTallyFile(path);
    if (!file.error.isEmpty()) {
        showFileMessage(
            QStringLiteral("File Error"),
            QStringLiteral(
                "The tally matrix file %1 cannot be loaded: %2.\nNothing was sent and no route was changed.")
                .arg(path, file.error));
        LoadOutcome outcome;
        outcome.end = LoadOutcome::End::NotRead;
        outcome.file = path;
        outcome.mode = mode;
        outcome.reason = file.error;
        return outcome;
    }
    return loadRecords(path, file.records, mode, pump);
}

// Loads records in three stages: the refusals, which leave everything as it was; the clearing that
// a full load needs; and the records themselves. From beginLoad on, every way out goes through
// endLoad, except when the session itself is gone, because m_loading would otherwise stay set.
LoadOutcome TallySession::loadRecords(const QString &file, const QStringList &records, LoadMode mode,
                                      const std::function<bool()> &pump)
{
    // Busy is the starting value, so the early return below needs no assignment; each later exit
    // sets its own end.
    LoadOutcome outcome;
    outcome.end = LoadOutcome::End::Busy;
    outcome.file = file;
    outcome.mode = mode;
    outcome.recordsInFile = records.size();
    // A load started from an event pumped by a reading or a load would interleave with it.
    if (isBusy()) {
        return outcome;
    }
    // Taken once, so that the whole load follows one course: loadGoesOn compares the current state
    // with this value and stops the load when they differ.
    const bool online = m_state.online;
    if (online && mode == LoadMode::Full &&
        m_seams.dialogs->messageBox(ReplaceAllRoutesQuestion(file, records.size())) != MsgAnswer::Ok) {
        outcome.end = LoadOutcome::End::Declined;
        return outcome;
    }
    // The enabled units are kept from index 1 to count, while the list handed to the plan starts
    // at 0.
    QList<int16_t> units;
    for (int k = 1; k <= m_enabledUnits.count; ++k) {
        units.append(m_enabledUnits.list.value(k));
    }
    const LoadPlan plan = PlanLoad(records, mode, units);
    beginLoad();
    const QPointer<TallySession> alive(this);

    if (plan.full()) {
        if (online) {
            // init() clears the table's routes only when the device answered, so after a failure
            // here the table still matches what the list shows.
            if (!init()) {
                outcome.end = LoadOutcome::End::InitUnanswered;
                endLoad(outcome);
                tellWorkStopped(
                    LoadStoppedTitle,
                    QStringLiteral("Loading %1 stopped before its first record: the tally system did "
                                   "not answer when it was asked to clear its routes.\nNo record was "
                                   "loaded; the list still shows the routes it showed before.")
                        .arg(file));
                return outcome;
            }
            // The check runs the pump between units, so the session may be gone when enableUnits
            // returns; outcome is a local and can still be returned then, but no member may be
            // touched.
            outcome.units = enableUnits([this, &pump, online] { return loadGoesOn(pump, online); });
            if (!alive) {
                return outcome;
            }
            if (outcome.units.stop != WorkStop::None) {
                outcome.end = LoadOutcome::End::UnitsStopped;
                // endLoad comes before the message: the controls are back and the load is over by
                // the time a box waits for the operator.
                endLoad(outcome);
                tellWorkStopped(LoadStoppedTitle, UnitsNotEnabledText(file, outcome.units));
                return outcome;
            }
        } else {
            // With no device to clear, the table is emptied directly. Marking it changed here, and
            // not only for each record, makes a full load of an empty file count as a change too.
            m_table.clearRoutes();
            m_table.markChanged(online);
        }
    }

    outcome.records = sendPlannedRecords(plan, pump, online);
    if (!alive) {
        return outcome;
    }
    // A stop outranks a short plan. If the file holds 12 records and the plan keeps 10, taking all
    // 10 gives Incomplete, while a stop after 4 gives Stopped.
    outcome.end = outcome.records.stop != WorkStop::None        ? LoadOutcome::End::Stopped
                  : outcome.recordsInFile > plan.records.size() ? LoadOutcome::End::Incomplete
                                                                : LoadOutcome::End::Done;
    endLoad(outcome);
    // Without these the operator could not tell a partly loaded table from a whole one.
    if (outcome.end == LoadOutcome::End::Stopped) {
        // done counts the records taken, so as an index from 0 it points at the one where the load
        // stopped: with done at 3, records.at(3) is the fourth record. A stop is only set while a
        // planned record is at hand, so the index stays inside the list.
        tellWorkStopped(LoadStoppedTitle, LoadStoppedText(file, outcome.records, outcome.recordsInFile,
                                                          records.at(outcome.records.done)));
    } else if (outcome.end == LoadOutcome::End::Incomplete) {
        showFileMessage(
            QStringLiteral("Load Incomplete"),
            QStringLiteral("%1 holds %2 records; only the first %3 were loaded.")
                .arg(file, QString::number(outcome.recordsInFile), QString::number(plan.records.size())));
    }
    return outcome;
}

// Sends just the outputs that differ, without init() or the enabling of units, so the other routes
// stay. Records and differences keep the same order, and the code after the sending relies on it
// to find a difference by its record's index.
LoadOutcome TallySession::loadDifferences(const QString &file, const QList<RouteDifference> &differences,
                                          const std::function<bool()> &pump)
{
    LoadOutcome outcome;
    outcome.end = LoadOutcome::End::Busy;
    outcome.file = file;
    outcome.differences = true;
    outcome.recordsInFile = differences.size();
    if (isBusy()) {
        return outcome;
    }
    QStringList records;
    for (const RouteDifference &d : differences) {
        // An output for which the file has no route still needs a record of its own, or the route
        // it has now would remain; it gets one with input unit 0 and channel 0.
        records.append(d.fileRoute.isEmpty() ? ComposeSingleRoute(d.outUnit, d.outChannel, 0, 0)
                                             : d.fileRoute);
    }
    const LoadPlan plan = PlanLoad(records, LoadMode::Partial, {});
    beginLoad();
    const QPointer<TallySession> alive(this);
    outcome.records = sendPlannedRecords(plan, pump, m_state.online);
    if (!alive) {
        return outcome;
    }
    // sendPlannedRecords stored the composed record as the row's text. For outputs without a route
    // in the file that text is emptied again, but only for records that were taken: with done at 2
    // of 5, just the differences at 0 and 1 are looked at.
    for (int i = 0; i < outcome.records.done; ++i) {
        if (differences.at(i).fileRoute.isEmpty()) {
            m_table.localMaps.set(differences.at(i).output, QString());
        }
    }
    outcome.end = outcome.records.stop != WorkStop::None ? LoadOutcome::End::Stopped : LoadOutcome::End::Done;
    endLoad(outcome);
    if (outcome.end == LoadOutcome::End::Stopped) {
        // The first difference not taken is the one at index done, as in loadRecords. Its unit and
        // channel stand in when the output has no name.
        const RouteDifference &stopped = differences.at(outcome.records.done);
        const QString where =
            stopped.name.isEmpty()
                ? QStringLiteral("unit %1, channel %2").arg(stopped.outUnit).arg(stopped.outChannel)
                : stopped.name;
        tellWorkStopped(LoadStoppedTitle,
                        DifferencesStoppedText(file, outcome.records, where, records.size()));
    }
    return outcome;
}

// Sets the state that loadGoesOn reads. The cause starts as Cancelled, so a cleared keepReading
// counts as a cancel unless the cause has become ProgramEnding by then. The signal goes out last,
// when all of this is in place.
void TallySession::beginLoad()
{
    m_loading = true;
    m_loadEnding = false;
    m_stopCause = TableReadOutcome::Cause::Cancelled;
    m_state.keepReading = true;
    emit busyChanged(true);
}

// Decides whether the next unit or record may go out. The pump runs first, so that the checks
// after it see what its events did; an empty pump is skipped. Ending is also the answer when the
// session was destroyed, so callers have to test their own QPointer before they touch a member.
WorkStop TallySession::loadGoesOn(const std::function<bool()> &pump, bool onlineAtStart)
{
    const QPointer<TallySession> alive(this);
    if (pump && !pump()) {
        // The pump can report the end and have destroyed the session as well, so the member is
        // written only while the object exists.
        if (alive) {
            m_loadEnding = true;
        }
        return WorkStop::Ending;
    }
    if (!alive) {
        return WorkStop::Ending;
    }
    // m_loadEnding sends the later message to the terminal instead of a box. It is set for the
    // program's end, but not for the change of online state below, where the operator can still
    // read a box.
    if (!m_state.keepReading && m_stopCause == TableReadOutcome::Cause::ProgramEnding) {
        m_loadEnding = true;
        return WorkStop::Ending;
    }
    // Taken offline meanwhile: what is left would not reach the device.
    if (m_state.online != onlineAtStart) {
        return WorkStop::Ending;
    }
    return m_state.keepReading ? WorkStop::None : WorkStop::Cancelled;
}

// Takes the planned records one by one: commands to the device first when online, then the table,
// so that a route is stored only once its commands were taken. run.done grows after a record is
// complete and therefore names the record that failed when the loop breaks. Needs beginLoad before
// it, because loadGoesOn stops at once without keepReading.
WorkRun TallySession::sendPlannedRecords(const LoadPlan &plan, const std::function<bool()> &pump,
                                         bool onlineAtStart)
{
    WorkRun run;
    const QPointer<TallySession> alive(this);
    emit loadRecordsStarted(int(plan.records.size()));
    for (const PlannedRecord &planned : plan.records) {
        run.stop = loadGoesOn(pump, onlineAtStart);
        if (!alive || run.stop != WorkStop::None) {
            break;
        }
        const RouteFields &route = planned.route;
        m_table.rawMaps.set(run.done, planned.record);
        // Stays true offline, where no command is sent and each record goes straight into the
        // table.
        bool taken = true;
        if (onlineAtStart) {
            // A route command that draws no answer at all leaves the device's table unknown:
            // the load stops there as for a refused route, rather than store routes the
            // device never heard and wait for each record of a device that is gone.
            for (const QStringList &command : planned.commands) {
                // A record may need several commands; the first that fails ends it, and the rest
                // of that record is not sent.
                emit loadRouteSending();
                taken = sendRouteLines(route.outUnit, route.outChannel, command);
                if (!taken) {
                    break;
                }
            }
        }
        const int16_t row = m_table.outputRow(route.outUnit, route.outChannel);
        if (!taken) {
            // The device may hold the record or its route before: the row shows "?".
            if (m_table.certainties.value(row) == RouteCertainty::Unconfirmed) {
                m_table.localMaps.set(row, QString());
            }
            run.stop = failedCommandStop();
            break;
        }
        m_table.localMaps.set(row, planned.record);
        m_table.markChanged(onlineAtStart);
        // outMaps holds the input's row number as text, so an input in row 12 is stored as "12".
        m_table.outMaps.set(row, QString::number(m_table.inputRow(route.inUnit, route.inChannel)));
        ++run.done;
        emit recordLoaded(run.done);
    }
    return run;
}

// Reads the link's latest exchange, so it must be asked before anything else is sent. A line that
// went out counts as Unanswered, one that could not be sent as LineLost.
WorkStop TallySession::failedCommandStop() const
{
    return m_link->last().sent ? WorkStop::Unanswered : WorkStop::LineLost;
}

void TallySession::endLoad(const LoadOutcome &outcome)
{
    m_state.keepReading = false;
    // Still busy for what the faces run now: nothing they pump starts other line work. The
    // list is redrawn before the controls come back.
    emit loadEnded(outcome);
    emit busyChanged(false);
    m_loading = false;
}

// Called after endLoad: m_loadEnding keeps its value until the next beginLoad resets it.
void TallySession::tellWorkStopped(const QString &title, const QString &text)
{
    // The program is ending: no box would be seen, so the stop goes on the terminal.
    if (m_loadEnding) {
        ReportOnTerminal(text);
        return;
    }
    m_seams.dialogs->messageBox({text, title, MsgButtons::Ok, MsgAnswer::Ok, MsgIcon::Information});
}

void TallySession::showFileMessage(const QString &title, const QString &text)
{
    m_seams.dialogs->messageBox({text, title, MsgButtons::Ok, MsgAnswer::Ok, MsgIcon::Information});
}

// Asks and checks everything before the file is touched, and writes it in one call at the end.
// Online the device's table is read first; offline the table in memory is written. markSaved is
// reached only after a successful write, so a failed save leaves the table's change mark as it
// was.
SaveOutcome TallySession::save(const QString &path, const std::function<bool()> &pump)
{
    SaveOutcome outcome;
    if (isBusy()) {
        outcome.end = SaveOutcome::End::Busy;
        return outcome;
    }
    // Serves both the refusal before the write and a failed write.
    const auto notSaved = [this, &path](const QString &reason) {
        showFileMessage(QStringLiteral("File Error"),
                        QStringLiteral("The tally matrix was not saved to %1: %2.\nNo file was changed.")
                            .arg(path, reason));
    };
    // Refused before the overwrite question and before the table is read for it.
    outcome.reason = FileWriteRefusal(path);
    if (!outcome.reason.isEmpty()) {
        outcome.end = SaveOutcome::End::Refused;
        notSaved(outcome.reason);
        return outcome;
    }
    if (!mayOverwrite(path)) {
        outcome.end = SaveOutcome::End::Declined;
        return outcome;
    }
    // Kept from before the reading, because the pump may change the state meanwhile, and the check
    // after the write has to know where the records came from.
    const bool online = m_state.online;
    QStringList records;
    if (online) {
        // Part of the table written over a file would pass for the whole of it.
        const QPointer<TallySession> alive(this);
        outcome.read = readTable(pump);
        if (!alive) {
            return outcome;
        }
        if (!outcome.read.complete()) {
            outcome.end = SaveOutcome::End::ReadStopped;
            showFileMessage(QStringLiteral("Save Stopped"), SaveStoppedText(outcome.read, path));
            return outcome;
        }
        // These are the texts stored by the reading that has just completed, while the offline
        // branch builds its records from the table.
        records = readRecords();
    } else {
        // Offline the missing routes cannot be read, so the operator decides; No is the default
        // and leaves the file alone.
        if (const int unknown = m_table.unknownRouteCount(); unknown > 0) {
            const MessageBoxRequest question{IncompleteSaveQuestion(unknown, path),
                                             QStringLiteral("Table Incomplete"), MsgButtons::YesNo,
                                             MsgAnswer::No, MsgIcon::None};
            if (m_seams.dialogs->messageBox(question) != MsgAnswer::Yes) {
                outcome.end = SaveOutcome::End::UnknownRoutesDeclined;
                return outcome;
            }
        }
        records = m_table.offlineRecords();
    }
    outcome.reason = WriteTallyFile(path, records);
    if (!outcome.reason.isEmpty()) {
        outcome.end = SaveOutcome::End::NotWritten;
        notSaved(outcome.reason);
        return outcome;
    }
    outcome.records = records.size();
    // The file holds the table now, or the device does after its reading.
    m_table.markSaved();
    outcome.longerThanFile = online && tableLongerThanFile();
    if (outcome.longerThanFile) {
        showFileMessage(
            QStringLiteral("File Incomplete"),
            QStringLiteral("The device holds more than 999 table entries; only the first 999 were "
                           "saved to %1.")
                .arg(path));
    }
    return outcome;
}

bool TallySession::mayOverwrite(const QString &path)
{
    // Anything that is not an existing file passes without a question.
    if (!QFileInfo(path).isFile()) {
        return true;
    }
    const MessageBoxRequest question{QStringLiteral("Do you want to Ovewrwrite existing file"),
                                     QStringLiteral("File Already Exists"), MsgButtons::YesNo, MsgAnswer::Yes,
                                     MsgIcon::None};
    return m_seams.dialogs->messageBox(question) == MsgAnswer::Yes;
}

// The texts lie at 1 to mapStrings: with mapStrings at 3, the rows 1, 2 and 3 become the list's
// entries 0, 1 and 2.
QStringList TallySession::readRecords() const
{
    QStringList records;
    for (int k = 1; k <= m_table.mapStrings; ++k) {
        records.append(m_table.rawMaps.value(k));
    }
    return records;
}

// Unlike the reading done for a save, this one runs compress() first. When the session is busy
// neither is started, and the count returned is 0.
TableReadOutcome TallySession::readWholeTable(const std::function<bool()> &pump)
{
    if (isBusy()) {
        return {TableReadOutcome::Cause::AlreadyReading, 0};
    }
    compress();
    return readTable(pump);
}

// Compares the table as it is held now, without asking the device. Rows whose route is not Known
// are passed along by number, so that the comparison can tell them from rows that are really
// empty.
QList<RouteDifference> TallySession::compareWith(const QStringList &fileRecords) const
{
    QList<int> unknown;
    for (int k = 1; k <= m_table.outputCount; ++k) {
        if (m_table.certainties.value(k) != RouteCertainty::Known) {
            unknown.append(k);
        }
    }
    return CompareTables(m_table.records(), fileRecords, m_table.layout(), unknown);
}
