// A soak of the real window's status poll with the service console open: the unit status
// window's poll timer sends "BITS" and "GSTAT" through the real serial port to an unpaced
// simulator, and every exchange is echoed into the console. The poll runs back to back
// (interval 0 instead of 200 ms) through the event loop, so the lamps' timers, the receive
// events and the paints of both windows run between the ticks as in the program. Now and
// then the console sends a line of its own and the spinner moves to another unit.
// The process's resident memory, open descriptors and threads are read from /proc/self
// after a warm-up and at the end, each time with the poll paused until the threads that
// Qt's raster painting starts for large fills have ended (they are Qt's, come and go with
// the painting, and would make a count meaningless), and along the way without a pause.
#include "support/bench_support.h"
#include "support/bench_window.h"

#include "window/link/frm_verbose.h"
#include "window/units/frm_unit_bits.h"
#include "window/units/up_down.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <climits>
#include <dirent.h>
#include <functional>
#include <limits>
#include <unistd.h>

namespace {

constexpr qint64 DefaultExchanges = 1'000'000;
// The first exchanges draw both windows and fill the font and glyph caches once.
constexpr qint64 WarmUpExchanges = 2'000;
// A console line every 1 000 exchanges, a move of the spinner every 10 000.
constexpr qint64 ConsoleEveryTicks = 500;
constexpr qint64 SpinnerEveryTicks = 5'000;
constexpr int Samples = 10;
constexpr qsizetype StatusBits = 32;
constexpr double KiBPerMiB = 1024.0;
constexpr double AllowedGrowthMiB = 1.0;
// Time for the three windows' first paint.
constexpr int FirstPaintMs = 1'000;
// Qt's pools end a thread after 30 s without work.
constexpr int PoolExpiryMs = 35'000;

struct Usage
{
    qint64 rssKiB = -1;
    qint64 anonKiB = -1;
    int threads = -1;
    // What each open descriptor refers to, and the name of each thread: a growth is
    // told by what it is.
    QStringList descriptors;
    QStringList threadNames;
};

// The entries of a /proc directory, as what each one refers to (a descriptor's link) or
// holds (a thread's name), leaving out the listing's own descriptor.
QStringList procEntries(const char *path, bool links)
{
    DIR *dir = opendir(path);
    if (!dir) {
        return {};
    }
    const QString own = QString::number(dirfd(dir));
    QStringList entries;
    while (const dirent *entry = readdir(dir)) {
        const QString name = QString::fromLocal8Bit(entry->d_name);
        if (name.startsWith(u'.') || (links && name == own)) {
            continue;
        }
        const QString full = QString::fromLocal8Bit(path) + u'/' + name;
        if (links) {
            char target[PATH_MAX];
            const ssize_t length = readlink(qPrintable(full), target, sizeof target);
            entries += length < 0 ? name : QString::fromLocal8Bit(target, length);
        } else {
            QFile comm(full + QLatin1String("/comm"));
            entries +=
                comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll().trimmed()) : name;
        }
    }
    closedir(dir);
    entries.sort();
    return entries;
}

// What b holds beyond a, each entry once for every extra time it is there.
QStringList beyond(QStringList b, const QStringList &a)
{
    for (const QString &entry : a) {
        b.removeOne(entry);
    }
    return b;
}

Usage usage()
{
    Usage u;
    u.rssKiB = Bench::selfStatusValue("VmRSS:");
    u.anonKiB = Bench::selfStatusValue("RssAnon:");
    u.threads = int(Bench::selfStatusValue("Threads:"));
    u.descriptors = procEntries("/proc/self/fd", true);
    u.threadNames = procEntries("/proc/self/task", false);
    return u;
}

QString describe(qint64 exchanges, const Usage &u, double seconds)
{
    return QStringLiteral("%1 exchanges, %2 s: RSS %3 KiB (anonymous %4 KiB), %5 descriptors, %6 threads")
        .arg(exchanges)
        .arg(seconds, 0, 'f', 1)
        .arg(u.rssKiB)
        .arg(u.anonKiB)
        .arg(u.descriptors.size())
        .arg(u.threads);
}

// Runs the poll and counts the exchanges as the controls cause them.
class Soak
{
public:
    Soak(frmVorn6Main &w, std::function<void(qint64)> onExchanges)
        : m_w(w), m_onExchanges(std::move(onExchanges))
    {
        QObject::connect(w.tmrInputStatus, &QTimer::timeout, w.tmrInputStatus, [this] { afterTick(); });
    }

    // Polls until `target` exchanges have been made in all, then stops the poll.
    void runUntil(qint64 target)
    {
        m_target = target;
        m_w.tmrInputStatus->start();
        m_loop.exec();
    }

    qint64 exchanges = 0;
    qint64 unanswered = 0;

private:
    // One tick of the poll timer has sent its two lines; the console and the spinner
    // take their turns after it, as an operator's click would.
    void afterTick()
    {
        ++m_ticks;
        // Both lines answered: 32 bits decoded and the status text shown.
        if (m_w.UnitBits.size() != StatusBits ||
            !m_w.UnitBitsWindow->lblStatus->text().startsWith(QLatin1String("UNIT "))) {
            ++unanswered;
        }
        took(2);
        if (m_ticks % ConsoleEveryTicks == 0) {
            const int count = std::max<int>(m_w.EnabledUnitCount, 1);
            const int unit = m_w.EnabledUnitList.value(int(m_ticks / ConsoleEveryTicks % count) + 1);
            m_w.Verbose->txtDirectCommand->setText(QStringLiteral("BITS %1").arg(unit));
            m_w.Verbose->cmdDirectCommand->click();
            countError();
            took(1);
        }
        if (m_ticks % SpinnerEveryTicks == 0) {
            UpDown &spinner = *m_w.UnitBitsWindow->UpDown1;
            const int before = spinner.position();
            if (before == spinner.maximum() || before == 1) {
                m_up = before == 1;
            }
            (m_up ? spinner.upButton() : spinner.downButton())->click();
            if (spinner.position() != before) {
                countError();
                took(1);
            }
        }
        if (exchanges >= m_target) {
            m_w.tmrInputStatus->stop();
            m_loop.quit();
        }
    }

    void countError()
    {
        if (!m_w.lblError->text().isEmpty()) {
            ++unanswered;
        }
    }
    void took(qint64 n)
    {
        exchanges += n;
        m_onExchanges(exchanges);
    }

    frmVorn6Main &m_w;
    std::function<void(qint64)> m_onExchanges;
    // Not the application's loop: quitting that one would close the windows.
    QEventLoop m_loop;
    qint64 m_target = 0;
    qint64 m_ticks = 0;
    bool m_up = true;
};

void runEventsFor(int ms)
{
    QEventLoop idle;
    QTimer::singleShot(ms, &idle, &QEventLoop::quit);
    idle.exec();
}

// Runs events with the poll stopped until the threads of Qt's own pools have ended
// (they end after 30 s without work), so that a count holds what the program keeps.
Usage settledUsage()
{
    runEventsFor(PoolExpiryMs);
    return usage();
}

void noteGrowth(const QString &what, const QStringList &now, const QStringList &before)
{
    QStringList added = beyond(now, before);
    QStringList counted;
    while (!added.isEmpty()) {
        const QString entry = added.constFirst();
        const qsizetype times = added.removeAll(entry);
        counted += times > 1 ? QStringLiteral("%1 x%2").arg(entry).arg(times) : entry;
    }
    if (!counted.isEmpty()) {
        Bench::note(what + counted.join(QStringLiteral(", ")));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    Bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    const qint64 total = Bench::countOption(app.arguments(), QStringLiteral("--exchanges"), DefaultExchanges);
    if (total < 0) {
        return 2;
    }

    Bench::Simulator sim({});
    if (!sim.isRunning()) {
        return 1;
    }
    QTemporaryDir dataDir;
    Bench::BenchWindow bench(sim.devicePath(), Bench::configKeys(Bench::FullCount, Bench::FullCount),
                             dataDir.path());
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
    w.Check2->click();
    w.Check1->click();
    if (!w.Verbose || !w.UnitBitsWindow || !w.tmrInputStatus->isActive()) {
        Bench::note(QStringLiteral("the console or the status window did not open"));
        return 1;
    }
    w.tmrInputStatus->stop();
    w.tmrInputStatus->setInterval(0);

    double startTime = 0;
    qint64 warmedUp = 0;
    const qint64 sampleEvery = std::max<qint64>(total / Samples, 1);
    qint64 nextSample = std::numeric_limits<qint64>::max();
    Soak soak(w, [&](qint64 exchanges) {
        if (exchanges >= nextSample) {
            Bench::note(describe(exchanges - warmedUp, usage(), Bench::now() - startTime));
            nextSample += sampleEvery;
        }
    });
    runEventsFor(FirstPaintMs);
    Bench::note(QStringLiteral("windows open and drawn, before the warm-up: ") + describe(0, usage(), 0));
    soak.runUntil(WarmUpExchanges);
    const Usage start = settledUsage();
    warmedUp = soak.exchanges;
    nextSample = warmedUp + sampleEvery;
    Bench::note(QStringLiteral("start, after a warm-up of %1 exchanges: ").arg(warmedUp) +
                describe(0, start, 0));

    startTime = Bench::now();
    soak.runUntil(warmedUp + total);
    const double seconds = Bench::now() - startTime;
    const qint64 soaked = soak.exchanges - warmedUp;
    const Usage last = usage();
    Bench::note(QStringLiteral("at the last exchange: ") + describe(soaked, last, seconds));
    noteGrowth(QStringLiteral("  threads beyond the start: "), last.threadNames, start.threadNames);
    noteGrowth(QStringLiteral("  descriptors beyond the start: "), last.descriptors, start.descriptors);
    const Usage end = settledUsage();
    Bench::note(QStringLiteral("end, %1 s later: ").arg(PoolExpiryMs / 1000) +
                describe(soaked, end, seconds));
    noteGrowth(QStringLiteral("  threads kept: "), end.threadNames, start.threadNames);
    noteGrowth(QStringLiteral("  descriptors kept: "), end.descriptors, start.descriptors);
    Bench::note(QStringLiteral("%1 exchanges a second; %2 without an answer; the console holds %3 characters")
                    .arg(double(soaked) / seconds, 0, 'f', 0)
                    .arg(soak.unanswered)
                    .arg(w.Verbose->txtIBuffer->toPlainText().size()));

    const QString over = QStringLiteral(" over %1 exchanges").arg(soaked);
    const QString after = QStringLiteral(" after %1 exchanges").arg(soaked);
    Bench::printFigure(QStringLiteral("RSS growth") + over, double(end.rssKiB - start.rssKiB) / KiBPerMiB,
                       QStringLiteral("allowed growth"), AllowedGrowthMiB, QStringLiteral("MiB"), 1.0);
    Bench::printFigure(QStringLiteral("Open descriptors") + after, double(end.descriptors.size()),
                       QStringLiteral("open descriptors at the start"), double(start.descriptors.size()),
                       QString(), 1.0);
    Bench::printFigure(QStringLiteral("Threads") + after, end.threads, QStringLiteral("threads at the start"),
                       start.threads, QString(), 1.0);
    return soak.unanswered == 0 ? 0 : 1;
}
