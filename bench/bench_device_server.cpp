// The whole-table read of 999 entries at 9600 baud through Debian's ser2net in front of
// the simulator's pty, on its raw and its RFC 2217 port, with ser2net's defaults and with
// nodelay and no chardelay, beside the same read straight on the pty: one simulator, the
// reads interleaved in each run.
#include "support/bench_support.h"
#include "support/bench_window.h"
#include "support/ser2net_process.h"

#include <QApplication>
#include <QDir>

#include <iterator>
#include <memory>
#include <vector>

namespace {

struct Reader
{
    QString name;
    std::unique_ptr<Ser2netProcess> server; // none: the pty itself
    std::unique_ptr<Bench::BenchWindow> bench;
    Bench::PaintCounter *paints = nullptr;
    QList<double> seconds;
};

bool prepare(Reader &reader, const QString &address)
{
    reader.bench =
        std::make_unique<Bench::BenchWindow>(address, Bench::configKeys(Bench::FullCount, Bench::FullCount));
    frmVorn6Main &w = reader.bench->w();
    if (!w.IniRead()) {
        return false;
    }
    w.List1->selectRow(0);
    w.list2->selectRow(0);
    w.list3->selectRow(0);
    w.Online = true;
    w.show();
    reader.paints = new Bench::PaintCounter(w.List1->viewport());
    reader.paints->waitForPaint();
    return true;
}

// One SyncWithVornSix from its start to the redrawn list; the port is open only meanwhile,
// so that one reader at a time has the pty.
bool readOnce(Reader &reader)
{
    if (!reader.bench->port.open()) {
        Bench::note(QStringLiteral("%1: %2").arg(reader.name, reader.bench->port.failureReason()));
        return false;
    }
    frmVorn6Main &w = reader.bench->w();
    const int paintsBefore = reader.paints->paints;
    const double start = Bench::now();
    w.SyncWithVornSix();
    reader.paints->waitForPaintSince(paintsBefore);
    reader.seconds.append(Bench::now() - start);
    reader.bench->port.close();
    if (w.MapStrings != Bench::FullCount) {
        Bench::note(QStringLiteral("%1 read %2 entries, not %3")
                        .arg(reader.name)
                        .arg(w.MapStrings)
                        .arg(Bench::FullCount));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    Bench::useOffscreenByDefault();
    QApplication app(argc, argv);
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

    using Mode = Ser2netProcess::Mode;
    using Tuning = Ser2netProcess::Tuning;
    const struct
    {
        const char *name;
        Mode mode;
        Tuning tuning;
    } servers[] = {
        {"ser2net raw, its defaults", Mode::Raw, Tuning::Defaults},
        {"ser2net RFC 2217, its defaults", Mode::Rfc2217, Tuning::Defaults},
        {"ser2net raw, nodelay, no chardelay", Mode::Raw, Tuning::LowLatency},
        {"ser2net RFC 2217, nodelay, no chardelay", Mode::Rfc2217, Tuning::LowLatency},
    };
    std::vector<Reader> readers(1 + std::size(servers));
    readers[0].name = QStringLiteral("the pty");
    for (std::size_t i = 0; i < std::size(servers); ++i) {
        readers[i + 1].name = QString::fromLatin1(servers[i].name);
        readers[i + 1].server =
            std::make_unique<Ser2netProcess>(sim.devicePath(), servers[i].mode, servers[i].tuning);
    }
    for (Reader &reader : readers) {
        if (reader.server && !reader.server->start()) {
            Bench::note(reader.server->error());
            return 1;
        }
        if (!prepare(reader, reader.server ? reader.server->address() : sim.devicePath())) {
            return 1;
        }
    }
    // Each paced read takes about a minute: one run of each unless told otherwise.
    const int repeats = Bench::repeatCount(app.arguments(), 1);
    for (int i = 0; i < repeats; ++i) {
        for (Reader &reader : readers) {
            if (!readOnce(reader)) {
                return 1;
            }
        }
    }
    const double direct = Bench::median(readers[0].seconds);
    for (std::size_t i = 1; i < readers.size(); ++i) {
        Bench::printFigure(QStringLiteral("Paced table read through ") + readers[i].name,
                           Bench::median(readers[i].seconds), QStringLiteral("the same read on the pty"),
                           direct, QStringLiteral("s"), 1.03);
    }
    return 0;
}
