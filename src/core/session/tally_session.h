#pragma once

#include "core/common/fixed_table.h"
#include "core/common/work_stop.h"
#include "core/files/system_config.h"
#include "core/link/device_link.h"
#include "core/routing/routing_table.h"
#include "core/routing/table_compare.h"
#include "core/routing/table_read_outcome.h"
#include "core/session/load_outcome.h"
#include "core/session/save_outcome.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class Clock;
class Dialogs;
class SerialPort;

// What a session is given to reach the world and how long it waits on the device.
struct SessionSeams
{
    SerialPort *port = nullptr;
    Dialogs *dialogs = nullptr;
    Clock *clock = nullptr;
    // One exchange ends at the first "." or this long after its command went out.
    int answerTimeoutMs = 2000;
    // The pause before the first entry of a whole-table reading.
    int tableSettleMs = 400;
};

// The second input of an AND/OR route, by the number the device and the file give it.
enum class BoolMode
{
    And = 1,
    Or = 2,
};

// A route command's end: taken (offline always; online when the device answered whole) and
// the route string it is for ("" for no route).
struct RouteOutcome
{
    bool taken = false;
    QString route;
};

enum class ReadingState
{
    Idle,
    Reading,
    // Asked to stop: it ends after the entry it is on.
    Stopping,
};

// The tally session: the line, the program's copy of the table, online or offline, the main
// CPU's identity and the reading state, with the operations on them. Every face drives it: the
// window, the command-line jobs and the server. Questions to the operator go through Dialogs;
// what changed is told through signals. One thread: an exchange blocks its caller, and only the
// whole-table reading lets events run, through the pump its caller gives.
class TallySession final : public QObject
{
    Q_OBJECT

public:
    explicit TallySession(const SessionSeams &seams, QObject *parent = nullptr);
    ~TallySession() override;

    [[nodiscard]] DeviceLink &link() const { return *m_link; }
    [[nodiscard]] RoutingTable &table() { return m_table; }
    [[nodiscard]] const RoutingTable &table() const { return m_table; }

    // The state the faces show, written by the operations. The window's fields of the same
    // meaning name these.
    struct State
    {
        bool online = false;
        // The main CPU's version, "MAINV0" when it gave none, "" before a probe answered.
        QString mainCpuVersion;
        QString systemName;
        uint8_t commPort = 0;
        // Version, program version, system name and port.
        QString infoString;
        // Cleared to stop the reading after its current entry.
        bool keepReading = false;
    };
    [[nodiscard]] State &state() { return m_state; }
    [[nodiscard]] const State &state() const { return m_state; }
    [[nodiscard]] bool isOnline() const { return m_state.online; }
    [[nodiscard]] QString mainCpuVersion() const { return m_state.mainCpuVersion; }
    [[nodiscard]] ReadingState readingState() const;
    // A table reading or a load runs.
    [[nodiscard]] bool isBusy() const { return m_reading || m_loading; }
    // When the whole table was last read to its end; invalid when never.
    [[nodiscard]] QDateTime tableReadTime() const { return m_tableReadAt; }
    // How the last reading ended (while tableReplaced is sent: the one that just ended).
    [[nodiscard]] const TableReadOutcome &lastReading() const { return m_lastReading; }

    // ---- Configuration ----
    // The configuration search and Vorn6.ini read whole (device: the command line's --device,
    // "" when not given); a usable file gives the table its rows, the line its address and
    // the session its system name and port.
    SystemConfigLoad loadConfig(const ConfigSearchInput &search, const QString &device);
    // A configuration read already gives the table its rows, the line its address and the
    // session its system name and port.
    void useConfig(const SystemConfig &config);
    // The file's configuration as the last loadConfig read it.
    [[nodiscard]] const SystemConfig &config() const { return m_config; }

    // ---- Connection ----
    // Opens the line; when it does not open the operator is told why ("Port Conflict") and the
    // session is offline.
    bool openLine();
    // The probe ("", then CR and "VER"); without an answer the operator is asked whether to
    // retry, and "No" goes offline with "Going To Offline Mode". Online, the version is asked.
    bool goOnline();
    void goOffline();
    // "", "", "VER" and, after a version, two more "" that take the rest of its answer.
    void askVersion();
    // The identity line from the version, the system name and the port.
    void makeInfoString();

    // ---- Reading the whole table ----
    // "RawMap" 1, 2 ... into the table until the device's end of the table, entry 999, an
    // entry without its whole answer, going offline or stopReading. pump runs queued events
    // once per entry (may be empty) and returns false when the face is going away: the
    // reading then ends before the next entry. Only a complete reading replaces the table as the
    // device's; otherwise the outputs it did not reach are marked as not read. Callers send
    // "Comp" first, so that a gap cannot end the reading early.
    TableReadOutcome readTable(const std::function<bool()> &pump);
    // The reading stops after its current entry; why is what its outcome names (the
    // operator's Cancel, or the program ending).
    void stopReading(TableReadOutcome::Cause why = TableReadOutcome::Cause::Cancelled);
    // "RawMap" n: the entry's answer line, kept in rawMaps; "" when none came.
    QString readEntry(int16_t entry);
    // "Comp": the device closes the gaps that cleared routes left.
    void compress();
    // After a reading that ended at entry 999, as many as a tally matrix file holds: whether
    // "RawMap 1000" finds another entry, which a file would lack.
    [[nodiscard]] bool tableLongerThanFile();

    // ---- Route commands by address ----
    // "Map" (for an input unit of 0 or less "Res" and "ClrMap"), "AND"/"OR" after a "Map".
    // Offline nothing is sent and the route is taken; online it is taken when the device
    // answered whole, and the output's certainty follows. Refused (nothing sent) while the
    // table is read, as its later entries would overwrite the route.
    RouteOutcome mapAddress(int16_t outUnit, int16_t outChannel, int16_t inUnit, int16_t inChannel);
    RouteOutcome mapBoolAddress(int16_t outUnit, int16_t outChannel, int16_t inUnit, int16_t inChannel,
                                int16_t boolInUnit, int16_t boolInChannel, int boolMode);
    // "Res" and "ClrMap" for the output; true when "ClrMap" drew an answer.
    void resetOutput(int16_t outUnit, int16_t outChannel);
    bool clearOutput(int16_t outUnit, int16_t outChannel);

    // ---- Route commands by row, stored in the table ----
    // Output row k from input row n (0: "Unassigned", no route); the route taken is stored, a
    // route the device left unconfirmed leaves the row without one, shown as not known.
    RouteOutcome setRoute(int outputRow, int inputRow);
    // The first input's "Map", then, when it was taken, the AND or OR with the second.
    RouteOutcome setBoolRoute(int outputRow, int firstInputRow, int secondInputRow, BoolMode mode);
    RouteOutcome clearRoute(int outputRow) { return setRoute(outputRow, 0); }
    // "GetMap" for output row k: the route the device answers is stored as known; false, the
    // row as it was, when no whole answer about that output came.
    bool readRoute(int outputRow);

    // ---- Output test and latch, and the units (tally_session_units.cpp) ----
    // The output test of row k began: its route as the device answered "GetMap" ("" when none).
    struct TestStart
    {
        bool started = false;
        QString routeLine;
    };
    // Online only, for a configured output that is not under test already: it is marked under
    // test, its route read ("GetMap"), switched off ("mapdisab") and the output lit ("Set").
    TestStart testOn(int outputRow);
    // Online only, for an output under test: "Res" and "MapEnab". True when the device answered
    // both whole; otherwise the output stays under test and ends after the next whole answer.
    bool testOff(int outputRow);
    [[nodiscard]] bool isUnderTest(int outputRow) const { return m_testStates.value(outputRow); }
    // Per output row: under test. The window's TestStates names it.
    [[nodiscard]] FixedTable<bool> &testStates() { return m_testStates; }
    // Before going offline or the end: every test ends, up to the first end the device does not
    // confirm. The outputs not ended, as the operator knows them (name and address).
    QStringList endAllTests();
    // The outputs whose tests did not end as the session last went offline; forgotten once taken.
    [[nodiscard]] QStringList takeTestsUnendedOffline() { return std::exchange(m_testsUnendedOffline, {}); }
    // Every output no longer under test, nothing sent (the device forgets its tests itself).
    void clearAllTests();

    // An answer of a unit: whether anything came, and what.
    struct UnitAnswer
    {
        bool answered = false;
        QString text;
    };
    // "BITS n": the unit's status bits, bit 1 first (a full set is 32); kept as unitBits().
    UnitAnswer readUnitBits(int16_t unit);
    // "GSTAT n": the unit's status line.
    UnitAnswer readUnitStatus(int16_t unit);
    struct UnitPoll
    {
        UnitAnswer bits;
        UnitAnswer status;
    };
    // One poll of the unit status: its bits, then its status.
    UnitPoll pollUnit(int16_t unit);
    // The bits the last "BITS" answer gave.
    [[nodiscard]] const QString &unitBits() const { return m_unitBits; }

    // The units "Uenable" enables after "Init", 1..count, from Vorn6.ini's EnabledUnits.
    struct EnabledUnits
    {
        FixedTable<int16_t, 51> list;
        int16_t count = 0;
    };
    [[nodiscard]] EnabledUnits &enabledUnits() { return m_enabledUnits; }

    // "Init": the device clears its table. Any answer shows it heard, and the table's routes go
    // too; false when nothing answered, the rows keeping what the device last showed.
    bool init();
    // Every test forgotten (the device ends them itself), then "Refresh".
    void refresh();
    // "Uenable n" for each enabled unit in order. Stops when stopCheck (may be empty) names a
    // stop before a unit, and at the first unit that goes unanswered: every further one would
    // wait out its own time-out. The run counts the units enabled.
    WorkRun enableUnits(const std::function<WorkStop()> &stopCheck);
    // "Clear All"'s question; true when the operator confirmed it.
    bool mayClearAll();
    struct ClearAllOutcome
    {
        // False when "Init" drew no answer: nothing else was done.
        bool cleared = false;
        WorkRun units;
    };
    // Every test forgotten; online "Init" and the units enabled again; the table's routes gone,
    // a change not saved when offline.
    ClearAllOutcome clearAll(const std::function<WorkStop()> &stopCheck);

    // ---- Unsaved work and the end on a signal (tally_session_ending.cpp) ----
    // Offline: routes changed (edited, loaded, cleared) since the last save or whole reading.
    [[nodiscard]] bool hasUnsavedWork() const;
    // The unsaved routes into a new recovery file, in the last tally matrix file's folder or
    // else dataDir; where it went, or why not with the routes themselves, on stderr. True
    // when nothing is lost: nothing was unsaved, or a file holds it.
    bool saveForRecovery(const QString &lastTallyFile, const QString &dataDir);
    // A termination signal ends the program with no question: the reading stops after its
    // entry, every test ends (those the device did not confirm named on stderr) and the
    // unsaved routes go into a recovery file. The exit status: 1 when they could not be
    // written, else 0.
    [[nodiscard]] int endOnSignal(const QString &lastTallyFile, const QString &dataDir);

    // ---- Tally matrix files ----
    // The load of a file: it is read whole first, and one that cannot be read is refused with
    // a "File Error" box (nothing sent, no route changed); then loadRecords.
    LoadOutcome load(const QString &path, LoadMode mode, const std::function<bool()> &pump);
    // The load of records from file by one LoadPlan. Online a full load first asks the
    // operator ("Load Tally Matrix", OK or Cancel, Cancel the default), then init() and
    // enableUnits() as Clear All does; each record's route commands follow, up to the first
    // the device does not take, and the records taken go into the table (RawMaps from slot 0,
    // the row's route). Offline a full load empties the table first and nothing is sent.
    // Between two commands pump runs events as in readTable; stopReading stops the load
    // there (the operator's Cancel, or the program's end), as does going offline. After
    // loadEnded and busyChanged(false) the operator is told of a stop ("Load Stopped", on the
    // terminal instead when the program is ending) or of records left out ("Load
    // Incomplete"). Refused (Busy) while a reading or a load runs.
    LoadOutcome loadRecords(const QString &file, const QStringList &records, LoadMode mode,
                            const std::function<bool()> &pump);
    // Load Differences: the file's routes of the differing outputs (all of them configured:
    // output row 1 or more) sent in their order as a partial load sends records, an output
    // the file gives no route as a record of no input ("Res" and "ClrMap"), which leaves the
    // output without one. It stops, and tells of it, as a load does.
    LoadOutcome loadDifferences(const QString &file, const QList<RouteDifference> &differences,
                                const std::function<bool()> &pump);
    [[nodiscard]] bool isLoading() const { return m_loading; }
    // The save of the table to path. A path that cannot be written is refused first ("File
    // Error"); a file there is replaced only when the operator answers Yes to "File Already
    // Exists". Online the table is read again through pump (the caller has sent "Comp", before
    // it asked for the path), and a reading that did not end whole writes nothing ("Save
    // Stopped"); the device's entries are written in its order, and a device that holds more
    // than the file can is told of ("File Incomplete"). Offline the rows' routes are written in
    // output order, after a question ("Table Incomplete", No the default) when some are not
    // known. A file written holds the table: it is no longer unsaved work.
    SaveOutcome save(const QString &path, const std::function<bool()> &pump);
    // True when no regular file is at path, or the operator answers Yes to replace it.
    bool mayOverwrite(const QString &path);
    // The device's entries of the last reading, 1 to its end, as a file holds them.
    [[nodiscard]] QStringList readRecords() const;
    // "Comp", then readTable: the reading of the whole table afresh, so that no gap a cleared
    // route left ends it early.
    TableReadOutcome readWholeTable(const std::function<bool()> &pump);
    // The outputs where the table and a file's records differ, and those whose routes the
    // table does not know (CompareTables).
    [[nodiscard]] QList<RouteDifference> compareWith(const QStringList &fileRecords) const;

signals:
    // A load's records begin to go out: total of them.
    void loadRecordsStarted(int total);
    // The next route command of a load goes out now.
    void loadRouteSending();
    // The load has taken its first done records.
    void recordLoaded(int done);
    // A load ended (whatever its end), before busyChanged(false) and before the operator is
    // told how: the faces redraw.
    void loadEnded(const LoadOutcome &outcome);
    // A table reading started (true) or ends (false: sent while isBusy() still holds, before
    // the outcome is stored in the table).
    void busyChanged(bool busy);
    // The session is about to go offline; its output tests have ended (or are left unended).
    void goingOffline();
    // The session went online or offline; also sent when it was so already.
    void onlineChanged(bool online);
    // A route command by row stored output row k's route, or its "not known".
    void routeStored(int outputRow);
    // A reading ended, complete or not: any row may have changed.
    void tableReplaced();
    // The reading stored entry n.
    void entryRead(int n);
    // An exchange found the line lost, or it dropped while nothing was sent.
    void lineLost();
    // Output row k went under test or its test ended.
    void testChanged(int outputRow);
    // No output is under test any more, and nothing was sent for it.
    void testsCleared();

private:
    RouteOutcome sendRoute(int16_t outUnit, int16_t outChannel, int16_t inUnit, const QString &commandLine,
                           const QString &route);
    void storeRouteOutcome(int outputRow, const RouteOutcome &outcome);
    // Stores an entry read into its output row; returns that row.
    int storeTableEntry(const QString &entry);

    // The lines of one route command for the output, offline none; true when the device took
    // it (offline always). The output's certainty follows.
    bool sendRouteLines(int16_t outUnit, int16_t outChannel, const QStringList &lines);
    // ---- Tally matrix files (private) ----
    void beginLoad();
    // Whether the load goes on after the events between two of its commands, and why not.
    WorkStop loadGoesOn(const std::function<bool()> &pump, bool onlineAtStart);
    WorkRun sendPlannedRecords(const LoadPlan &plan, const std::function<bool()> &pump, bool onlineAtStart);
    // Why the last route command failed: unanswered, or not sent as the line was gone.
    [[nodiscard]] WorkStop failedCommandStop() const;
    // The load's end: loadEnded, then not busy any more.
    void endLoad(const LoadOutcome &outcome);
    // A stop of a long operation: a box, or a line on the terminal when the program is ending.
    void tellWorkStopped(const QString &title, const QString &text);
    void showFileMessage(const QString &title, const QString &text);
    bool m_loading = false;
    // The load stops because the program is ending.
    bool m_loadEnding = false;

    SessionSeams m_seams;
    std::unique_ptr<DeviceLink> m_link;
    RoutingTable m_table;
    SystemConfig m_config;
    State m_state;
    // A reading runs (also when asked to stop, until it has returned).
    bool m_reading = false;
    TableReadOutcome::Cause m_stopCause = TableReadOutcome::Cause::ProgramEnding;
    QDateTime m_tableReadAt;
    TableReadOutcome m_lastReading;

    // ---- Output test and units (private) ----
    // "Res" and "MapEnab" for output row k; true when the device answered both whole.
    bool endTest(int outputRow);
    // After a whole answer: the tests whose end went unanswered are ended now.
    void endUnendedTests();
    FixedTable<bool> m_testStates;
    QList<int> m_unendedTests;
    QStringList m_testsUnendedOffline;
    bool m_endingTests = false;
    QString m_unitBits;
    EnabledUnits m_enabledUnits;
};
