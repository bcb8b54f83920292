/*
 * Checks the row searches for output and input addresses against lists that the fixture writes
 * into the window. init() builds a fresh fixture before a test function or data row runs and
 * cleanup() drops it, so rows set by one case cannot reach the next. The data-driven tests search
 * a fixed list once; the last test alters cells and counts between searches, so its steps depend
 * on their order.
 */
#include "support/window_fixture.h"

#include <QLabel>
#include <QTest>

class tst_RowSearches : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void outputRowOfAnAddress_data();
    void outputRowOfAnAddress();
    void inputRowOfAnAddress_data();
    void inputRowOfAnAddress();
    void searchInputList();
    void searchesFollowChangedTables();

private:
    std::unique_ptr<WindowFixture> h;
};

void tst_RowSearches::init()
{
    h = std::make_unique<WindowFixture>(QStringList{});
}

void tst_RowSearches::cleanup()
{
    h.reset();
}

void tst_RowSearches::outputRowOfAnAddress_data()
{
    QTest::addColumn<QList<UnitChannel>>("outputs");
    QTest::addColumn<UnitChannel>("wanted");
    QTest::addColumn<int>("row");

    const QList<UnitChannel> studio{{3, 4}, {3, 5}, {4, 3}, {3, 5}};
    QTest::newRow("first") << studio << UnitChannel{3, 4} << 1;
    QTest::newRow("tie goes to the lowest row") << studio << UnitChannel{3, 5} << 2;
    QTest::newRow("unit and channel both count") << studio << UnitChannel{4, 3} << 3;
    // A miss gives the row after the last output: four outputs, so 5.
    QTest::newRow("none: the spare row") << studio << UnitChannel{4, 4} << 5;
    // With an empty list even 0/0 is a miss for outputs and gives 0 + 1 = 1; the input search
    // below gives 0 for it.
    QTest::newRow("no outputs") << QList<UnitChannel>{} << UnitChannel{0, 0} << 1;
}

void tst_RowSearches::outputRowOfAnAddress()
{
    QFETCH(QList<UnitChannel>, outputs);
    QFETCH(UnitChannel, wanted);
    QFETCH(int, row);

    frmVorn6Main &w = h->w();
    h->setRows(outputs, {});
    QCOMPARE(w.Table().outputRow(int16_t(wanted.first), int16_t(wanted.second)), row);
}

void tst_RowSearches::inputRowOfAnAddress_data()
{
    QTest::addColumn<QList<UnitChannel>>("inputs");
    QTest::addColumn<UnitChannel>("wanted");
    QTest::addColumn<int>("row");

    const QList<UnitChannel> studio{{1, 2}, {5, 6}, {1, 2}};
    QTest::newRow("Unassigned is row 0") << studio << UnitChannel{0, 0} << 0;
    QTest::newRow("found") << studio << UnitChannel{5, 6} << 2;
    QTest::newRow("tie goes to the lowest row") << studio << UnitChannel{1, 2} << 1;
    // This is the first address with its two numbers swapped, so it must miss: 3 inputs + 1 = 4.
    QTest::newRow("none") << studio << UnitChannel{2, 1} << 4;
    QTest::newRow("no inputs, 0/0") << QList<UnitChannel>{} << UnitChannel{0, 0} << 0;
    QTest::newRow("no inputs, other") << QList<UnitChannel>{} << UnitChannel{1, 2} << 1;
}

void tst_RowSearches::inputRowOfAnAddress()
{
    QFETCH(QList<UnitChannel>, inputs);
    QFETCH(UnitChannel, wanted);
    QFETCH(int, row);

    frmVorn6Main &w = h->w();
    h->setRows({}, inputs);
    QCOMPARE(w.Table().inputRow(int16_t(wanted.first), int16_t(wanted.second)), row);
}

void tst_RowSearches::searchInputList()
{
    frmVorn6Main &w = h->w();
    h->setRows({}, {{1, 2}, {-5, 6}});
    QCOMPARE(w.Table().inputRow(-5, 6), 2);
    QCOMPARE(w.Table().inputRow(6, -5), 3);
}

// The searches remember the rows of each address; a table written since, or a count
// changed, must be searched as it is now.
void tst_RowSearches::searchesFollowChangedTables()
{
    frmVorn6Main &w = h->w();
    h->setRows({{3, 4}, {3, 5}, {6, 6}}, {{1, 2}, {5, 6}, {8, 9}});
    QCOMPARE(w.Table().outputRow(3, 5), 2);
    QCOMPARE(w.Table().inputRow(5, 6), 2);

    // Row 1 turns from 3/4 into 3/5 and now ties with row 2, so the answer found a moment ago must
    // move from 2 to 1.
    w.OutChannels.set(1, 5);
    QCOMPARE(w.Table().outputRow(3, 5), 1);
    QCOMPARE(w.Table().outputRow(6, 6), 3);
    // Row 3 still holds 6/6 but lies outside the count, so the search misses and gives 1 + 1 = 2.
    w.OutputCount = 1;
    QCOMPARE(w.Table().outputRow(6, 6), 2);

    // Row 2 becomes 7/6. The old address 5/6 must miss (3 + 1 = 4), and the new one must be found
    // in the same row.
    w.InUnits.set(2, 7);
    QCOMPARE(w.Table().inputRow(5, 6), 4);
    QCOMPARE(w.Table().inputRow(7, 6), 2);
    QCOMPARE(w.Table().inputRow(8, 9), 3);
    w.InputCount = 1;
    QCOMPARE(w.Table().inputRow(8, 9), 2);
    QCOMPARE(w.Table().inputRow(1, 2), 1);
}

QTEST_MAIN(tst_RowSearches)
#include "tst_row_searches.moc"
