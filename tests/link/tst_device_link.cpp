#include "core/link/device_link.h"
#include "core/platform/clock.h"
#include "core/platform/serial_port.h"
#include "support/sim_process.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Long enough for every answer of the simulator on a loaded machine and under the sanitizers.
constexpr int AnswerTimeoutMs = 1000;
} // namespace

// One exchange of the core's link against the simulator, with no window: what it returns
// and what it tells its faces.
class tst_DeviceLink : public QObject
{
    Q_OBJECT

private slots:
    void exchangeGivesItsOwnResult_data();
    void exchangeGivesItsOwnResult();
};

void tst_DeviceLink::exchangeGivesItsOwnResult_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("complete");

    QTest::newRow("answered") << QStringList{} << u"Set 3  5\r\nOK\r\n."_s << u"OK"_s << true << true;
    QTest::newRow("partial answer without the dot")
        << QStringList{u"--partial"_s} << u"Set 3  5\r\nOK\r\n"_s << u"OK"_s << true << false;
    QTest::newRow("silent") << QStringList{u"--silent"_s} << QString() << QString() << false << false;
    // The rest after the first "." stays at the port and is dropped before the next command.
    QTest::newRow("dot inside the answer")
        << QStringList{u"--dot-inside"_s} << u"Set 3  5\r\nOK 3."_s << QString() << true << true;
}

void tst_DeviceLink::exchangeGivesItsOwnResult()
{
    QFETCH(QStringList, simArgs);
    QFETCH(QString, raw);
    QFETCH(QString, line);
    QFETCH(bool, answered);
    QFETCH(bool, complete);
    SimProcess sim(simArgs);
    SerialPort port;
    port.setAddress(DeviceAddress::localPath(sim.devicePath()));
    QVERIFY(port.open());
    SystemClock clock;
    DeviceLink link(port, clock, AnswerTimeoutMs);
    QSignalSpy started(&link, &DeviceLink::exchangeStarted);
    QSignalSpy ended(&link, &DeviceLink::exchangeEnded);

    const Exchange &exchange = link.exchange(u"Set 3  5"_s);
    QCOMPARE(exchange.raw, raw);
    QCOMPARE(exchange.line, line);
    QCOMPARE(exchange.answered, answered);
    QCOMPARE(exchange.complete, complete);
    QCOMPARE(started.size(), 1);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().first().value<Exchange>().raw, raw);

    QTest::qWait(100);
    const Exchange &next = link.exchange(u"Res 3  5"_s);
    QCOMPARE(next.raw.startsWith("Res 3  5\r\n"_L1), answered);
    QCOMPARE(sim.receivedLines(), (QStringList{u"Set 3  5\\r\\n"_s, u"Res 3  5\\r\\n"_s}));
}

QTEST_MAIN(tst_DeviceLink)
#include "tst_device_link.moc"
