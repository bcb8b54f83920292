#include "support/window_fixture.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QPushButton>
#include <QStyle>
#include <QTextDocumentFragment>

#include <cmath>

// Every route readable in the output list of the real window, at the window's font and
// whatever scale the screen has (this test also runs with QT_SCALE_FACTOR 1.5 and 2): the
// route columns hold "999 || 999" in full, long names elide in the middle, every row tells
// its whole name and route in a tool tip, a TAB in a name is a blank, and an input the
// configuration does not know shows its address.
class tst_OutputRows : public QObject
{
    Q_OBJECT

private slots:
    void highInputsInFull_data();
    void highInputsInFull();
    void longNamesStayApart();
    void toolTips();
    void controlCharactersInNames();
    void unknownInputShowsItsAddress();
};

namespace {

const QString LongName1 = QStringLiteral("Studio 3 Gallery Left Monitor Wall Camera 1 Tally");
const QString LongName2 = QStringLiteral("Studio 3 Gallery Left Monitor Wall Camera 2 Tally");

// 999 inputs ("In n", unit 2, channel n but for inputs 5 and 7); outputs 3/3 .. 3/6 with
// long names, a TAB in one and markup in another.
QStringList Config()
{
    QStringList keys = RoutingConfig(0, 999);
    keys.append(QStringLiteral("Output 1=") + LongName1 + QStringLiteral(",3,3"));
    keys.append(QStringLiteral("Output 2=") + LongName2 + QStringLiteral(",3,4"));
    keys.append(QStringLiteral("Output 3=Studio\t3\tVT,3,5"));
    keys.append(QStringLiteral("Output 4=<b>Bold</b> & Co,3,6"));
    return keys;
}

// What the style leaves for a cell's text inside its column: the item view draws the text
// inside this margin on either side.
int textRoom(const MultiColumnList *list, int column)
{
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    return list->columnWidth(column) - 2 * margin;
}

// The cell as it is drawn: in full, or elided to the room its column has.
QString drawnText(const MultiColumnList *list, int row, int column)
{
    const QString text = list->topLevelItem(row)->text(column);
    return QFontMetricsF(list->font()).elidedText(text, list->textElideMode(), textRoom(list, column));
}

// A tool tip as the operator reads it.
QString shownToolTip(const MultiColumnList *list, int row, int column)
{
    return QTextDocumentFragment::fromHtml(list->topLevelItem(row)->toolTip(column)).toPlainText();
}

} // namespace

void tst_OutputRows::highInputsInFull_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::newRow("the window's font") << 0;
    QTest::newRow("14 pt") << 14;
    QTest::newRow("20 pt") << 20;
}

// The OR of inputs 999 and 998, set by the operator's buttons: both numbers in full, the
// route columns at least as wide as "999 || 999", at every font the window is given.
void tst_OutputRows::highInputsInFull()
{
    QFETCH(int, pointSize);
    WindowFixture h(Config());
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    if (pointSize > 0) {
        QFont font = w.font();
        font.setPointSize(pointSize);
        w.setFont(font);
    }
    QTest::mouseClick(w.Check3, Qt::LeftButton);
    w.List1->selectRow(0);
    w.list2->selectRow(999);
    w.list3->selectRow(998);
    QTest::mouseClick(w.cmdBool[1], Qt::LeftButton);
    QTRY_COMPARE(h.sim.linesSinceMark(),
                 (QStringList{QStringLiteral("Map 3 3 2 999\\r\\n"), QStringLiteral("OR 3 3 2 998\\r\\n")}));

    const MultiColumnList *list = w.List1;
    QCOMPARE(list->rowText(0), LongName1 + QStringLiteral("\t 999\t||\t 998"));
    for (int column = 1; column <= 3; ++column) {
        QCOMPARE(drawnText(list, 0, column), list->topLevelItem(0)->text(column));
    }
    const QFontMetricsF metrics(list->font());
    QVERIFY(textRoom(list, 1) >= metrics.horizontalAdvance(QStringLiteral(" 999")));
    QVERIFY(textRoom(list, 3) >= metrics.horizontalAdvance(QStringLiteral(" 999")));
    const int routeColumns = list->columnWidth(1) + list->columnWidth(2) + list->columnWidth(3);
    QVERIFY2(routeColumns >= std::ceil(metrics.horizontalAdvance(QStringLiteral("999 || 999"))),
             qPrintable(QString::number(routeColumns)));
    // The columns together fill the list, the name column taking the rest.
    QCOMPARE(routeColumns + list->columnWidth(0), list->viewport()->width());
    QVERIFY(list->columnWidth(0) >= list->viewport()->width() / 3);

    // The input lists' numbers are whole too.
    for (const MultiColumnList *inputs : {w.list2, w.list3}) {
        QCOMPARE(inputs->topLevelItem(999)->text(0), QStringLiteral("999"));
        QCOMPARE(drawnText(inputs, 999, 0), QStringLiteral("999"));
    }
}

// Two names that differ only near the end keep that end in sight.
void tst_OutputRows::longNamesStayApart()
{
    WindowFixture h(Config());
    QVERIFY(h.start(false));
    const MultiColumnList *list = h.w().List1;
    const QString first = drawnText(list, 0, 0);
    const QString second = drawnText(list, 1, 0);
    // Too long for the column, so elided: differently, and each still ends with its own end.
    QVERIFY2(first != LongName1 && first.contains(QChar(0x2026)), qPrintable(first));
    QVERIFY2(first != second, qPrintable(first + QStringLiteral(" | ") + second));
    QVERIFY(first.endsWith(QStringLiteral("1 Tally")));
    QVERIFY(second.endsWith(QStringLiteral("2 Tally")));
    QVERIFY(first.startsWith(QStringLiteral("Studio")));
}

// The whole name and the route in the inputs' names, as plain text, on every cell of the
// row, following each change of route.
void tst_OutputRows::toolTips()
{
    WindowFixture h(Config());
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    const MultiColumnList *list = w.List1;
    for (int column = 0; column <= 3; ++column) {
        QCOMPARE(shownToolTip(list, 0, column), LongName1 + QStringLiteral("\nNo route"));
    }
    QCOMPARE(shownToolTip(list, 3, 0), QStringLiteral("<b>Bold</b> & Co\nNo route"));

    w.List1->selectRow(1);
    w.list2->selectRow(5);
    QTest::keyClick(w.List1, Qt::Key_Return);
    QTRY_COMPARE(h.sim.linesSinceMark(), QStringList{QStringLiteral("Map 3 4 1 2\\r\\n")});
    for (int column = 0; column <= 3; ++column) {
        QCOMPARE(shownToolTip(list, 1, column), LongName2 + QStringLiteral("\nRoute: In 5 (5)"));
    }

    QTest::mouseClick(w.Check3, Qt::LeftButton);
    w.List1->selectRow(3);
    w.list2->selectRow(999);
    w.list3->selectRow(7);
    QTest::mouseClick(w.cmdBool[0], Qt::LeftButton);
    QTRY_COMPARE(h.sim.tableEntries().size(), 2);
    QCOMPARE(shownToolTip(list, 3, 2), QStringLiteral("<b>Bold</b> & Co\nRoute: In 999 (999) & In 7 (7)"));

    // Unassigned again: no route.
    w.List1->selectRow(1);
    w.list2->selectRow(0);
    QTest::mouseClick(w.cmdMapIt, Qt::LeftButton);
    QTRY_COMPARE(shownToolTip(list, 1, 1), LongName2 + QStringLiteral("\nNo route"));
}

// A TAB in a configured name is a blank in the name's cell: the route stays in its column.
void tst_OutputRows::controlCharactersInNames()
{
    WindowFixture h(Config());
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    w.List1->selectRow(2);
    w.list2->selectRow(12);
    QTest::keyClick(w.List1, Qt::Key_Return);
    QCOMPARE(w.List1->rowText(2), QStringLiteral("Studio 3 VT\t 12\t\t"));
    QCOMPARE(w.List1->topLevelItem(2)->text(1), QStringLiteral(" 12"));
    QCOMPARE(shownToolTip(w.List1, 2, 0), QStringLiteral("Studio 3 VT\nRoute: In 12 (12)"));
}

// A route from an input no configured row has: its unit and channel, in the cell and the
// tool tip, not a row number the list does not have.
void tst_OutputRows::unknownInputShowsItsAddress()
{
    WindowFixture h(Config());
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    w.LocalMaps.set(1, QStringLiteral("[3][3][1][11][1][0][0][0]"));
    w.LocalMaps.set(2, QStringLiteral("[3][4][2][9][1][47][123][2]"));
    w.UpdateListBox1();
    QCOMPARE(w.List1->rowText(0), LongName1 + QStringLiteral("\t1:11\t\t"));
    QCOMPARE(w.List1->rowText(1), LongName2 + QStringLiteral("\t 9\t||\t47:123"));
    QCOMPARE(shownToolTip(w.List1, 0, 1), LongName1 + QStringLiteral("\nRoute: 1:11 (not configured)"));
    QCOMPARE(shownToolTip(w.List1, 1, 1),
             LongName2 + QStringLiteral("\nRoute: In 9 (9) || 47:123 (not configured)"));
    // The column widens to the address rather than cutting it.
    QCOMPARE(drawnText(w.List1, 1, 3), QStringLiteral("47:123"));
    QCOMPARE(drawnText(w.List1, 0, 1), QStringLiteral("1:11"));
}

QTEST_MAIN(tst_OutputRows)
#include "tst_output_rows.moc"
