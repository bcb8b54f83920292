#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// One vorn6-sim on its own pseudo-terminal, started for a test and stopped with it; its log
// and dump are kept in memory (/dev/shm where there is one).
// Every line the simulator received is read back from its log, escaped as it writes
// them (CR as \r, LF as \n, TAB as \t, a backslash as \\, other control bytes as \xNN),
// terminator included: "Map 3 4 1 2\r\n".
class SimProcess
{
public:
    // extraArgs: further options of vorn6-sim (--table, --baud, fault modes ...).
    explicit SimProcess(const QStringList &extraArgs = {});
    ~SimProcess();
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    [[nodiscard]] bool isRunning() const;
    // The pty slave path, or the --link path when one was given.
    [[nodiscard]] QString devicePath() const { return m_devicePath; }

    // After a hang-up with --return-after: waits for the path of the simulator's new pty
    // ("" when none comes in time).
    [[nodiscard]] QString waitForNewDevice(int msecs = 5000);

    [[nodiscard]] QStringList receivedLines() const;
    // The lines received since the last mark; mark() forgets what came before.
    [[nodiscard]] QStringList linesSinceMark() const;
    void mark();
    // Seconds since the simulator started, one per received line.
    [[nodiscard]] QList<double> receivedTimes() const;

    // The model as the simulator holds it after its last command: table entries in order
    // ("entry" lines), lit outputs ("lit u c"), outputs whose route is switched off
    // ("disabled u c"), enabled units ("enabled u"), byte counts ("bytes_in n", "bytes_out n"),
    // the lines taken ("lines n") and the answers not yet sent ("queued n").
    [[nodiscard]] QStringList dump() const;
    // Waits until every line logged so far has been answered to the end (its answer written
    // to the line, or dropped by a fault); false when that takes longer than msecs.
    [[nodiscard]] bool waitForAnswersSent(int msecs = 5000) const;
    [[nodiscard]] QStringList tableEntries() const;

    // Ends the simulator at once, as a pulled cable would (the pty and its link go away).
    void kill();
    // Makes the simulator read its --table file again (SIGHUP), as if its routes were changed
    // at the device itself.
    void reloadTable();

private:
    [[nodiscard]] QList<QPair<double, QString>> logEntries() const;

    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_devicePath;
    int m_heldPty = -1;
    QString m_logPath;
    QString m_dumpPath;
    qsizetype m_mark = 0;
};
