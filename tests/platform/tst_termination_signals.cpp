/*
 * Raises real signals in the test process and checks that TerminationSignals turns them into
 * terminationRequested, emitted later from the event loop with the signal's number. The handlers
 * belong to the whole process, so one object at a time may install them, and its end must put the
 * earlier handlers back. Each test therefore keeps its objects local.
 */
#include "core/platform/termination_signals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

namespace {

// volatile sig_atomic_t is the type a signal handler may write while ordinary code reads it.
volatile sig_atomic_t g_outsideHandlerRan = 0;

extern "C" void outsideHandler(int)
{
    g_outsideHandlerRan = 1;
}

} // namespace

class tst_TerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void signalReachesTheLoop_data();
    void signalReachesTheLoop();
    void burstOfSignalsAllArrive();
    void secondInstanceStaysOut();
    void endRestoresThePreviousHandler();
};

void tst_TerminationSignals::signalReachesTheLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void tst_TerminationSignals::signalReachesTheLoop()
{
    QFETCH(int, signalNumber);
    TerminationSignals signals_;
    QVERIFY(signals_.isInstalled());
    QSignalSpy spy(&signals_, &TerminationSignals::terminationRequested);

    // raise() returns after the handler has run, so the zero count below does not depend on
    // timing.
    QCOMPARE(::raise(signalNumber), 0);
    // Nothing is emitted inside the system's handler, only from the event loop.
    QCOMPARE(spy.count(), 0);
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), signalNumber);
}

void tst_TerminationSignals::burstOfSignalsAllArrive()
{
    TerminationSignals signals_;
    QSignalSpy spy(&signals_, &TerminationSignals::terminationRequested);
    constexpr int Count = 500;
    for (int i = 0; i < Count; ++i) {
        QCOMPARE(::raise(i % 2 == 0 ? SIGTERM : SIGHUP), 0);
    }
    // The event loop has not run during the burst, so all 500 signals must have been kept, in
    // order: number 0 is SIGTERM and number 499, being odd, SIGHUP.
    QTRY_COMPARE(spy.count(), Count);
    QCOMPARE(spy.at(0).at(0).toInt(), SIGTERM);
    QCOMPARE(spy.at(Count - 1).at(0).toInt(), SIGHUP);
}

void tst_TerminationSignals::secondInstanceStaysOut()
{
    TerminationSignals first;
    {
        TerminationSignals second;
        QVERIFY(!second.isInstalled());
    }
    // The second one's end leaves the first one working.
    QSignalSpy spy(&first, &TerminationSignals::terminationRequested);
    QCOMPARE(::raise(SIGINT), 0);
    QTRY_COMPARE(spy.count(), 1);
}

void tst_TerminationSignals::endRestoresThePreviousHandler()
{
    struct sigaction outside = {};
    outside.sa_handler = outsideHandler;
    sigemptyset(&outside.sa_mask);
    struct sigaction before = {};
    // Keeps the handler found at the start, to be put back on the last line.
    QCOMPARE(::sigaction(SIGHUP, &outside, &before), 0);
    {
        TerminationSignals signals_;
        QVERIFY(signals_.isInstalled());
    }
    g_outsideHandlerRan = 0;
    // Were the default action in place instead of outsideHandler, this SIGHUP would end the test
    // program.
    QCOMPARE(::raise(SIGHUP), 0);
    QCOMPARE(static_cast<int>(g_outsideHandlerRan), 1);
    QCOMPARE(::sigaction(SIGHUP, &before, nullptr), 0);
}

QTEST_GUILESS_MAIN(tst_TerminationSignals)
#include "tst_termination_signals.moc"
