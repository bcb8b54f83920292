#include "app/window_outline.h"

#include <QTest>

class TestWindowOutline : public QObject
{
    Q_OBJECT

private slots:
    void points_data();
    void points();
    void span_data();
    void span();
    void scaledPoint_data();
    void scaledPoint();
};

void TestWindowOutline::points_data()
{
    QTest::addColumn<int>("i");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");

    QTest::newRow("first") << 0 << 58 << 29;
    QTest::newRow("top right") << 12 << 563 << 45;
    QTest::newRow("bottom right") << 24 << 546 << 568;
    QTest::newRow("bottom left") << 36 << 43 << 551;
    QTest::newRow("last") << 47 << 56 << 30;
    QTest::newRow("below the range") << -1 << 0 << 0;
    QTest::newRow("past the range") << 48 << 0 << 0;
}

void TestWindowOutline::points()
{
    QFETCH(int, i);
    QTEST(int(OutlinePointX(int16_t(i))), "x");
    QTEST(int(OutlinePointY(int16_t(i))), "y");
}

void TestWindowOutline::span_data()
{
    QTest::addColumn<double>("twipsPerPixel");
    QTest::addColumn<QRect>("bounds");

    QTest::newRow("96 dpi") << 15.0 << QRect(QPoint(43, 29), QPoint(563, 568));
    // 43 x 1.25 = 53.75 and 563 x 1.25 = 703.75; 29 x 1.25 = 36.25 and 568 x 1.25 = 710.
    QTest::newRow("120 dpi") << 12.0 << QRect(QPoint(54, 36), QPoint(704, 710));
}

void TestWindowOutline::span()
{
    QFETCH(double, twipsPerPixel);
    const QList<QPoint> points = ScaledOutline(1.0F, 1.0F, 0, 0, twipsPerPixel, twipsPerPixel);
    QCOMPARE(points.size(), 48);
    QRect bounds(points.first(), points.first());
    for (const QPoint &p : points) {
        bounds = bounds.united(QRect(p, p));
    }
    QTEST(bounds, "bounds");
}

void TestWindowOutline::scaledPoint_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("offset");
    QTest::addColumn<double>("twipsPerPixel");
    QTest::addColumn<int>("i");
    QTest::addColumn<QPoint>("point");

    // 58 x 1.25 = 72.5 goes to the even 72; 554 x 1.25 = 692.5 to 692.
    QTest::newRow("half to even down") << 1.0F << 0 << 12.0 << 0 << QPoint(72, 36);
    QTest::newRow("half to even, other side") << 1.0F << 0 << 12.0 << 21 << QPoint(692, 705);
    QTest::newRow("scale and offset") << 2.0F << 10 << 15.0 << 0 << QPoint(126, 68);
    QTest::newRow("negative offset") << 1.0F << -43 << 15.0 << 36 << QPoint(0, 508);
}

void TestWindowOutline::scaledPoint()
{
    QFETCH(float, scale);
    QFETCH(int, offset);
    QFETCH(double, twipsPerPixel);
    QFETCH(int, i);
    const QList<QPoint> points =
        ScaledOutline(scale, scale, int16_t(offset), int16_t(offset), twipsPerPixel, twipsPerPixel);
    QTEST(points.at(i), "point");
}

QTEST_GUILESS_MAIN(TestWindowOutline)
#include "tst_window_outline.moc"
