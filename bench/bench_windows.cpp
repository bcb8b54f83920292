// Memory of the secondary windows opened again and again: the compare window (Ctrl+D on
// a tally matrix file, then its "Close"), the console ("Advanced" on and off) and the unit
// status window ("Unit Status" on and off, its poll running while it is open), each opened
// 1 000 times on the real window, online on an unpaced simulator, and drawn each time.
// The resident memory is read after a warm-up and after the openings, each time once
// the threads that Qt's raster painting starts for large fills have ended (they end after
// 30 s without work and would hide what the program itself keeps).
#include "support/bench_support.h"
#include "support/bench_window.h"

#include "window/files/frm_compare.h"
#include "window/link/frm_verbose.h"
#include "window/units/frm_unit_bits.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

constexpr qint64 DefaultOpenings = 1'000;
// The first openings fill the font, glyph and style caches once.
constexpr qint64 WarmUpOpenings = 20;
constexpr double KiBPerMiB = 1024.0;
constexpr double AllowedGrowthMiB = 1.0;
// Qt's pools end a thread after 30 s without work.
constexpr int PoolExpiryMs = 35'000;
// Outputs whose route the compared file leaves out: every tenth.
constexpr int DifferEvery = 10;

// The file dialog of Ctrl+D chooses the compared file; any other box is a fault of the run.
class CompareDialogs final : public Dialogs
{
public:
    MsgAnswer messageBox(const MessageBoxRequest &request) override
    {
        ++unexpected;
        Bench::note(QStringLiteral("unexpected box: %1 (%2)").arg(request.text, request.title));
        return request.defaultButton;
    }
    QString openFileName(const QString &, const QString &) override { return comparedFile; }
    QString saveFileName(const QString &title, const QString &) override
    {
        ++unexpected;
        Bench::note(QStringLiteral("unexpected file dialog: %1").arg(title));
        return {};
    }

    QString comparedFile;
    int unexpected = 0;
};

// Qt's own message handler, which the bench's passes every message to but one.
QtMessageHandler &qtMessages()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// The offscreen platform says so at every raise() and activateWindow(): 2 000 lines a window.
void dropPlatformChatter(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.startsWith(QLatin1String("This plugin does not support")) && qtMessages() != nullptr) {
        qtMessages()(type, context, message);
    }
}

void runEventsFor(int ms)
{
    QEventLoop idle;
    QTimer::singleShot(ms, &idle, &QEventLoop::quit);
    idle.exec();
}

// Runs events until the window has been drawn once more (5 s at most).
bool drawn(QWidget *window)
{
    Bench::PaintCounter paints(window);
    return paints.waitForPaint();
}

qint64 settledResidentKiB()
{
    runEventsFor(PoolExpiryMs);
    return Bench::selfStatusValue("VmRSS:");
}

} // namespace

int main(int argc, char *argv[])
{
    Bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    qtMessages() = qInstallMessageHandler(dropPlatformChatter);
    const qint64 openings =
        Bench::countOption(app.arguments(), QStringLiteral("--openings"), DefaultOpenings);
    if (openings < 0) {
        return 2;
    }

    QTemporaryDir files;
    const QString table = Bench::writeFullTable(files);
    QStringList compared = Bench::tableRoutes(Bench::FullCount, Bench::FullCount);
    for (qsizetype i = compared.size() - 1; i >= 0; i -= DifferEvery) {
        compared.removeAt(i);
    }
    const QString comparedFile = QDir(files.path()).filePath(QStringLiteral("compared.vn6"));
    if (table.isEmpty() || !Bench::writeCrLfFile(comparedFile, compared)) {
        Bench::note(QStringLiteral("the tally matrix files could not be written in %1").arg(files.path()));
        return 1;
    }
    Bench::Simulator sim({QStringLiteral("--table"), table});
    if (!sim.isRunning()) {
        return 1;
    }
    QTemporaryDir dataDir;
    CompareDialogs dialogs;
    dialogs.comparedFile = comparedFile;
    Bench::BenchWindow bench(sim.devicePath(), Bench::configKeys(Bench::FullCount, Bench::FullCount),
                             dataDir.path(), &dialogs);
    frmVorn6Main &w = bench.w();
    if (!w.IniRead() || !bench.port.open()) {
        Bench::note(QStringLiteral("the window did not come up on %1").arg(sim.devicePath()));
        return 1;
    }
    w.show();
    if (!w.GoOnline()) {
        Bench::note(QStringLiteral("the window did not go online on %1").arg(sim.devicePath()));
        return 1;
    }
    w.SyncWithVornSix();

    int faults = 0;
    // One opening of the compare window, drawn with its differences, closed by "Close".
    const auto compare = [&] {
        w.CompareWithFile();
        frmCompare *window = w.CompareWindow;
        if (window == nullptr || window->lstDifferences->topLevelItemCount() == 0 || !drawn(window)) {
            ++faults;
            return;
        }
        window->cmdCloseCompare->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (w.CompareWindow) {
            ++faults;
        }
    };
    const auto console = [&] {
        w.Check2->click();
        if (!w.Verbose || !w.Verbose->isVisible() || !drawn(w.Verbose)) {
            ++faults;
        }
        w.Check2->click();
    };
    const auto unitStatus = [&] {
        w.Check1->click();
        if (!w.UnitBitsWindow || !w.UnitBitsWindow->isVisible() || !drawn(w.UnitBitsWindow)) {
            ++faults;
        }
        w.Check1->click();
    };
    const QList<std::pair<QString, std::function<void()>>> windows{
        {QStringLiteral("the compare window (Ctrl+D, Close)"), compare},
        {QStringLiteral("the console (Advanced on, off)"), console},
        {QStringLiteral("the unit status window (Unit Status on, off)"), unitStatus}};

    for (const auto &[name, open] : windows) {
        const qint64 before = Bench::selfStatusValue("VmRSS:");
        for (qint64 i = 0; i < WarmUpOpenings; ++i) {
            open();
        }
        const qint64 start = settledResidentKiB();
        const double began = Bench::now();
        for (qint64 i = 0; i < openings; ++i) {
            open();
        }
        const double seconds = Bench::now() - began;
        const qint64 atLast = Bench::selfStatusValue("VmRSS:");
        const qint64 end = settledResidentKiB();
        Bench::note(
            QStringLiteral("%1: RSS %2 KiB before it was first opened, %3 KiB after %4 openings of "
                           "warm-up, %5 KiB at the last of %6 openings (%7 ms each), %8 KiB %9 s later")
                .arg(name)
                .arg(before)
                .arg(start)
                .arg(WarmUpOpenings)
                .arg(atLast)
                .arg(openings)
                .arg(seconds * 1000.0 / double(openings), 0, 'f', 1)
                .arg(end)
                .arg(PoolExpiryMs / 1000));
        Bench::printFigure(QStringLiteral("RSS growth over %1 openings of %2").arg(openings).arg(name),
                           double(end - start) / KiBPerMiB, QStringLiteral("allowed growth"),
                           AllowedGrowthMiB, QStringLiteral("MiB"), 1.0);
    }
    if (faults > 0 || dialogs.unexpected > 0) {
        Bench::note(QStringLiteral("%1 openings went wrong, %2 unexpected boxes")
                        .arg(faults)
                        .arg(dialogs.unexpected));
        return 1;
    }
    return 0;
}
