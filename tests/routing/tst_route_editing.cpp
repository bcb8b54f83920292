/*
 * Clicks through route changes on the main window and compares the lines the simulator received,
 * the program's own table in LocalMaps and the row text drawn in List1. Each test starts its own
 * WindowFixture, so no route or selection carries over to the next. A press takes its output from
 * List1 and its inputs from list2 and list3, so those rows are selected before cmdMapIt or a
 * cmdBool button is clicked. What the simulator sees is compared with the waiting QTRY_ macros
 * because it arrives over time, while the window is compared as soon as the click returns.
 */
#include "support/window_fixture.h"

#include "window/widgets/colours.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

// "Map Tally", AND and OR, and the Boolean switch, clicked on the real window against the
// simulator. Output row 2 is 3/4, input row 5 is 1/2, input row 7 is 5/6.
class tst_RouteEditing : public QObject
{
    Q_OBJECT

private slots:
    void mapTallySendsAndShowsTheRoute();
    void unassignedClearsTheRoute();
    void unansweredClearLeavesTheRouteUnknown();
    void booleanRoutes_data();
    void booleanRoutes();
    void offlineChangesOnlyTheProgramsTable();
    void unknownBooleanModeKeepsTheFourthColumn();
    void booleanSwitch();
};

void tst_RouteEditing::mapTallySendsAndShowsTheRoute()
{
    WindowFixture h(RoutingConfig(6, 10));
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    // List1 counts from 0, so row 1 is output 2. list2 holds Unassigned in row 0, so its row 5 is
    // input 5 itself.
    w.List1->selectRow(1);
    w.list2->selectRow(5);

    QTest::mouseClick(w.cmdMapIt, Qt::LeftButton);

    // The doubled backslashes make the expected text end in the spelt-out characters \r\n, which
    // is how the simulator lists a line.
    QTRY_COMPARE(h.sim.linesSinceMark(), QStringList{u"Map 3 4 1 2\\r\\n"_s});
    // Output 3/4, input 1/2, map enable 1, then no second input (0/0) and mode 0 for a single
    // route.
    QCOMPARE(w.LocalMaps.value(2), QStringLiteral("[3][4][1][2][1][0][0][0]"));
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t 5\t\t"));
    QCOMPARE(w.txtInput->text(), QStringLiteral("5"));
    // An accepted press moves on to the next output, from row 1 to row 2, so that outputs can be
    // mapped one after another. The label then shows the channel of output 3, which is 3/5.
    QCOMPARE(w.List1->selectedRow(), 2);
    QCOMPARE(w.lblOutChannel->text(), QStringLiteral("5"));
    QVERIFY(w.List1->hasFocus());
    QTRY_COMPARE(h.sim.tableEntries(), QStringList{u"[3][4][1][2][1][0][0][0]"_s});
}

void tst_RouteEditing::unassignedClearsTheRoute()
{
    WindowFixture h(RoutingConfig(6, 10));
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    w.List1->selectRow(1);
    w.list2->selectRow(5);
    QTest::mouseClick(w.cmdMapIt, Qt::LeftButton);
    QTRY_COMPARE(h.sim.linesSinceMark(), QStringList{u"Map 3 4 1 2\\r\\n"_s});
    // From here linesSinceMark() holds only what the second press sends.
    h.sim.mark();

    // The first press moved the selection on to output 3, so output 2 has to be selected again.
    w.List1->selectRow(1);
    w.list2->selectRow(0);
    QTest::mouseClick(w.cmdMapIt, Qt::LeftButton);

    // Clearing takes two lines in this order, each with two blanks between unit and channel where
    // Map has one.
    QTRY_COMPARE(h.sim.linesSinceMark(), (QStringList{u"Res 3  4\\r\\n"_s, u"ClrMap 3  4\\r\\n"_s}));
    // An output without a route is kept as empty text, not as eight zeros.
    QCOMPARE(w.LocalMaps.value(2), QString());
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t\t\t"));
    QCOMPARE(w.txtInput->text(), QStringLiteral("0"));
    QCOMPARE(w.List1->selectedRow(), 2);
    // With its only route gone, the simulator's table is down to the all-zero entry that ends it.
    QTRY_COMPARE(h.sim.tableEntries(), QStringList{u"[0][0][0][0][0][0][0][0]"_s});
}

void tst_RouteEditing::unansweredClearLeavesTheRouteUnknown()
{
    WindowFixture h(RoutingConfig(6, 10));
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    w.List1->selectRow(1);
    w.list2->selectRow(5);
    QTest::mouseClick(w.cmdMapIt, Qt::LeftButton);

    // With the simulator gone the next press gets no answer, while the route mapped before it is
    // still in the window.
    h.sim.kill();
    w.List1->selectRow(1);
    w.list2->selectRow(0);
    // A successful clear writes 0 here, so a 3 that survives the press shows that the failed one
    // left the box alone.
    w.txtInput->setText(QStringLiteral("3"));
    QTest::mouseClick(w.cmdMapIt, Qt::LeftButton);

    // "Res" may have reached the device before the line went: the route is not known.
    QCOMPARE(w.LocalMaps.value(2), QString());
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t?\t\t"));
    // The empty route alone would look like an unassigned output. The certainty tells the two
    // apart, and the row draws it as "?". It is indexed by output number from 1, unlike the list
    // row.
    QCOMPARE(w.RouteCertainties.value(2), RouteCertainty::Unconfirmed);
    QCOMPARE(w.txtInput->text(), QStringLiteral("3"));
    QCOMPARE(w.List1->selectedRow(), 2);
}

void tst_RouteEditing::booleanRoutes_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("route");

    // The first input goes out as a plain Map and the second as AND: input 5 gives "Map 3 4 1 2",
    // input 7 gives "AND 3 4 5 6", and the route ends in 5, 6 and mode 1.
    QTest::newRow("AND of 5 and 7") << 0 << 5 << 7
                                    << QStringList{u"Map 3 4 1 2\\r\\n"_s, u"AND 3 4 5 6\\r\\n"_s}
                                    << "Out 2\t 5\t&\t 7"
                                    << "[3][4][1][2][1][5][6][1]";
    // The same two inputs the other way round: the list2 row is always the one sent with Map, and
    // mode 2 stands for OR.
    QTest::newRow("OR of 7 and 5") << 1 << 7 << 5
                                   << QStringList{u"Map 3 4 5 6\\r\\n"_s, u"OR 3 4 1 2\\r\\n"_s}
                                   << "Out 2\t 7\t||\t 5"
                                   << "[3][4][5][6][1][1][2][2]";
    // Unassigned in either list refuses the press: nothing is sent, no route is stored, and the
    // row keeps the single tab it had before any route was drawn.
    QTest::newRow("OR with the second list on Unassigned") << 1 << 5 << 0 << QStringList{} << "Out 2\t"
                                                           << "";
    QTest::newRow("AND with the first list on Unassigned") << 0 << 0 << 7 << QStringList{} << "Out 2\t"
                                                           << "";
}

void tst_RouteEditing::booleanRoutes()
{
    QFETCH(int, button);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QStringList, lines);
    QFETCH(QString, row);
    QFETCH(QString, route);

    WindowFixture h(RoutingConfig(6, 10));
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    // Ticking comes before the selections because it shows list3 and the two buttons and sets both
    // input lists to row 1, which would undo a choice made earlier.
    QTest::mouseClick(w.Check3, Qt::LeftButton);
    QVERIFY(w.Check3->isChecked());
    w.List1->selectRow(1);
    w.list2->selectRow(first);
    w.list3->selectRow(second);

    QTest::mouseClick(w.cmdBool[std::size_t(button)], Qt::LeftButton);

    QTRY_COMPARE(h.sim.linesSinceMark(), lines);
    QCOMPARE(w.List1->rowText(1), row);
    QCOMPARE(w.LocalMaps.value(2), route);
    // Only an accepted press moves on to the next output; a refused one stays on row 1.
    QCOMPARE(w.List1->selectedRow(), lines.isEmpty() ? 1 : 2);
    if (!lines.isEmpty()) {
        QCOMPARE(w.txtInput->text(), QString::number(first));
        QVERIFY(w.List1->hasFocus());
        QTRY_COMPARE(h.sim.tableEntries(), QStringList{route});
    }
}

void tst_RouteEditing::offlineChangesOnlyTheProgramsTable()
{
    WindowFixture h(RoutingConfig(6, 10));
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    w.List1->selectRow(1);
    w.list2->selectRow(5);
    QTest::mouseClick(w.cmdMapIt, Qt::LeftButton);

    QCOMPARE(w.LocalMaps.value(2), QStringLiteral("[3][4][1][2][1][0][0][0]"));
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t 5\t\t"));
    QCOMPARE(w.List1->selectedRow(), 2);

    QTest::mouseClick(w.Check3, Qt::LeftButton);
    w.List1->selectRow(3);
    w.list2->selectRow(7);
    w.list3->selectRow(5);
    QTest::mouseClick(w.cmdBool[0], Qt::LeftButton);
    // List row 3 is output 4 at 3/6. Input 7 (5/6) is first and input 5 (1/2) second, joined by
    // mode 1.
    QCOMPARE(w.LocalMaps.value(4), QStringLiteral("[3][6][5][6][1][1][2][1]"));
    QCOMPARE(w.List1->rowText(3), QStringLiteral("Out 4\t 7\t&\t 5"));

    QTRY_COMPARE(h.sim.linesSinceMark(), QStringList{});
}

void tst_RouteEditing::unknownBooleanModeKeepsTheFourthColumn()
{
    WindowFixture h(RoutingConfig(6, 10));
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    // The routes are written straight into the table, so nothing is drawn until UpdateListBox1 is
    // called.
    w.LocalMaps.set(2, QStringLiteral("[3][4][1][2][1][5][6][1]"));
    w.LocalMaps.set(3, QStringLiteral("[3][5][9][9][1][0][0][0]"));
    w.UpdateListBox1();
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t 5\t&\t 7"));
    // Input 9/9 is not configured: its address, never a row the list does not have.
    QCOMPARE(w.List1->rowText(2), QStringLiteral("Out 3\t9:9\t\t"));

    // Mode 3 is neither AND nor OR. The first input 5/6 is redrawn as 7 and the operator goes
    // blank, but the second input 1/2 is not looked up: the last column would be 5, and instead
    // keeps the 7 of the drawing before.
    w.LocalMaps.set(2, QStringLiteral("[3][4][5][6][1][1][2][3]"));
    w.UpdateListBox1();
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t 7\t\t 7"));
    QCOMPARE(w.OutMaps.value(2), QStringLiteral(" 7"));
    QCOMPARE(w.BoolMaps.value(2), QStringLiteral(" 7"));
}

void tst_RouteEditing::booleanSwitch()
{
    WindowFixture h(RoutingConfig(6, 10));
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    // Any row but 1 will do, so that the jump to row 1 on ticking can be seen.
    w.list2->selectRow(3);

    QTest::mouseClick(w.Check3, Qt::LeftButton);
    QCOMPARE(w.list2->height(), 130);
    QCOMPARE(w.list2->selectedRow(), 1);
    QCOMPARE(w.list3->selectedRow(), 1);
    QVERIFY(w.list3->isVisible());
    QVERIFY(w.cmdBool[0]->isVisible());
    QVERIFY(w.cmdBool[1]->isVisible());
    QCOMPARE(TextColour(w.Check3), Colours::Red);
    QVERIFY(w.List1->hasFocus());

    // Rows other than 1 show that switching off, unlike switching on, leaves both selections as
    // they are.
    w.list2->selectRow(4);
    w.list3->selectRow(6);
    QTest::mouseClick(w.Check3, Qt::LeftButton);
    QCOMPARE(w.list2->height(), 274);
    QVERIFY(!w.list3->isVisible());
    QVERIFY(!w.cmdBool[0]->isVisible());
    QVERIFY(!w.cmdBool[1]->isVisible());
    QCOMPARE(TextColour(w.Check3), Colours::Black);
    QCOMPARE(w.list2->selectedRow(), 4);
    QCOMPARE(w.list3->selectedRow(), 6);
    QVERIFY(w.List1->hasFocus());
}

QTEST_MAIN(tst_RouteEditing)
#include "tst_route_editing.moc"
