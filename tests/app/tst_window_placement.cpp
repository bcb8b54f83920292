/*
 * Checks where PlaceOnScreen puts the window, given the free area of a screen, the visible panel's
 * rectangle inside the window and the wanted position. The rows show that the panel, not the whole
 * window, is kept inside the area, so the window's own corner may lie outside it. Where the panel
 * is too large, its top-left corner wins.
 */
#include "window/app/window_placement.h"

#include <QTest>

class tst_WindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void place_data();
    void place();
};

void tst_WindowPlacement::place_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("outline");
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QPoint>("placed");

    // The main window's panel: x 43 to 563, y 29 to 568 of its 655 x 595.
    const QRect panel(43, 29, 521, 540);
    const QRect screen(0, 0, 1024, 600);
    QTest::newRow("fits where wanted") << screen << panel << QPoint(209, 1) << QPoint(209, 1);
    QTest::newRow("wanted above the top") << screen << panel << QPoint(209, -60) << QPoint(209, -29);
    // One past the panel's last pixel is 43 + 521 = 564 across and 29 + 540 = 569 down, which
    // gives (460, 31).
    QTest::newRow("wanted past the right and the bottom")
        << screen << panel << QPoint(700, 200) << QPoint(1024 - 564, 600 - 569);
    QTest::newRow("below a top panel of 32")
        << QRect(0, 32, 1024, 568) << panel << QPoint(209, 1) << QPoint(209, 3);
    // The panel's left edge goes to the dock's edge: 64 - 43 = 21.
    QTest::newRow("beside a left dock of 64")
        << QRect(64, 0, 960, 600) << panel << QPoint(0, 20) << QPoint(21, 20);
    // Scale 1.5 on 1024 x 600: the screen is 683 x 400, the panel 521 x 540.
    QTest::newRow("taller than the screen: its top in view")
        << QRect(0, 0, 683, 400) << panel << QPoint(38, -99) << QPoint(38, -29);
    QTest::newRow("larger both ways: its top-left corner in view")
        << QRect(0, 0, 400, 300) << panel << QPoint(-100, -100) << QPoint(-43, -29);
    QTest::newRow("exactly as high as the screen")
        << QRect(0, 0, 683, 540) << panel << QPoint(0, 50) << QPoint(0, -29);
    QTest::newRow("second screen to the right")
        << QRect(1920, 0, 1280, 1024) << QRect(0, 0, 480, 392) << QPoint(100, 100) << QPoint(1920, 100);
}

void tst_WindowPlacement::place()
{
    QFETCH(QRect, available);
    QFETCH(QRect, outline);
    QFETCH(QPoint, wanted);
    QFETCH(QPoint, placed);
    QCOMPARE(PlaceOnScreen(available, outline, wanted), placed);
}

QTEST_GUILESS_MAIN(tst_WindowPlacement)
#include "tst_window_placement.moc"
