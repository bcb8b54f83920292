/*
 * Support for the bench programs: it makes their test data, starts the simulator and the serve
 * program as children, and reads times, CPU use and memory. The configuration keys and the table
 * routes share one numbering of rows into units and channels, so they describe the same outputs
 * and inputs. The simulator must have given its device path before a window or client can be
 * pointed at it, and its destructor ends the process. Results go to stdout as tab-separated FIGURE
 * lines; remarks go to stderr, so they don't mix with the figures.
 */
#include "support/bench_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <sys/resource.h>

namespace Bench {

// The steady clock has no fixed epoch and doesn't jump when the system time is set, so only
// differences between two calls mean anything.
double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// User plus system time of the whole process, across its threads; child processes such as the
// simulator are not in it.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &tv) { return double(tv.tv_sec) + double(tv.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Takes the list by value, so sorting leaves the caller's order alone. An even count averages the
// middle two: 4, 1, 3, 2 gives 2.5.
double median(QList<double> values)
{
    if (values.isEmpty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const qsizetype mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

// An absent option gives the fallback silently. One that is present but zero, negative, not a
// number or last on the line gives a note and -1, which callers must test for.
qint64 countOption(const QStringList &arguments, const QString &option, qint64 fallback)
{
    const qsizetype at = arguments.indexOf(option);
    if (at < 0) {
        return fallback;
    }
    bool ok = false;
    const qint64 value = arguments.value(at + 1).toLongLong(&ok);
    if (ok && value > 0) {
        return value;
    }
    note(option + QStringLiteral(" needs a whole number above 0"));
    return -1;
}

int repeatCount(const QStringList &arguments, int fallback)
{
    // The -1 for a bad value ends in the fallback here, as does a number too large for int, so a
    // run goes on with its default.
    const qint64 value = countOption(arguments, QStringLiteral("--repeat"), fallback);
    return value > 0 && value <= std::numeric_limits<int>::max() ? int(value) : fallback;
}

namespace {
constexpr int ChannelsPerUnit = 32;

// Rows count from 1, with 32 channels to a unit: row 32 is unit 1 channel 32, row 33 is unit 2
// channel 1, and row 999 is unit 32 channel 7.
int unitOf(int row)
{
    return (row - 1) / ChannelsPerUnit + 1;
}

int channelOf(int row)
{
    return (row - 1) % ChannelsPerUnit + 1;
}
} // namespace

// The keys carry no section header; whoever writes them to a file puts "[VornSix]" first.
QStringList configKeys(int outputs, int inputs)
{
    QStringList keys{QStringLiteral("System=Bench %1x%2").arg(outputs).arg(inputs),
                     QStringLiteral("CommPort=1"), QStringLiteral("EnabledUnits=1,2,3,4,5,6,7,8")};
    for (int k = 1; k <= outputs; ++k) {
        // One arg(k) fills both places of %1, the key's number and the name.
        keys += QStringLiteral("Output %1=Out %1,%2,%3").arg(k).arg(unitOf(k)).arg(channelOf(k));
    }
    for (int k = 1; k <= inputs; ++k) {
        keys += QStringLiteral("Input %1=In %1,%2,%3").arg(k).arg(unitOf(k)).arg(channelOf(k));
    }
    return keys;
}

QStringList tableRoutes(int outputs, int inputs)
{
    QStringList routes;
    for (int i = 0; i < outputs; ++i) {
        // 7 and 999 have no common factor: every output once, not in list order.
        const int out = (i * 7) % outputs + 1;
        // Every tenth route has a mode, alternating 1 and 2 (i = 0 gives 1, i = 10 gives 2), and a
        // second input; the others have zeros in those fields.
        const int in = (i * 13) % inputs + 1;
        const int second = (i * 17 + 5) % inputs + 1;
        const int mode = i % 10 == 0 ? 1 + (i / 10) % 2 : 0;
        routes += QStringLiteral("[%1][%2][%3][%4][1][%5][%6][%7]")
                      .arg(unitOf(out))
                      .arg(channelOf(out))
                      .arg(unitOf(in))
                      .arg(channelOf(in))
                      .arg(mode ? unitOf(second) : 0)
                      .arg(mode ? channelOf(second) : 0)
                      .arg(mode);
    }
    return routes;
}

bool writeCrLfFile(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toLatin1() + "\r\n";
    }
    return file.write(bytes) == bytes.size();
}

// Returns an empty path when the file can't be written. The file lasts only as long as the
// caller's directory object.
QString writeFullTable(const QTemporaryDir &dir)
{
    const QString path = QDir(dir.path()).filePath(QStringLiteral("table.vn6"));
    return writeCrLfFile(path, tableRoutes(FullCount, FullCount)) ? path : QString();
}

qint64 selfStatusValue(const QByteArray &key)
{
    return statusValue(-1, key);
}

// A negative pid means this process. The key needs its colon: "VmRSS:" leaves "1234 kB" after
// trimming, and the first word is the number. Gives -1 when the file can't be opened or has no
// such key.
qint64 statusValue(qint64 pid, const QByteArray &key)
{
    QFile file(pid < 0 ? QStringLiteral("/proc/self/status") : QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

// Port 0 lets the system choose. The probe closes on return, so nothing holds the port for the
// caller afterwards; 0 means failure.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Must run before QApplication is constructed, which is when Qt picks its platform plugin. A value
// already set wins.
void useOffscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

void printFigure(const QString &figure, double value, const QString &baselineName, double baseline,
                 const QString &unit, double maxRatio)
{
    std::printf("FIGURE\t%s\t%.6g\t%s\t%.6g\t%s\t%.6g\n", qPrintable(figure), value, qPrintable(baselineName),
                baseline, qPrintable(unit), maxRatio);
    // A piped stdout is block-buffered; flushing brings each figure out at once in long runs.
    std::fflush(stdout);
}

void note(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Blocks until the device path arrives. A failure only leaves a note and an empty path, so callers
// check isRunning() before using the object.
Simulator::Simulator(const QStringList &args, bool withDump)
{
    QStringList all = args;
    if (withDump) {
        m_dumpPath = m_dir.filePath(QStringLiteral("sim.dump"));
        all += {QStringLiteral("--dump"), m_dumpPath};
    }
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(VORN6_SIM_PATH), all);
    if (!m_process.waitForStarted(5000)) {
        note(QStringLiteral("vorn6-sim did not start"));
        return;
    }
    // The simulator prints the device path once its pty is ready.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(5000)) {
    }
    m_devicePath = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    if (m_devicePath.isEmpty()) {
        note(QStringLiteral("vorn6-sim printed no device path"));
    }
}

Simulator::~Simulator()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

bool Simulator::isRunning() const
{
    return m_process.state() == QProcess::Running && !m_devicePath.isEmpty();
}

// Sum of both directions since the simulator started, so callers subtract two readings. Without a
// dump it is -1.
qint64 Simulator::bytesCrossed() const
{
    if (m_dumpPath.isEmpty()) {
        return -1;
    }
    const auto read = [this]() -> qint64 {
        QFile file(m_dumpPath);
        if (!file.open(QIODevice::ReadOnly)) {
            return -1;
        }
        qint64 total = 0;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith("bytes_in ") || line.startsWith("bytes_out ")) {
                total += line.mid(line.indexOf(' ') + 1).toLongLong();
            }
        }
        return total;
    };
    // The simulator rewrites the dump after the last byte of an answer has gone out.
    qint64 last = read();
    // Three equal readings in a row, 20 ms apart, count as settled: 100, 120, 120, 120, 120
    // returns 120 after 80 ms. Any change starts the count again, so call it when the line is
    // quiet.
    for (int settled = 0; settled < 3;) {
        QThread::msleep(20);
        const qint64 next = read();
        settled = next == last ? settled + 1 : 0;
        last = next;
    }
    return last;
}

// Starts the program without waiting for it; waitServing() does that.
ServeProcess::ServeProcess(const QString &program, const QString &device, const QStringList &options)
{
    const QString config = m_dir.filePath(QStringLiteral("Vorn6.ini"));
    writeCrLfFile(config, QStringList{QStringLiteral("[VornSix]"), QStringLiteral("CommDevice=") + device} +
                              configKeys(FullCount, FullCount));
    const QString runtime = m_dir.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Built from empty, not from the system environment, so the child gets none of the user's
    // settings and keeps to the temporary directory.
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("HOME"), m_dir.path());
    m_process.setProcessEnvironment(env);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("serve.log")));
    m_process.start(program,
                    QStringList{QStringLiteral("serve"), QStringLiteral("--config"), config} + options);
}

ServeProcess::~ServeProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

bool ServeProcess::waitServing(int msecs)
{
    const double deadline = now() + msecs / 1000.0;
    while (now() < deadline && m_process.state() != QProcess::NotRunning) {
        // The child's stderr goes to the log file, which is read afresh every 100 ms until this
        // text turns up.
        if (log().contains("serve: serving")) {
            return true;
        }
        QThread::msleep(100);
    }
    note(QStringLiteral("vorn6 serve is not serving; its log:\n") + QString::fromUtf8(log()));
    return false;
}

qint64 ServeProcess::descriptorCount() const
{
    // Descriptors of sockets and pipes are links to targets that don't exist as paths; QDir lists
    // such links only with the System filter.
    return QDir(QStringLiteral("/proc/%1/fd").arg(pid()))
        .entryList(QDir::NoDotAndDotDot | QDir::System)
        .size();
}

QByteArray ServeProcess::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("serve.log")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace Bench
