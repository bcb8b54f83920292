/*
 * Checks that CountText puts the number before the noun and takes the singular word for 1 but the
 * plural for 0 and 2.
 */
#include "core/common/count_text.h"

#include <QTest>

class tst_CountText : public QObject
{
    Q_OBJECT

private slots:
    void count_data();
    void count();
};

void tst_CountText::count_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");

    QTest::newRow("none") << qint64{0} << "0 clients";
    QTest::newRow("one") << qint64{1} << "1 client";
    QTest::newRow("two") << qint64{2} << "2 clients";
}

void tst_CountText::count()
{
    QFETCH(qint64, count);
    // QTEST fetches the expected "text" column itself.
    QTEST(CountText(count, u"client", u"clients"), "text");
}

QTEST_APPLESS_MAIN(tst_CountText)
#include "tst_count_text.moc"
