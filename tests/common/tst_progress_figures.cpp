/*
 * Checks ProgressAt, which works out a percentage and the seconds left from the amount done, the
 * total and the time elapsed, and passes its result on to ProgressShareTexts, which words it from
 * longest to shortest. A figure that cannot be worked out is -1, and the texts that would need it
 * are absent.
 */
#include "core/common/progress_figures.h"

#include <QTest>

class tst_ProgressFigures : public QObject
{
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
};

void tst_ProgressFigures::figures_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("secondsLeft");
    // The texts longest first, between " | ".
    QTest::addColumn<QString>("text");

    QTest::newRow("length not known") << 7 << 0 << qint64(1000) << -1 << -1 << "";
    QTest::newRow("nothing done yet") << 0 << 20 << qint64(0) << 0 << -1 << "0 %";
    // 5 took 2000 ms, so 400 ms each; the 15 left need 6000 ms.
    QTest::newRow("a quarter in 2 s")
        << 5 << 20 << qint64(2000) << 25 << 6 << "25 %, 0:06 left | 25 % 0:06 | 0:06 left | 25 %";
    // 1000 ms * 7 / 3 is 2333 ms, which counts as 3 s.
    QTest::newRow("seconds rounded up")
        << 3 << 10 << qint64(1000) << 30 << 3 << "30 %, 0:03 left | 30 % 0:03 | 0:03 left | 30 %";
    QTest::newRow("minutes") << 10 << 100 << qint64(7000) << 10 << 63
                             << "10 %, 1:03 left | 10 % 1:03 | 1:03 left | 10 %";
    // 1 of 999 is cut to 0 %. The 998 left at 5 s each make 4990 s: 1 h, 23 min and 10 s.
    QTest::newRow("hours") << 1 << 999 << qint64(5000) << 0 << 4990
                           << "0 %, 1:23:10 left | 0 % 1:23:10 | 1:23:10 left | 0 %";
    QTest::newRow("done") << 20 << 20 << qint64(8000) << 100 << 0
                          << "100 %, 0:00 left | 100 % 0:00 | 0:00 left | 100 %";
    // More done than the total stays at 100 % and 0 s, not 125 % and a negative time.
    QTest::newRow("the table grew past the last read's length")
        << 25 << 20 << qint64(1000) << 100 << 0 << "100 %, 0:00 left | 100 % 0:00 | 0:00 left | 100 %";
}

void tst_ProgressFigures::figures()
{
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(qint64, elapsedMs);
    QFETCH(int, percent);
    QFETCH(int, secondsLeft);
    QFETCH(QString, text);
    const ProgressFigures figures = ProgressAt(done, total, elapsedMs);
    QCOMPARE(figures.percent, percent);
    QCOMPARE(figures.secondsLeft, secondsLeft);
    // Joined, the texts are checked for order and number in one comparison.
    QCOMPARE(ProgressShareTexts(figures).join(QLatin1String(" | ")), text);
}

QTEST_GUILESS_MAIN(tst_ProgressFigures)
#include "tst_progress_figures.moc"
