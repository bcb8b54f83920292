#include "window/app/window_outline.h"

#include <QRectF>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

class tst_WindowOutline : public QObject
{
    Q_OBJECT

private slots:
    void outsideTheRange_data();
    void outsideTheRange();
    void symmetry_data();
    void symmetry();
    void shape();
    void span_data();
    void span();
    void scaledPoint_data();
    void scaledPoint();
};

namespace {

// The outline as drawn at 96 dpi, from the code under test.
QList<QPointF> Outline()
{
    QList<QPointF> points;
    for (const QPoint &p : ScaledOutline(1.0F, 1.0F, 0, 0, 15.0, 15.0)) {
        points.append(QPointF(p));
    }
    return points;
}

double DistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    const double t = length2 == 0.0 ? 0.0 : std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0);
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

double DistanceToOutline(QPointF p, const QList<QPointF> &outline)
{
    double nearest = std::numeric_limits<double>::max();
    for (qsizetype i = 0; i < outline.size(); ++i) {
        nearest = std::min(nearest, DistanceToSegment(p, outline[i], outline[(i + 1) % outline.size()]));
    }
    return nearest;
}

// Twice the signed area: positive when the points run clockwise on the screen (y down).
double TwiceSignedArea(const QList<QPointF> &outline)
{
    double sum = 0.0;
    for (qsizetype i = 0; i < outline.size(); ++i) {
        const QPointF a = outline[i];
        const QPointF b = outline[(i + 1) % outline.size()];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum;
}

// The smallest rectangle holding every point.
QRectF Bounds(const QList<QPointF> &outline)
{
    double left = outline.first().x();
    double right = left;
    double top = outline.first().y();
    double bottom = top;
    for (const QPointF &p : outline) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

double Cross(QPointF o, QPointF a, QPointF b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

bool SegmentsCross(QPointF a, QPointF b, QPointF c, QPointF d)
{
    return Cross(a, b, c) * Cross(a, b, d) < 0 && Cross(c, d, a) * Cross(c, d, b) < 0;
}

} // namespace

void tst_WindowOutline::outsideTheRange_data()
{
    QTest::addColumn<int>("i");

    QTest::newRow("below the range") << -1;
    QTest::newRow("past the range") << 48;
    QTest::newRow("far past the range") << 32767;
}

void tst_WindowOutline::outsideTheRange()
{
    QFETCH(int, i);
    QCOMPARE(int(OutlinePointX(int16_t(i))), 0);
    QCOMPARE(int(OutlinePointY(int16_t(i))), 0);
}

// The panel is a rounded rectangle drawn by hand on the pixel grid: mirrored across either
// of its centre lines, or turned half a turn, every point falls within a pixel of the
// outline again.
void tst_WindowOutline::symmetry_data()
{
    QTest::addColumn<bool>("mirrorX");
    QTest::addColumn<bool>("mirrorY");

    QTest::newRow("left and right") << true << false;
    QTest::newRow("top and bottom") << false << true;
    QTest::newRow("half a turn") << true << true;
}

void tst_WindowOutline::symmetry()
{
    QFETCH(bool, mirrorX);
    QFETCH(bool, mirrorY);

    const QList<QPointF> outline = Outline();
    const QPointF centre = Bounds(outline).center();
    for (qsizetype i = 0; i < outline.size(); ++i) {
        const QPointF p = outline[i];
        const QPointF image(mirrorX ? 2 * centre.x() - p.x() : p.x(),
                            mirrorY ? 2 * centre.y() - p.y() : p.y());
        const double distance = DistanceToOutline(image, outline);
        QVERIFY2(distance <= 1.0, qPrintable(QStringLiteral("point %1 (%2, %3): its image is %4 px off")
                                                 .arg(i)
                                                 .arg(p.x())
                                                 .arg(p.y())
                                                 .arg(distance)));
    }
}

// One closed line running clockwise that never turns back (a corner on the pixel grid
// turns less than a right angle at each point) nor crosses itself, whose four corners are
// rounded with a radius of 15 to 17 pixels: each cuts away more than the outside of a
// quarter circle of 15 and less than a triangle of 17.
void tst_WindowOutline::shape()
{
    const QList<QPointF> outline = Outline();
    QCOMPARE(outline.size(), 48);
    const qsizetype n = outline.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF in = outline[i] - outline[(i + n - 1) % n];
        const QPointF out = outline[(i + 1) % n] - outline[i];
        QVERIFY2(QPointF::dotProduct(in, out) > 0,
                 qPrintable(QStringLiteral("the outline turns back at point %1").arg(i)));
    }
    for (qsizetype i = 0; i < n; ++i) {
        for (qsizetype j = i + 2; j < n; ++j) {
            if ((j + 1) % n == i) {
                continue;
            }
            QVERIFY2(!SegmentsCross(outline[i], outline[(i + 1) % n], outline[j], outline[(j + 1) % n]),
                     qPrintable(QStringLiteral("edges from points %1 and %2 cross").arg(i).arg(j)));
        }
    }
    const double area = TwiceSignedArea(outline) / 2;
    QVERIFY2(area > 0, "the outline runs counter-clockwise");

    const QRectF bounds = Bounds(outline);
    const double cutAway = bounds.width() * bounds.height() - area;
    const double quarterCircles = 4 * 15 * 15 * (1 - std::numbers::pi / 4);
    const double triangles = 4 * 17 * 17 / 2.0;
    QVERIFY2(cutAway > quarterCircles && cutAway < triangles,
             qPrintable(QStringLiteral("the corners cut away %1 square pixels").arg(cutAway)));
}

void tst_WindowOutline::span_data()
{
    QTest::addColumn<double>("twipsPerPixel");
    QTest::addColumn<QRect>("bounds");

    QTest::newRow("96 dpi") << 15.0 << QRect(QPoint(43, 29), QPoint(563, 568));
    // 43 x 1.25 = 53.75 and 563 x 1.25 = 703.75; 29 x 1.25 = 36.25 and 568 x 1.25 = 710.
    QTest::newRow("120 dpi") << 12.0 << QRect(QPoint(54, 36), QPoint(704, 710));
}

void tst_WindowOutline::span()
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

void tst_WindowOutline::scaledPoint_data()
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

void tst_WindowOutline::scaledPoint()
{
    QFETCH(float, scale);
    QFETCH(int, offset);
    QFETCH(double, twipsPerPixel);
    QFETCH(int, i);
    const QList<QPoint> points =
        ScaledOutline(scale, scale, int16_t(offset), int16_t(offset), twipsPerPixel, twipsPerPixel);
    QTEST(points.at(i), "point");
}

QTEST_GUILESS_MAIN(tst_WindowOutline)
#include "tst_window_outline.moc"
