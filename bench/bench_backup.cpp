// "vorn6 backup" of a 999-entry table: the real program, run as a timer runs it (its own
// process, no display, nothing drawn).
// Unpaced: its table reading as the simulator saw it, from "RawMap 1" received to the last
// "RawMap" received, beside the same span of rawmap_client (C: raw termios, write, poll,
// read to the ".") on the same simulator, the runs interleaved.
// Paced at 9600 baud: the whole job from process start to exit, beside the wire time of
// the bytes that crossed (10 bit times a byte, from the simulator's byte counts) plus the
// 400 ms pause before the reading.
#include "support/bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

constexpr double PauseSeconds = 0.4;
constexpr double BitsPerByte = 10.0;
constexpr double Baud = 9600.0;

// The simulator's log from byte `from` on: the time of the first "RawMap 1" and of the
// last "RawMap" line, and how many "RawMap" lines came.
struct ReadingSpan
{
    double seconds = -1;
    int requests = 0;
};

ReadingSpan readingSpan(const QString &logPath, qint64 from)
{
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly) || !log.seek(from)) {
        return {};
    }
    double first = -1;
    double last = -1;
    int requests = 0;
    for (const QByteArray &line : log.readAll().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0 || !line.mid(tab + 1).startsWith("RawMap ")) {
            continue;
        }
        const double time = line.left(tab).toDouble();
        if (first < 0) {
            first = time;
        }
        last = time;
        ++requests;
    }
    return {first < 0 ? -1 : last - first, requests};
}

class Job
{
public:
    explicit Job(const QString &devicePath)
    {
        m_config = m_dir.filePath(QStringLiteral("Vorn6.ini"));
        Bench::writeCrLfFile(
            m_config, QStringList{QStringLiteral("[VornSix]"), QStringLiteral("CommDevice=") + devicePath} +
                          Bench::configKeys(Bench::FullCount, Bench::FullCount));
        QDir().mkpath(runtime());
        QFile::setPermissions(runtime(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Seconds from start to exit of "vorn6 backup"; -1 when it failed.
    double run()
    {
        QProcess job;
        QProcessEnvironment env;
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        job.setProcessEnvironment(env);
        job.setProcessChannelMode(QProcess::ForwardedChannels);
        const QString target = m_dir.filePath(QStringLiteral("nightly.vn6"));
        const double start = Bench::now();
        job.start(QStringLiteral(VORN6_PATH),
                  {QStringLiteral("--config"), m_config, QStringLiteral("backup"), target});
        if (!job.waitForFinished(300000) || job.exitStatus() != QProcess::NormalExit || job.exitCode() != 0) {
            Bench::note(QStringLiteral("vorn6 backup failed (exit %1)").arg(job.exitCode()));
            return -1;
        }
        const double seconds = Bench::now() - start;
        QFile file(target);
        if (!file.open(QIODevice::ReadOnly) || file.readAll().count("\r\n") != Bench::FullCount) {
            Bench::note(QStringLiteral("the backup does not hold %1 entries").arg(Bench::FullCount));
        }
        return seconds;
    }

private:
    [[nodiscard]] QString runtime() const { return m_dir.filePath(QStringLiteral("run")); }

    QTemporaryDir m_dir;
    QString m_config;
};

bool unpaced(const QString &table, int repeats)
{
    QTemporaryDir logDir;
    const QString logPath = logDir.filePath(QStringLiteral("sim.log"));
    Bench::Simulator sim({QStringLiteral("--table"), table, QStringLiteral("--log"), logPath});
    if (!sim.isRunning()) {
        return false;
    }
    Job job(sim.devicePath());
    QList<double> program;
    QList<double> c;
    for (int i = 0; i < repeats; ++i) {
        qint64 from = QFileInfo(logPath).size();
        if (job.run() < 0) {
            return false;
        }
        const ReadingSpan backup = readingSpan(logPath, from);
        from = QFileInfo(logPath).size();
        QProcess client;
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(QStringLiteral(RAWMAP_CLIENT_PATH), {sim.devicePath()});
        if (!client.waitForFinished(120000) || client.exitCode() != 0) {
            Bench::note(QStringLiteral("rawmap_client failed"));
            return false;
        }
        const ReadingSpan baseline = readingSpan(logPath, from);
        if (backup.requests != baseline.requests) {
            Bench::note(QStringLiteral("backup asked for %1 entries, the client for %2")
                            .arg(backup.requests)
                            .arg(baseline.requests));
        }
        program.append(backup.seconds);
        c.append(baseline.seconds);
    }
    const double ms = 1000.0;
    Bench::printFigure(QStringLiteral("vorn6 backup unpaced, RawMap 1 to the last (sim log)"),
                       Bench::median(program) * ms, QStringLiteral("C client, same span"),
                       Bench::median(c) * ms, QStringLiteral("ms"), 1.2);
    return true;
}

bool paced(const QString &table, int repeats)
{
    Bench::Simulator sim({QStringLiteral("--baud"), QStringLiteral("9600"), QStringLiteral("--table"), table},
                         true);
    if (!sim.isRunning()) {
        return false;
    }
    Job job(sim.devicePath());
    QList<double> program;
    QList<double> wire;
    QList<double> client;
    QList<double> clientWire;
    for (int i = 0; i < repeats; ++i) {
        qint64 before = sim.bytesCrossed();
        const double seconds = job.run();
        if (seconds < 0) {
            return false;
        }
        program.append(seconds);
        wire.append(double(sim.bytesCrossed() - before) * BitsPerByte / Baud + PauseSeconds);
        // What the machine and the simulator add to the wire time, for reading the ratio.
        before = sim.bytesCrossed();
        QProcess rawmap;
        const double start = Bench::now();
        rawmap.start(QStringLiteral(RAWMAP_CLIENT_PATH), {sim.devicePath()});
        if (!rawmap.waitForFinished(300000) || rawmap.exitCode() != 0) {
            Bench::note(QStringLiteral("rawmap_client failed"));
            return false;
        }
        client.append(Bench::now() - start);
        clientWire.append(double(sim.bytesCrossed() - before) * BitsPerByte / Baud);
    }
    Bench::printFigure(QStringLiteral("vorn6 backup at 9600 baud, process start to exit"),
                       Bench::median(program), QStringLiteral("wire time + 400 ms pause"),
                       Bench::median(wire), QStringLiteral("s"), 1.01);
    Bench::printFigure(QStringLiteral("C client at 9600 baud (reference), start to exit"),
                       Bench::median(client), QStringLiteral("wire time"), Bench::median(clientWire),
                       QStringLiteral("s"), 1.01);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir dir;
    const QString table = Bench::writeFullTable(dir);
    if (table.isEmpty()) {
        return 1;
    }
    // A paced backup takes about a minute: three unless told otherwise; --unpaced leaves
    // them out.
    const bool skipPaced = args.contains(QStringLiteral("--unpaced"));
    const bool ok = unpaced(table, Bench::repeatCount(args, 5)) &&
                    (skipPaced || paced(table, Bench::repeatCount(args, 3)));
    return ok ? 0 : 1;
}
