#pragma once

#include "core/files/system_config.h"
#include "core/link/device_link.h"
#include "core/routing/routing_table.h"
#include "core/routing/table_read_outcome.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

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
    [[nodiscard]] bool isBusy() const { return m_reading; }
    // When the whole table was last read to its end; invalid when never.
    [[nodiscard]] QDateTime tableReadTime() const { return m_tableReadAt; }

    // ---- Configuration ----
    // The configuration search and Vorn6.ini read whole (device: the command line's --device,
    // "" when not given); a usable file gives the table its rows, the line its address and
    // the session its system name and port.
    SystemConfigLoad loadConfig(const ConfigSearchInput &search, const QString &device);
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

signals:
    // A table reading started (true) or ends (false: sent while isBusy() still holds, before
    // the outcome is stored in the table).
    void busyChanged(bool busy);
    // The session is about to go offline: what needs the line to end (an output test) ends now.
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

private:
    RouteOutcome sendRoute(int16_t outUnit, int16_t outChannel, int16_t inUnit, const QString &commandLine,
                           const QString &route);
    void storeRouteOutcome(int outputRow, const RouteOutcome &outcome);
    // Stores an entry read into its output row; returns that row.
    int storeTableEntry(const QString &entry);

    SessionSeams m_seams;
    std::unique_ptr<DeviceLink> m_link;
    RoutingTable m_table;
    SystemConfig m_config;
    State m_state;
    // A reading runs (also when asked to stop, until it has returned).
    bool m_reading = false;
    TableReadOutcome::Cause m_stopCause = TableReadOutcome::Cause::ProgramEnding;
    QDateTime m_tableReadAt;
};
