/*
 * Checks how RoutingTable finds rows by unit and channel, how a certainty set for an address
 * spreads over its outputs, and which changes count as unsaved. The helper threeByTwo repeats
 * addresses on purpose, since a lookup has to settle on one row while a certainty has to reach all
 * of them.
 */
#include "core/routing/routing_table.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The program's copy of the routing table on its own, with no window.
class tst_RoutingTable : public QObject
{
    Q_OBJECT

private slots:
    void rowsOfAnAddress_data();
    void rowsOfAnAddress();
    void certaintyFollowsEveryRowOfAnAddress();
    void onlyOfflineChangesAreUnsaved();
};

namespace {

// Outputs 1..3 at 3/1, 3/2, 3/1; inputs 0..2 at 0/0, 3/2, 3/2.
RoutingTable threeByTwo()
{
    RoutingTable table;
    const int outputs[][2] = {{3, 1}, {3, 2}, {3, 1}};
    for (int k = 1; k <= 3; ++k) {
        table.outUnits.set(k, int16_t(outputs[k - 1][0]));
        table.outChannels.set(k, int16_t(outputs[k - 1][1]));
    }
    // The counts are set apart from the rows. The row after the last one, 4 for outputs and 3 for
    // inputs, is the spare row a failed lookup returns.
    table.outputCount = 3;
    for (int n = 1; n <= 2; ++n) {
        table.inUnits.set(n, 3);
        table.inChannels.set(n, 2);
    }
    table.inputCount = 2;
    return table;
}

} // namespace

void tst_RoutingTable::rowsOfAnAddress_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("outputRow");
    QTest::addColumn<int>("inputRow");

    // Outputs 1 and 3 are both at 3/1 and the lower row wins. No input is there, so that lookup
    // gives the spare row 3.
    QTest::newRow("first of a repeated address") << 3 << 1 << 1 << 3;
    QTest::newRow("both tables") << 3 << 2 << 2 << 1;
    // Input row 0 was never written and stays 0/0, which makes it Unassigned. Outputs have no such
    // row and give the spare one.
    QTest::newRow("Unassigned") << 0 << 0 << 4 << 0;
    QTest::newRow("nobody's: the spare rows") << 9 << 9 << 4 << 3;
    // 65539 is 65536 + 3, so cut to 16 bits it would be 3 and wrongly find output 1.
    QTest::newRow("beyond 16 bits") << 65539 << 1 << 4 << 3;
}

void tst_RoutingTable::rowsOfAnAddress()
{
    QFETCH(int, unit);
    QFETCH(int, channel);
    QFETCH(int, outputRow);
    QFETCH(int, inputRow);
    RoutingTable table = threeByTwo();
    QCOMPARE(table.outputRow(unit, channel), outputRow);
    QCOMPARE(table.inputRow(unit, channel), inputRow);
    // A row written since is looked at anew.
    table.outUnits.set(3, int16_t(9));
    table.outChannels.set(3, int16_t(9));
    // Before the change 9/9 gave the spare row 4.
    QCOMPARE(table.outputRow(9, 9), 3);
}

void tst_RoutingTable::certaintyFollowsEveryRowOfAnAddress()
{
    RoutingTable table = threeByTwo();
    table.localMaps.set(1, u"[3][1][3][2][1][0][0][0]"_s);
    table.setCertainty(3, 1, RouteCertainty::Unconfirmed);
    QVERIFY(table.hasUnconfirmedRoutes());
    // Outputs 1 and 3 share 3/1, so both are unknown although only output 1 holds a route.
    QCOMPARE(table.unknownRouteCount(), 2);
    QCOMPARE(table.certainties.value(2), RouteCertainty::Known);
    table.clearRoutes();
    QVERIFY(!table.hasUnconfirmedRoutes());
    // There is one record per output, empty where no route is set.
    QCOMPARE(table.records(), (QStringList{QString(), QString(), QString()}));
}

void tst_RoutingTable::onlyOfflineChangesAreUnsaved()
{
    RoutingTable table;
    // True stands for a change made online, which leaves nothing unsaved.
    table.markChanged(true);
    QVERIFY(!table.changedOffline());
    table.markChanged(false);
    QVERIFY(table.changedOffline());
    table.markSaved();
    QVERIFY(!table.changedOffline());
}

QTEST_MAIN(tst_RoutingTable)
#include "tst_routing_table.moc"
