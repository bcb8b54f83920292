#include "routing/route_cells.h"

#include <QTest>

class tst_RouteCells : public QObject
{
    Q_OBJECT

private slots:
    void cells_data();
    void cells();
};

void tst_RouteCells::cells_data()
{
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("secondRow");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("previousSecond");
    QTest::addColumn<QString>("rowText");
    QTest::addColumn<QString>("secondCell");

    QTest::newRow("single input") << 5 << 0 << 0 << " 9"
                                  << "Cam 1\t 5\t\t"
                                  << "";
    QTest::newRow("unassigned") << 0 << 0 << 0 << ""
                                << "Cam 1\t\t\t"
                                << "";
    QTest::newRow("and") << 5 << 7 << 1 << ""
                         << "Cam 1\t 5\t&\t 7"
                         << " 7";
    QTest::newRow("or") << 5 << 7 << 2 << ""
                        << "Cam 1\t 5\t||\t 7"
                        << " 7";
    QTest::newRow("boolean second unassigned") << 5 << 0 << 1 << ""
                                               << "Cam 1\t 5\t&\t 0"
                                               << " 0";
    QTest::newRow("input not configured") << 41 << 0 << 0 << ""
                                          << "Cam 1\t 41\t\t"
                                          << "";
    QTest::newRow("mode 3 keeps the fourth column") << 5 << 7 << 3 << " 9"
                                                    << "Cam 1\t 5\t\t 9"
                                                    << " 9";
    QTest::newRow("negative mode keeps it too") << 5 << 7 << -1 << " 9"
                                                << "Cam 1\t 5\t\t 9"
                                                << " 9";
}

void tst_RouteCells::cells()
{
    QFETCH(int, firstRow);
    QFETCH(int, secondRow);
    QFETCH(int, mode);
    QFETCH(QString, previousSecond);
    QFETCH(QString, rowText);
    QFETCH(QString, secondCell);

    const RouteCells cells = MakeRouteCells(firstRow, secondRow, mode, previousSecond);
    QCOMPARE(OutputRowText(QStringLiteral("Cam 1"), cells), rowText);
    QCOMPARE(cells.secondInput, secondCell);
}

QTEST_GUILESS_MAIN(tst_RouteCells)
#include "tst_route_cells.moc"
