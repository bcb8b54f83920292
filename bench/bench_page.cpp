// The web page of "vorn6 serve" in Debian's headless Chromium, 999 outputs, the server on the
// paced simulator (9600 baud, the full table) with both faces. This program starts the
// simulator and the server; page_timing.py drives the browser through the DevTools protocol
// and the Videohub clients, and prints the figures: navigation to the whole table drawn,
// beside the same page loaded from a file with the state inlined; and a Videohub take's ACK to
// its row drawn changed in the page, beside the same take's push at another Videohub client.
#include "support/bench_support.h"

#include <QCoreApplication>
#include <QProcess>

namespace {
constexpr int ServingWaitMs = 300'000;
constexpr int TimingWaitMs = 600'000;
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int repeats = Bench::repeatCount(args, 1);
    QTemporaryDir dir;
    const QString table = Bench::writeFullTable(dir);
    if (table.isEmpty()) {
        return 1;
    }
    Bench::Simulator sim(
        {QStringLiteral("--baud"), QStringLiteral("9600"), QStringLiteral("--table"), table});
    if (!sim.isRunning()) {
        return 1;
    }
    const quint16 videohubPort = Bench::freePort();
    const quint16 webPort = Bench::freePort();
    Bench::ServeProcess server(QStringLiteral(VORN6_PATH), sim.devicePath(),
                               {QStringLiteral("--videohub"), QString::number(videohubPort),
                                QStringLiteral("--web"), QString::number(webPort)});
    if (!server.waitServing(ServingWaitMs)) {
        return 1;
    }
    QProcess timing;
    timing.setProcessChannelMode(QProcess::ForwardedChannels);
    timing.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(PAGE_TIMING_PY), QStringLiteral("--url"),
                  QStringLiteral("http://127.0.0.1:%1/").arg(webPort), QStringLiteral("--videohub-port"),
                  QString::number(videohubPort), QStringLiteral("--outputs"),
                  QString::number(Bench::FullCount), QStringLiteral("--repeat"), QString::number(repeats)});
    if (!timing.waitForFinished(TimingWaitMs) || timing.exitStatus() != QProcess::NormalExit) {
        Bench::note(QStringLiteral("page_timing.py did not end"));
        return 1;
    }
    return timing.exitCode();
}
