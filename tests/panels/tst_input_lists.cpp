/*
 * Clicks and double-clicks rows of list2 and list3 on a window built for the test, then reads back
 * selection, labels, the typed input box and focus. Each test builds its own WindowFixture, so
 * nothing carries over from one to the next. The mapping test starts the fixture with true and
 * reads the lines that reached the simulator; the others start it with false and look at the
 * window alone.
 */
#include "support/window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

// Clicks into the input lists on the real window: 6 outputs (output k is 3/k+2), 10 inputs
// (input 5 is 1/2, input 7 is 5/6, input n otherwise 2/n).
class tst_InputLists : public QObject
{
    Q_OBJECT

private slots:
    void clickMakesTheCurrentInput_data();
    void clickMakesTheCurrentInput();
    void doubleClickMaps_data();
    void doubleClickMaps();
    void secondListChangesNothing();
};

void tst_InputLists::clickMakesTheCurrentInput_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("channel");

    QTest::newRow("Unassigned") << 0 << "0"
                                << "0";
    QTest::newRow("input 7") << 7 << "5"
                             << "6";
    QTest::newRow("last input") << 10 << "2"
                                << "10";
}

// A click writes the row into the typed input box, shows the input and hands the keyboard
// back to the output list.
void tst_InputLists::clickMakesTheCurrentInput()
{
    QFETCH(int, row);
    QFETCH(QString, unit);
    QFETCH(QString, channel);

    WindowFixture h(RoutingConfig(6, 10));
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    // Row 3, the text 3 and the dashes differ from what the data rows expect, so a check cannot
    // pass on a value left from before the click.
    w.list2->selectRow(3);
    w.txtInput->setText(QStringLiteral("3"));
    w.lblInUnit->setText(QStringLiteral("-"));
    w.lblInChannel->setText(QStringLiteral("-"));

    WindowFixture::clickRow(w.list2, row);

    QCOMPARE(w.list2->selectedRow(), row);
    QCOMPARE(w.txtInput->text(), QString::number(row));
    QCOMPARE(w.lblInUnit->text(), unit);
    QCOMPARE(w.lblInChannel->text(), channel);
    QCOMPARE(QString::number(w.ShownInput.channel), channel);
    QVERIFY(w.List1->hasFocus());
    QVERIFY(h.dialogs.shown().isEmpty());
}

void tst_InputLists::doubleClickMaps_data()
{
    QTest::addColumn<int>("outputRow");
    QTest::addColumn<int>("nextRow");

    QTest::newRow("second output") << 1 << 2;
    // Six outputs fill rows 0 to 5, so after row 5 there is no next row to move to.
    QTest::newRow("last output stays") << 5 << 5;
}

void tst_InputLists::doubleClickMaps()
{
    QFETCH(int, outputRow);
    QFETCH(int, nextRow);

    WindowFixture h(RoutingConfig(6, 10));
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    w.List1->selectRow(outputRow);
    w.lblInUnit->setText(QStringLiteral("-"));

    WindowFixture::doubleClickRow(w.list2, 5);

    // Row r is output r+1 on channel r+3: row 1 gives "Map 3 4 1 2", where 1 2 is input 5.
    const int channel = outputRow + 3;
    QTRY_COMPARE(h.sim.linesSinceMark(), QStringList{QStringLiteral("Map 3 %1 1 2\\r\\n").arg(channel)});
    QCOMPARE(w.List1->rowText(outputRow), QStringLiteral("Out %1\t 5\t\t").arg(outputRow + 1));
    QCOMPARE(w.List1->selectedRow(), nextRow);
    QCOMPARE(w.txtInput->text(), QStringLiteral("5"));
    QCOMPARE(w.lblInUnit->text(), QStringLiteral("1"));
    QVERIFY(w.List1->hasFocus());
}

void tst_InputLists::secondListChangesNothing()
{
    WindowFixture h(RoutingConfig(6, 10));
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    QTest::mouseClick(w.Check3, Qt::LeftButton);
    w.txtInput->setText(QStringLiteral("1"));
    w.lblInUnit->setText(QStringLiteral("-"));

    WindowFixture::doubleClickRow(w.list3, 7);

    QCOMPARE(w.list3->selectedRow(), 7);
    QCOMPARE(w.list2->selectedRow(), 1);
    QCOMPARE(w.txtInput->text(), QStringLiteral("1"));
    QCOMPARE(w.lblInUnit->text(), QStringLiteral("-"));
    QCOMPARE(w.ShownInput.unit, int16_t(0));
    // The row text still ends after the name, so the double click in list3 has mapped nothing.
    QCOMPARE(w.List1->rowText(0), QStringLiteral("Out 1\t"));
}

// The .moc include below is needed because the Q_OBJECT class is declared in a .cpp file; without
// it the class has no meta-object code to link.
QTEST_MAIN(tst_InputLists)
#include "tst_input_lists.moc"
