/*
 * Checks how two lists of route records are compared output by output, and how one route is turned
 * into the text of a table cell. The comparison tests share studioLayout() and pass their results
 * through describe(), which flattens a difference into one line so that a failure shows the
 * content and the order together. compare() covers two plain lists, unknownOutputsAreListed() adds
 * outputs whose table route is not known, and afterALoad() compares a table read back with the
 * records that were loaded. cellText() uses the inputs of the same layout alone.
 */
#include "core/routing/table_compare.h"

#include <QTest>

namespace {

// Outputs 1..3 on unit 1, output 4 repeating output 1's address; inputs on unit 2.
RoutingLayout studioLayout()
{
    RoutingLayout layout;
    // Output 4 shares address 1:1, yet the expected differences for that address name output 1
    // alone, so the lowest output stands for a repeated address.
    layout.outputs = {{QStringLiteral("Cam 1 Tally"), 1, 1},
                      {QStringLiteral("Cam 2 Tally"), 1, 2},
                      {QStringLiteral("Cam 3 Tally"), 1, 3},
                      {QStringLiteral("Cam 1 Again"), 1, 1}};
    // Index 0 holds the entry for 0/0, and the last input has no name so that cellText() can check
    // the fallback to its address.
    layout.inputs = {{QStringLiteral("Unassigned"), 0, 0},
                     {QStringLiteral("Camera 1"), 2, 1},
                     {QStringLiteral("Camera 2"), 2, 2},
                     {QString(), 2, 3}};
    return layout;
}

// "output unit:channel name | table route | file route", one line per difference.
QStringList describe(const QList<RouteDifference> &differences)
{
    QStringList lines;
    for (const RouteDifference &d : differences) {
        // Name and routes go in through one arg() call with three arguments, which fills their
        // places in a single pass; a percent sign followed by a digit in a name is then not taken
        // for another place.
        lines.append(QStringLiteral("%1 %2:%3 %4 | %5 | %6")
                         .arg(d.output)
                         .arg(d.outUnit)
                         .arg(d.outChannel)
                         .arg(d.name, d.tableKnown ? d.tableRoute : QStringLiteral("?"), d.fileRoute));
    }
    return lines;
}

} // namespace

class tst_TableCompare : public QObject
{
    Q_OBJECT

private slots:
    void compare_data();
    void compare();
    void unknownOutputsAreListed();
    void afterALoad_data();
    void afterALoad();
    void cellText_data();
    void cellText();
};

void tst_TableCompare::compare_data()
{
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("differences");

    // Fields 1 and 2 are the output's unit and channel, 3 and 4 its input, 6 and 7 a second input.
    // The last field is 0 for a single input, 1 for AND and 2 for OR.
    const QString cam1 = QStringLiteral("[1][1][2][1][1][0][0][0]");
    const QString cam2 = QStringLiteral("[1][2][2][2][1][0][0][0]");
    const QString cam3And = QStringLiteral("[1][3][2][1][1][2][2][1]");

    QTest::newRow("same") << QStringList{cam1, cam2, cam3And} << QStringList{cam1, cam2, cam3And}
                          << QStringList{};
    // Cam 2 differs in field 5 alone, and Cam 1 has 7/7 as a second input while its last field is
    // 0. Neither changes the route, so nothing is reported.
    QTest::newRow("same routes in another order and form")
        << QStringList{cam1, cam2, cam3And}
        << QStringList{QStringLiteral("[1][3][2][1][1][2][2][1]"), QStringLiteral("[1][2][2][2][0][0][0][0]"),
                       QStringLiteral("[1][1][2][1][1][7][7][0]")}
        << QStringList{};
    QTest::newRow("both empty") << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("changed input")
        << QStringList{cam1, cam2} << QStringList{cam1, QStringLiteral("[1][2][2][3][1][0][0][0]")}
        << QStringList{
               QStringLiteral("2 1:2 Cam 2 Tally | [1][2][2][2][1][0][0][0] | [1][2][2][3][1][0][0][0]")};
    QTest::newRow("AND vs OR")
        << QStringList{cam3And} << QStringList{QStringLiteral("[1][3][2][1][1][2][2][2]")}
        << QStringList{
               QStringLiteral("3 1:3 Cam 3 Tally | [1][3][2][1][1][2][2][1] | [1][3][2][1][1][2][2][2]")};
    QTest::newRow("changed second input")
        << QStringList{cam3And} << QStringList{QStringLiteral("[1][3][2][1][1][2][3][1]")}
        << QStringList{
               QStringLiteral("3 1:3 Cam 3 Tally | [1][3][2][1][1][2][2][1] | [1][3][2][1][1][2][3][1]")};
    // Both records hold 2/2 as a second input; the last field alone decides whether it counts, so
    // 0 against 1 is a difference.
    QTest::newRow("single vs AND")
        << QStringList{QStringLiteral("[1][3][2][1][1][2][2][0]")} << QStringList{cam3And}
        << QStringList{
               QStringLiteral("3 1:3 Cam 3 Tally | [1][3][2][1][1][2][2][0] | [1][3][2][1][1][2][2][1]")};
    // A side without a route for the output is shown as an empty text, here after the last bar.
    QTest::newRow("output absent from the file")
        << QStringList{cam1, cam2} << QStringList{cam1}
        << QStringList{QStringLiteral("2 1:2 Cam 2 Tally | [1][2][2][2][1][0][0][0] | ")};
    QTest::newRow("extra records in the file")
        << QStringList{cam1} << QStringList{cam1, cam2}
        << QStringList{QStringLiteral("2 1:2 Cam 2 Tally |  | [1][2][2][2][1][0][0][0]")};
    // The last record for 1:2 equals the table's, so its earlier route to 2/1 is forgotten. The
    // last one for 1:1 goes to 2/2 instead of 2/1, so output 1 is the one difference.
    QTest::newRow("later record of an output replaces the earlier")
        << QStringList{cam1, cam2}
        << QStringList{QStringLiteral("[1][2][2][1][1][0][0][0]"), cam1, cam2,
                       QStringLiteral("[1][1][2][2][1][0][0][0]")}
        << QStringList{
               QStringLiteral("1 1:1 Cam 1 Tally | [1][1][2][1][1][0][0][0] | [1][1][2][2][1][0][0][0]")};
    // The record to 0/0 comes after cam2 and cancels it. Output 2 then has no route in the file
    // and none in the table, which counts as equal.
    QTest::newRow("a route to input 0 is no route")
        << QStringList{cam1} << QStringList{cam1, cam2, QStringLiteral("[1][2][0][0][1][0][0][0]")}
        << QStringList{};
    QTest::newRow("blank records are skipped")
        << QStringList{cam1, QString()} << QStringList{QString(), cam1} << QStringList{};
    // Unconfigured outputs carry number 0 and an empty name. They are sorted by address, 5:1
    // before 9:4, although the table names 9:4 first.
    QTest::newRow("an unconfigured output comes after the configured ones")
        << QStringList{QStringLiteral("[9][4][2][1][1][0][0][0]"), cam1,
                       QStringLiteral("[5][1][2][1][1][0][0][0]")}
        << QStringList{QStringLiteral("[1][1][2][2][1][0][0][0]")}
        << QStringList{
               QStringLiteral("1 1:1 Cam 1 Tally | [1][1][2][1][1][0][0][0] | [1][1][2][2][1][0][0][0]"),
               QStringLiteral("0 5:1  | [5][1][2][1][1][0][0][0] | "),
               QStringLiteral("0 9:4  | [9][4][2][1][1][0][0][0] | ")};
    // The table lists the outputs backwards and the file is empty, so the order of the result can
    // come only from the layout.
    QTest::newRow("outputs in their configured order")
        << QStringList{cam3And, cam2, cam1} << QStringList{}
        << QStringList{QStringLiteral("1 1:1 Cam 1 Tally | [1][1][2][1][1][0][0][0] | "),
                       QStringLiteral("2 1:2 Cam 2 Tally | [1][2][2][2][1][0][0][0] | "),
                       QStringLiteral("3 1:3 Cam 3 Tally | [1][3][2][1][1][2][2][1] | ")};
}

void tst_TableCompare::compare()
{
    QFETCH(QStringList, table);
    QFETCH(QStringList, file);
    QFETCH(QStringList, differences);

    QCOMPARE(describe(CompareTables(table, file, studioLayout())), differences);
}

// An output whose route the table does not know is listed whether the file routes it or
// not, and whatever the table's copy holds for it; an unconfigured one is not affected.
void tst_TableCompare::unknownOutputsAreListed()
{
    const QString cam1 = QStringLiteral("[1][1][2][1][1][0][0][0]");
    const QString cam2 = QStringLiteral("[1][2][2][2][1][0][0][0]");
    const QString other = QStringLiteral("[5][1][2][1][1][0][0][0]");
    // The last argument holds output numbers. Output 1 is listed although both lists agree on it,
    // and output 3 although neither routes it; output 2 is known and equal, so it is left out. The
    // unconfigured 5:1 shows an empty table route rather than a question mark.
    QCOMPARE(describe(CompareTables({cam1, cam2}, {cam1, cam2, other}, studioLayout(), {1, 3})),
             (QStringList{QStringLiteral("1 1:1 Cam 1 Tally | ? | [1][1][2][1][1][0][0][0]"),
                          QStringLiteral("3 1:3 Cam 3 Tally | ? | "),
                          QStringLiteral("0 5:1  |  | [5][1][2][1][1][0][0][0]")}));
    // With no unknown outputs the table's own route is shown again, and the empty file makes it a
    // difference.
    QCOMPARE(describe(CompareTables({cam1}, {}, studioLayout(), {})),
             QStringList{QStringLiteral("1 1:1 Cam 1 Tally | [1][1][2][1][1][0][0][0] | ")});
}

void tst_TableCompare::afterALoad_data()
{
    QTest::addColumn<bool>("partial");
    QTest::addColumn<QStringList>("differences");

    // Read back: Cam 2 as loaded, Cam 3 not as loaded, Cam 1 kept a route the load did not name.
    QTest::newRow("full: every output")
        << false
        << QStringList{QStringLiteral("1 1:1 Cam 1 Tally | [1][1][2][1][1][0][0][0] | "),
                       QStringLiteral("3 1:3 Cam 3 Tally | [1][3][2][2][1][0][0][0] | "
                                      "[1][3][2][1][1][0][0][0]")};
    // The loaded records do not name Cam 1, so a partial load leaves it out. Cam 3 was loaded with
    // input 2/1 and read back with 2/2, so it stays.
    QTest::newRow("partial: the outputs loaded")
        << true
        << QStringList{
               QStringLiteral("3 1:3 Cam 3 Tally | [1][3][2][2][1][0][0][0] | [1][3][2][1][1][0][0][0]")};
}

void tst_TableCompare::afterALoad()
{
    QFETCH(bool, partial);
    QFETCH(QStringList, differences);
    const QStringList table{QStringLiteral("[1][1][2][1][1][0][0][0]"),
                            QStringLiteral("[1][2][2][2][1][0][0][0]"),
                            QStringLiteral("[1][3][2][2][1][0][0][0]")};
    const QStringList loaded{QStringLiteral("[1][2][2][2][1][0][0][0]"),
                             QStringLiteral("[1][3][2][1][1][0][0][0]")};
    QCOMPARE(describe(LoadedTableDifferences(table, loaded, studioLayout(), partial)), differences);
}

void tst_TableCompare::cellText_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("text");

    QTest::newRow("single input") << "[1][1][2][1][1][0][0][0]"
                                  << "Camera 1";
    QTest::newRow("AND") << "[1][1][2][1][1][2][2][1]"
                         << "Camera 1 & Camera 2";
    // The names follow the order of the fields in the route, not the order of the inputs in the
    // layout.
    QTest::newRow("OR") << "[1][1][2][2][1][2][1][2]"
                        << "Camera 2 || Camera 1";
    QTest::newRow("input not configured") << "[1][1][1][11][1][0][0][0]"
                                          << "1:11";
    QTest::newRow("second input not configured") << "[1][1][2][1][1][7][12][2]"
                                                 << "Camera 1 || 7:12";
    // Input 2/3 is configured, but an empty name would leave the cell blank, so the address is
    // shown as for an unconfigured input.
    QTest::newRow("input with no name") << "[1][1][2][3][1][0][0][0]"
                                        << "2:3";
    QTest::newRow("no route") << ""
                              << "";
    // The layout has an input named "Unassigned" at 0/0, yet the cell stays empty instead of
    // showing that name.
    QTest::newRow("input unit 0") << "[1][1][0][0][1][0][0][0]"
                                  << "";
    // With 3 in the last field the second input is dropped as well as the operator, although 2/2
    // has a name.
    QTest::newRow("other mode shows no operator") << "[1][1][2][1][1][2][2][3]"
                                                  << "Camera 1";
}

void tst_TableCompare::cellText()
{
    QFETCH(QString, route);
    QFETCH(QString, text);

    QCOMPARE(RouteCellText(route, studioLayout().inputs), text);
}

QTEST_GUILESS_MAIN(tst_TableCompare)
#include "tst_table_compare.moc"
