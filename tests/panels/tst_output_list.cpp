/*
 * Sends keys and clicks to List1 and checks what follows in list2, the labels, the test controls
 * and the lines that reach the simulator. Left, Right and Delete choose the input, Return maps it
 * to the selected output and moves on, and Space tests that output for as long as it is held. Each
 * test has its own fixture; those that read the simulator's lines start it with true. Row r is
 * output r+1 throughout, while TestStates, LocalMaps and OutMaps go by output number.
 */
#include "support/window_fixture.h"

#include "window/widgets/colours.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

// The output list as the operator's keyboard drives it, on the real window against the
// simulator: 20 outputs (output k is 3/k+2), 40 inputs (input 5 is 1/2, 7 is 5/6, input n
// otherwise 2/n).
class tst_OutputList : public QObject
{
    Q_OBJECT

private slots:
    void inputSteering_data();
    void inputSteering();
    void enterMapsAndMovesOn_data();
    void enterMapsAndMovesOn();
    void navigationShowsTheOutput();
    void selectionShowsTheTestState();
    void holdingSpaceTestsTheOutput();
    void testFollowsTheSelectionAfterMapping();
    void updateListBox1RewritesEveryRow();
    void emptyConfigurationIgnoresEveryKey();
};

// A plain arrow moves one row and an arrow with a modifier ten, held within rows 0 to 40. From 4,
// ten to the left would be -6 and gives 0; from 38, ten to the right would be 48 and gives 40. The
// starts 10 and 30 land exactly on the ends, while 17 and 29 stop short of them.
void tst_OutputList::inputSteering_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("inputShown");

    const Qt::KeyboardModifiers none;
    QTest::newRow("Left on Unassigned") << 0 << int(Qt::Key_Left) << none << 0 << true;
    QTest::newRow("Left") << 6 << int(Qt::Key_Left) << none << 5 << true;
    QTest::newRow("Shift+Left") << 17 << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 7
                                << true;
    QTest::newRow("Shift+Left from 10")
        << 10 << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0 << true;
    QTest::newRow("Ctrl+Left near the top")
        << 4 << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << true;
    QTest::newRow("Right") << 4 << int(Qt::Key_Right) << none << 5 << true;
    QTest::newRow("Right on the last input") << 40 << int(Qt::Key_Right) << none << 40 << true;
    QTest::newRow("Shift+Right") << 29 << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 39
                                 << true;
    QTest::newRow("Shift+Right from 30")
        << 30 << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 40 << true;
    QTest::newRow("Alt+Right near the end")
        << 38 << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::AltModifier) << 40 << true;
    QTest::newRow("Delete") << 12 << int(Qt::Key_Delete) << none << 0 << false;
    QTest::newRow("Shift+Delete") << 12 << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                  << 0 << false;
}

// The input list follows Left, Right and Delete in the output list; the output selection
// stays, and releasing Left or Right leaves the output labels alone.
void tst_OutputList::inputSteering()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, expected);
    QFETCH(bool, inputShown);

    WindowFixture h(RoutingConfig(20, 40));
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    w.List1->selectRow(4);
    w.list2->selectRow(start);
    // No input has unit 77 and no label shows a dash by itself, so it can be seen afterwards which
    // values the key has rewritten and which it has left.
    w.ShownInput.unit = 77;
    w.lblInUnit->setText(QStringLiteral("-"));
    w.lblOutUnit->setText(QStringLiteral("-"));

    QTest::keyClick(w.List1, Qt::Key(key), modifiers);

    QCOMPARE(w.list2->selectedRow(), expected);
    QCOMPARE(w.List1->selectedRow(), 4);
    if (inputShown) {
        // The tables go by input number, which is also the row in list2; the rows that end on 0
        // expect the tables' value for 0.
        QCOMPARE(w.ShownInput.unit, w.InUnits.value(expected));
        QCOMPARE(w.lblInUnit->text(), QString::number(w.InUnits.value(expected)));
        QCOMPARE(w.lblInChannel->text(), QString::number(w.InChannels.value(expected)));
        // Only the release of a modifier key shows the output again.
        QCOMPARE(w.lblOutUnit->text(),
                 modifiers == Qt::NoModifier ? QStringLiteral("-") : QStringLiteral("3"));
    } else {
        // Delete keeps the previous input; its release shows the output and that input again.
        QCOMPARE(w.ShownInput.unit, int16_t(77));
        QCOMPARE(w.lblInUnit->text(), QStringLiteral("77"));
        QCOMPARE(w.lblOutUnit->text(), QStringLiteral("3"));
    }
    QVERIFY(w.List1->hasFocus());
}

void tst_OutputList::enterMapsAndMovesOn_data()
{
    QTest::addColumn<int>("outputRow");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("nextRow");

    QTest::newRow("first output") << 0 << Qt::KeyboardModifiers() << 1;
    QTest::newRow("with Shift") << 5 << Qt::KeyboardModifiers(Qt::ShiftModifier) << 6;
    // Row 19 is the last of 20, so the selection has nowhere to go and the output just mapped
    // stays selected.
    QTest::newRow("last output stays") << 19 << Qt::KeyboardModifiers() << 19;
}

void tst_OutputList::enterMapsAndMovesOn()
{
    QFETCH(int, outputRow);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, nextRow);

    WindowFixture h(RoutingConfig(20, 40));
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    w.List1->selectRow(outputRow);
    // From row 0 these two keys go 1 and then 10 rows down, to input 11, which is 2/11.
    QTest::keyClick(w.List1, Qt::Key_Right);
    QTest::keyClick(w.List1, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(w.list2->selectedRow(), 11);

    QTest::keyClick(w.List1, Qt::Key_Return, modifiers);

    const int channel = outputRow + 3;
    // Row 5 is output 6 on channel 8 and gives "Map 3 8 2 11". The comparison is retried because
    // the line reaches the simulator some time after the key press.
    QTRY_COMPARE(h.sim.linesSinceMark(), QStringList{QStringLiteral("Map 3 %1 2 11\\r\\n").arg(channel)});
    QCOMPARE(w.List1->rowText(outputRow), QStringLiteral("Out %1\t 11\t\t").arg(outputRow + 1));
    QCOMPARE(w.txtInput->text(), QStringLiteral("11"));
    QCOMPARE(w.List1->selectedRow(), nextRow);
    QCOMPARE(w.lblOutChannel->text(), QString::number(nextRow + 3));
    QVERIFY(w.List1->hasFocus());
    // Checks the simulator's own table as well, so the line was not just received but also led to
    // the route.
    QTRY_COMPARE(h.sim.tableEntries(),
                 QStringList{QStringLiteral("[3][%1][2][11][1][0][0][0]").arg(channel)});
}

void tst_OutputList::navigationShowsTheOutput()
{
    WindowFixture h(RoutingConfig(20, 40));
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    w.List1->selectRow(0);

    QTest::keyClick(w.List1, Qt::Key_Down);
    QCOMPARE(w.List1->selectedRow(), 1);
    QCOMPARE(w.lblOutUnit->text(), QStringLiteral("3"));
    QCOMPARE(w.lblOutChannel->text(), QStringLiteral("4"));

    QTest::keyClick(w.List1, Qt::Key_End);
    QCOMPARE(w.List1->selectedRow(), 19);
    QCOMPARE(w.lblOutChannel->text(), QStringLiteral("22"));

    WindowFixture::clickRow(w.List1, 7);
    QCOMPARE(w.List1->selectedRow(), 7);
    QCOMPARE(w.lblOutChannel->text(), QStringLiteral("10"));
}

void tst_OutputList::selectionShowsTheTestState()
{
    WindowFixture h(RoutingConfig(20, 40));
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    // Set directly in the window's state for output 3, which is row 2, so selecting the row has to
    // bring the check box and the colours in line without a test being started.
    w.TestStates.set(3, true);
    // Selecting an output also writes the shown input to its labels, so 5 and 6 must appear there
    // although no input was clicked.
    w.ShownInput = {5, 6};

    WindowFixture::clickRow(w.List1, 2);
    QVERIFY(w.chkTest->isChecked());
    QCOMPARE(BackColour(w.cmdTest), Colours::Red);
    QCOMPARE(TextColour(w.chkTest), Colours::Red);
    QCOMPARE(w.lblInUnit->text(), QStringLiteral("5"));
    QCOMPARE(w.lblInChannel->text(), QStringLiteral("6"));

    // Moves to output 2, which is not under test, so the red from output 3 must be taken back.
    QTest::keyClick(w.List1, Qt::Key_Up);
    QVERIFY(!w.chkTest->isChecked());
    QCOMPARE(BackColour(w.cmdTest), SystemButtonFace());
    QCOMPARE(TextColour(w.chkTest), Colours::Black);
    QCOMPARE(w.List1->rowTextColour(1), Colours::ListText);
}

// Space lights the selected output while it is held: the repeats of a held key send
// nothing more, and the release ends the test once.
void tst_OutputList::holdingSpaceTestsTheOutput()
{
    WindowFixture h(RoutingConfig(20, 40));
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    WindowFixture::clickRow(w.List1, 2);

    QTest::keyPress(w.List1, Qt::Key_Space);
    for (int i = 0; i < 3; ++i) {
        // Auto-repeat pairs, marked by the last argument. Acting on them would end and restart the
        // test again and again while the key is held.
        QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QCoreApplication::sendEvent(w.List1, &repeatRelease);
        QKeyEvent repeatPress(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QCoreApplication::sendEvent(w.List1, &repeatPress);
    }
    QTRY_COMPARE(h.sim.linesSinceMark(),
                 (QStringList{u"GetMap 3  5\\r\\n"_s, u"mapdisab 3  5\\r\\n"_s, u"Set 3  5\\r\\n"_s}));
    QCOMPARE(w.List1->rowTextColour(2), Colours::Red);
    QVERIFY(w.TestStates.value(3));

    QTest::keyRelease(w.List1, Qt::Key_Space);
    // The mark is not moved between the two comparisons, so this list holds every line since the
    // press, and one extra line from a repeat would make it differ. The release undoes the press
    // in reverse order: Res for Set, then MapEnab for mapdisab.
    QTRY_COMPARE(h.sim.linesSinceMark(),
                 (QStringList{u"GetMap 3  5\\r\\n"_s, u"mapdisab 3  5\\r\\n"_s, u"Set 3  5\\r\\n"_s,
                              u"Res 3  5\\r\\n"_s, u"MapEnab 3  5\\r\\n"_s}));
    QCOMPARE(w.List1->rowTextColour(2), Colours::ListText);
    QVERIFY(!w.TestStates.value(3));
    QCOMPARE(w.List1->selectedRow(), 2);
    QVERIFY(w.List1->hasFocus());
}

// The output test addresses the output the labels show: after "Map Tally" has moved the
// selection on, Space must light the newly selected output, not the one just mapped.
void tst_OutputList::testFollowsTheSelectionAfterMapping()
{
    WindowFixture h(RoutingConfig(20, 40));
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    WindowFixture::clickRow(w.List1, 1);
    w.list2->selectRow(5);
    // Maps input 5, which is 1/2, to output 2 on channel 4. The selection then moves to output 3
    // on channel 5, and the five test lines below must name that channel.
    QTest::mouseClick(w.cmdMapIt, Qt::LeftButton);
    QCOMPARE(w.List1->selectedRow(), 2);
    QCOMPARE(w.lblOutChannel->text(), QStringLiteral("5"));

    QTest::keyClick(w.List1, Qt::Key_Space);

    QTRY_COMPARE(h.sim.linesSinceMark(),
                 (QStringList{u"Map 3 4 1 2\\r\\n"_s, u"GetMap 3  5\\r\\n"_s, u"mapdisab 3  5\\r\\n"_s,
                              u"Set 3  5\\r\\n"_s, u"Res 3  5\\r\\n"_s, u"MapEnab 3  5\\r\\n"_s}));
}

void tst_OutputList::updateListBox1RewritesEveryRow()
{
    WindowFixture h(RoutingConfig(20, 40));
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    w.LocalMaps.set(1, QStringLiteral("[3][3][1][2][1][0][0][0]"));
    // Output 20 on 3/22 takes 5/6 and 1/2, which are inputs 7 and 5. The last field 2 appears as
    // "||" in the row.
    w.LocalMaps.set(20, QStringLiteral("[3][22][5][6][1][1][2][2]"));
    // Output 7 has no entry in LocalMaps, so this leftover must be cleared from OutMaps and must
    // not appear in the row.
    w.OutMaps.set(7, QStringLiteral("9"));
    // Starts away from row 0 and with a dash in the label, to show that the update selects the
    // first row and shows its output again.
    w.List1->selectRow(12);
    w.lblOutChannel->setText(QStringLiteral("-"));

    w.UpdateListBox1();

    QCOMPARE(w.List1->selectedRow(), 0);
    QCOMPARE(w.lblOutChannel->text(), QStringLiteral("3"));
    QVERIFY(w.List1->isVisible());
    QVERIFY(w.List1->hasFocus());
    QCOMPARE(w.List1->rowText(0), QStringLiteral("Out 1\t 5\t\t"));
    QCOMPARE(w.List1->rowText(6), QStringLiteral("Out 7\t\t\t"));
    QCOMPARE(w.OutMaps.value(7), QString());
    QCOMPARE(w.List1->rowText(19), QStringLiteral("Out 20\t 7\t||\t 5"));
}

// With no output rows there is no selection: keys and buttons must not act on row -1.
void tst_OutputList::emptyConfigurationIgnoresEveryKey()
{
    WindowFixture h(RoutingConfig(0, 0));
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    QCOMPARE(w.List1->selectedRow(), -1);

    // Each key is sent with and without a modifier, since the modifier can lead to a different
    // step in the code.
    for (int key : {Qt::Key_Return, Qt::Key_Left, Qt::Key_Right, Qt::Key_Delete, Qt::Key_Down}) {
        QTest::keyClick(w.List1, Qt::Key(key));
        QTest::keyClick(w.List1, Qt::Key(key), Qt::ShiftModifier);
    }
    for (int key : {Qt::Key_Return, Qt::Key_Up, Qt::Key_Down}) {
        QTest::keyClick(w.txtInput, Qt::Key(key));
        QTest::keyClick(w.txtInput, Qt::Key(key), Qt::ControlModifier);
    }
    QTest::mouseClick(w.cmdMapIt, Qt::LeftButton);
    w.UpdateListBox1();

    QTRY_COMPARE(h.sim.linesSinceMark(), QStringList{});
    QCOMPARE(w.List1->selectedRow(), -1);
    // list2 has its "Unassigned" row even with no inputs, so row 0 can be selected there while
    // List1 has none.
    QCOMPARE(w.list2->selectedRow(), 0);
    QCOMPARE(w.lblOutUnit->text(), QStringLiteral("0"));
    // Row -1 would count as output 0, so an entry under 0 would show that a key or button had
    // acted without a selection.
    QCOMPARE(w.LocalMaps.value(0), QString());
}

QTEST_MAIN(tst_OutputList)
#include "tst_output_list.moc"
