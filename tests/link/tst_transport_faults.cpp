#include "support/window_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// How one exchange ends when the device misbehaves: every command ends by the program's
// own 2-second time-out at the latest, and nothing of one answer leaks into the next.
class tst_TransportFaults : public QObject
{
    Q_OBJECT

private slots:
    void faultyAnswers_data();
    void faultyAnswers();
    void leftoverAfterDotNeverReachesNextCommand();
    void deviceVanishingMidAnswer();
    void closedPortEndsByTimeOut();
};

void tst_TransportFaults::faultyAnswers_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("commError");
    QTest::addColumn<QString>("response");
    QTest::addColumn<int>("minMs");
    QTest::addColumn<int>("maxMs");

    QTest::newRow("silent") << QStringList{u"--silent"_s} << false << true << "" << 1990 << 2600;
    QTest::newRow("partial answer without the dot")
        << QStringList{u"--partial"_s} << true << true << "OK" << 1990 << 2600;
    QTest::newRow("dot just before the deadline")
        << QStringList{u"--delay"_s, u"1800"_s} << true << false << "OK" << 1700 << 2100;
    QTest::newRow("dot just after the deadline")
        << QStringList{u"--delay"_s, u"2300"_s} << false << true << "" << 1990 << 2300;
    QTest::newRow("trickle times out on the whole exchange, not per byte")
        << QStringList{u"--trickle"_s, u"300"_s} << true << true << "" << 1990 << 2600;
}

void tst_TransportFaults::faultyAnswers()
{
    QFETCH(QStringList, simArgs);
    QFETCH(bool, result);
    QFETCH(bool, commError);
    QFETCH(QString, response);
    QFETCH(int, minMs);
    QFETCH(int, maxMs);

    WindowFixture h({}, simArgs, ProductWaitTimes());
    QVERIFY(h.port.open());
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(h.w().SendCommand(QStringLiteral("Set 3  5")), result);
    const qint64 ms = timer.elapsed();
    QVERIFY2(ms >= minMs && ms <= maxMs, qPrintable(QString::number(ms)));
    QCOMPARE(h.w().lblError->text(), commError ? QStringLiteral("Comm Error!") : QString());
    QCOMPARE(h.w().Response, response);
    QCOMPARE(h.w().IBuffer.isEmpty(), !result);
}

void tst_TransportFaults::leftoverAfterDotNeverReachesNextCommand()
{
    WindowFixture h({}, {QStringLiteral("--dot-inside")}, ProductWaitTimes());
    QVERIFY(h.port.open());
    QVERIFY(h.w().SendCommand(QStringLiteral("Set 3  5")));
    QVERIFY(h.w().IBuffer.endsWith(u'.'));
    QCOMPARE(h.w().IBuffer.count(u'.'), 1);
    const QString first = h.w().IBuffer;
    // Let the rest of the answer arrive; the next command must not see it.
    QTest::qWait(200);
    QVERIFY(h.w().SendCommand(QStringLiteral("Res 3  5")));
    QVERIFY2(h.w().IBuffer.startsWith(QLatin1String("Res 3  5\r\n")), qPrintable(h.w().IBuffer));
    QVERIFY(!h.w().IBuffer.contains(first));
}

void tst_TransportFaults::deviceVanishingMidAnswer()
{
    // Reached by a link, as a /dev/serial/by-id name, that goes when the adapter goes: the
    // system may give the freed pty to another program.
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("vorn6-link"));
    WindowFixture h({},
                    {QStringLiteral("--link"), link, QStringLiteral("--hangup-after"), QStringLiteral("1")},
                    ProductWaitTimes());
    QVERIFY(h.port.open());
    QElapsedTimer timer;
    timer.start();
    // Half an answer, then the device is gone: the exchange still ends by its time-out
    // and the port is closed once.
    QVERIFY(h.w().SendCommand(QStringLiteral("VER")));
    QVERIFY(timer.elapsed() < 2600);
    QCOMPARE(h.w().lblError->text(), QStringLiteral("Comm Error!"));
    QVERIFY(!h.port.isOpen());
    QVERIFY(h.port.isLost());

    // The next command tries the missing device once, fails at once and waits out its time.
    QTRY_VERIFY(!QFile::exists(link));
    timer.restart();
    QVERIFY(!h.w().SendCommand(QStringLiteral("VER")));
    QVERIFY(timer.elapsed() >= 1990);
    QCOMPARE(h.w().Response, QString());
    QVERIFY(h.port.isLost());
}

void tst_TransportFaults::closedPortEndsByTimeOut()
{
    WindowFixture h({}, {}, ProductWaitTimes());
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!h.w().SendCommand(QStringLiteral("VER")));
    QVERIFY(timer.elapsed() >= 1990);
    QCOMPARE(h.w().lblError->text(), QStringLiteral("Comm Error!"));
    QVERIFY(h.sim.receivedLines().isEmpty());
}

QTEST_MAIN(tst_TransportFaults)
#include "tst_transport_faults.moc"
