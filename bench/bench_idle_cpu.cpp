// CPU spent by the program while it waits for an answer that never comes: the real
// window's SendCommand on the real serial port to a simulator that stays silent.
#include "support/bench_support.h"
#include "support/bench_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    Bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    const int repeats = Bench::repeatCount(app.arguments(), 3);

    Bench::Simulator sim({QStringLiteral("--silent")});
    if (!sim.isRunning()) {
        return 1;
    }
    Bench::BenchWindow bench(sim.devicePath(), {QStringLiteral("System=Bench")});
    if (!bench.port.open()) {
        Bench::note(QStringLiteral("cannot open %1").arg(sim.devicePath()));
        return 1;
    }
    bench.w().show();
    QCoreApplication::processEvents();

    QList<double> cpu;
    QList<double> wall;
    for (int i = 0; i < repeats; ++i) {
        const double cpu0 = Bench::processCpuSeconds();
        const double wall0 = Bench::now();
        bench.w().SendCommand(QStringLiteral("VER"));
        wall.append(Bench::now() - wall0);
        cpu.append(Bench::processCpuSeconds() - cpu0);
        // The time-out's own follow-up (the error label, the lamps) is not part of the wait.
        QCoreApplication::processEvents();
    }
    // A busy-polling wait would burn CPU for the whole wall time: that is the baseline.
    Bench::printFigure(QStringLiteral("CPU during an unanswered command (2 s time-out)"),
                       Bench::median(cpu) * 1000, QStringLiteral("wall time of the wait"),
                       Bench::median(wall) * 1000, QStringLiteral("ms"), 0.01);
    return 0;
}
