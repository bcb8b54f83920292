#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>

// What every benchmark needs and no product code does: the simulator as a child process,
// the 999-output configuration and table, clocks, medians and the figure lines that
// scripts/bench.sh gathers into its table.
namespace Bench {

// The largest configuration the window's tables hold.
constexpr int FullCount = 999;

// Seconds on the steady clock.
[[nodiscard]] double now();
// User plus system CPU seconds of this process so far.
[[nodiscard]] double processCpuSeconds();
[[nodiscard]] double median(QList<double> values);
// The whole number above 0 after `option` on the command line; fallback without the
// option, -1 (told on stderr) when what follows it is not such a number.
[[nodiscard]] qint64 countOption(const QStringList &arguments, const QString &option, qint64 fallback);
// --repeat N from the command line, or fallback.
[[nodiscard]] int repeatCount(const QStringList &arguments, int fallback);

// The keys of section "VornSix" after CommDevice: a system with `outputs` outputs and
// `inputs` inputs, spread over units of 32 channels.
[[nodiscard]] QStringList configKeys(int outputs, int inputs);
// The route strings of a table with one entry per configured output (of configKeys), in
// a shuffled order, every tenth a boolean route.
[[nodiscard]] QStringList tableRoutes(int outputs, int inputs);
// Writes lines joined by CR LF, each one ended by CR LF; false when the file cannot be written.
bool writeCrLfFile(const QString &path, const QStringList &lines);
// The full table (tableRoutes of FullCount outputs and inputs) as table.vn6 in dir; its
// path, or empty when it cannot be written.
[[nodiscard]] QString writeFullTable(const QTemporaryDir &dir);
// A figure of /proc/self/status in its unit ("VmRSS:" in KiB, "Threads:"), -1 when absent.
[[nodiscard]] qint64 selfStatusValue(const QByteArray &key);
// The same of another process.
[[nodiscard]] qint64 statusValue(qint64 pid, const QByteArray &key);
// A free TCP port of 127.0.0.1 at the time of asking.
[[nodiscard]] quint16 freePort();
// Before the QApplication: the offscreen platform unless QT_QPA_PLATFORM names another.
void useOffscreenByDefault();

// One benchmark figure for the runner's table: the program's value, the baseline measured
// in the same run, and the largest value/baseline ratio that meets the target.
void printFigure(const QString &figure, double value, const QString &baselineName, double baseline,
                 const QString &unit, double maxRatio);
void note(const QString &text);

// One vorn6-sim on its own pty, started for a benchmark and stopped with it.
class Simulator
{
public:
    // withDump: the model file with the byte counts (rewritten after every command, which
    // costs the simulator time: leave it off for unpaced figures).
    explicit Simulator(const QStringList &args, bool withDump = false);
    ~Simulator();
    Simulator(const Simulator &) = delete;
    Simulator &operator=(const Simulator &) = delete;

    [[nodiscard]] bool isRunning() const;
    [[nodiscard]] QString devicePath() const { return m_devicePath; }
    // Bytes the simulator has received and sent so far; -1 without a dump. Waits until
    // the counts have settled, so that the last answer's bytes are in.
    [[nodiscard]] qint64 bytesCrossed() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_devicePath;
    QString m_dumpPath;
};

// "vorn6 serve" as the service runs it: its own process, the full configuration (configKeys of
// FullCount) with `device` as its line, a runtime directory of its own, and its log lines
// (stderr, as the journal would keep them) in a file, so that nothing waits for a reader.
class ServeProcess
{
public:
    ServeProcess(const QString &program, const QString &device, const QStringList &options);
    ~ServeProcess();
    ServeProcess(const ServeProcess &) = delete;
    ServeProcess &operator=(const ServeProcess &) = delete;

    // Waits until the table is read and the server serving; false (its log told) when it
    // ends or the time runs out first.
    [[nodiscard]] bool waitServing(int msecs);
    [[nodiscard]] qint64 pid() const { return m_process.processId(); }
    [[nodiscard]] qint64 descriptorCount() const;
    [[nodiscard]] QByteArray log() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

} // namespace Bench
