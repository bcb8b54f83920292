// The whole-table read of 999 entries by the real window on the real serial port.
// Paced: the simulator at 9600 baud; SyncWithVornSix from its start to the redrawn list,
// beside the wire time of the bytes that crossed plus the fixed 400 ms pause.
// Unpaced: GetAllRawMappings less that pause, beside a C client and a pyserial script
// doing the same RawMap loop on the same simulator, the runs interleaved.
#include "support/bench_support.h"
#include "support/bench_window.h"

#include <QApplication>
#include <QDir>
#include <QProcess>

namespace {

constexpr double PauseSeconds = 0.4;
constexpr double BitsPerByte = 10.0;
constexpr double Baud = 9600.0;

// Seconds that a baseline client reported for its loop, or -1.
double runClient(const QString &program, const QStringList &args, int expectedEntries)
{
    QProcess client;
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(program, args);
    if (!client.waitForFinished(120000) || client.exitCode() != 0) {
        Bench::note(QStringLiteral("%1 failed").arg(program));
        return -1;
    }
    const QStringList words =
        QString::fromLatin1(client.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 4 || words[1].toInt() != expectedEntries) {
        Bench::note(
            QStringLiteral("%1 read %2 entries, not %3").arg(program, words.value(1)).arg(expectedEntries));
    }
    return words.value(3).toDouble();
}

struct Window
{
    Window(const QString &devicePath)
        : bench(devicePath, Bench::configKeys(Bench::FullCount, Bench::FullCount))
    {
        ok = bench.w().IniRead();
        bench.w().List1->selectRow(0);
        bench.w().list2->selectRow(0);
        bench.w().list3->selectRow(0);
        bench.w().Online = true;
        bench.w().show();
        paints = new Bench::PaintCounter(bench.w().List1->viewport());
        paints->waitForPaint();
    }
    Bench::BenchWindow bench;
    Bench::PaintCounter *paints = nullptr;
    bool ok = false;
};

void checkEntries(const frmVorn6Main &w)
{
    if (w.MapStrings != Bench::FullCount) {
        Bench::note(
            QStringLiteral("the program read %1 entries, not %2").arg(w.MapStrings).arg(Bench::FullCount));
    }
}

bool paced(const QString &table, int repeats)
{
    Bench::Simulator sim({QStringLiteral("--baud"), QStringLiteral("9600"), QStringLiteral("--table"), table},
                         true);
    if (!sim.isRunning()) {
        return false;
    }
    Window window(sim.devicePath());
    if (!window.ok || !window.bench.port.open()) {
        Bench::note(QStringLiteral("the window did not come up on %1").arg(sim.devicePath()));
        return false;
    }
    frmVorn6Main &w = window.bench.w();
    QList<double> program;
    QList<double> wire;
    for (int i = 0; i < repeats; ++i) {
        const qint64 before = sim.bytesCrossed();
        const int paintsBefore = window.paints->paints;
        const double start = Bench::now();
        w.SyncWithVornSix();
        window.paints->waitForPaintSince(paintsBefore);
        program.append(Bench::now() - start);
        wire.append(double(sim.bytesCrossed() - before) * BitsPerByte / Baud + PauseSeconds);
        checkEntries(w);
    }
    Bench::printFigure(QStringLiteral("Table read, 999 entries at 9600 baud, to the list drawn"),
                       Bench::median(program), QStringLiteral("wire time + 400 ms pause"),
                       Bench::median(wire), QStringLiteral("s"), 1.02);
    return true;
}

bool unpaced(const QString &table, int repeats)
{
    Bench::Simulator sim({QStringLiteral("--table"), table});
    if (!sim.isRunning()) {
        return false;
    }
    Window window(sim.devicePath());
    if (!window.ok) {
        return false;
    }
    frmVorn6Main &w = window.bench.w();
    const QString device = sim.devicePath();
    const QString python = QStringLiteral("/usr/bin/python3");
    QList<double> program;
    QList<double> c;
    QList<double> py;
    for (int i = 0; i < repeats; ++i) {
        // One client on the line at a time: the window's port is closed while the others run.
        if (!window.bench.port.open()) {
            Bench::note(QStringLiteral("cannot open %1").arg(device));
            return false;
        }
        const double start = Bench::now();
        w.GetAllRawMappings();
        program.append(Bench::now() - start - PauseSeconds);
        checkEntries(w);
        window.bench.port.close();
        c.append(runClient(QStringLiteral(RAWMAP_CLIENT_PATH), {device}, Bench::FullCount));
        py.append(runClient(python, {QStringLiteral(RAWMAP_CLIENT_PY), device}, Bench::FullCount));
    }
    const double ms = 1000.0;
    Bench::printFigure(QStringLiteral("Table read unpaced (GetAllRawMappings less 400 ms)"),
                       Bench::median(program) * ms, QStringLiteral("C client (rawmap_client.c)"),
                       Bench::median(c) * ms, QStringLiteral("ms"), 1.2);
    Bench::printFigure(QStringLiteral("Table read unpaced (GetAllRawMappings less 400 ms)"),
                       Bench::median(program) * ms, QStringLiteral("pyserial (rawmap_client.py)"),
                       Bench::median(py) * ms, QStringLiteral("ms"), 1.0);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    Bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir dir;
    const QString table = Bench::writeFullTable(dir);
    if (table.isEmpty()) {
        return 1;
    }
    // A paced read takes about a minute: three of them unless told otherwise; --unpaced
    // leaves them out for a quick look at the exchange overhead.
    const bool skipPaced = args.contains(QStringLiteral("--unpaced"));
    const bool ok = (skipPaced || paced(table, Bench::repeatCount(args, 3))) &&
                    unpaced(table, Bench::repeatCount(args, 5));
    return ok ? 0 : 1;
}
