/*
 * Drives the input number box of the main window with simulated keys and clicks, then checks the
 * list rows, the labels, the recorded message boxes and the lines the simulator received. Each
 * test function builds its own window, so no list selection or route carries over between data
 * rows. The tests that check sent lines or the simulator's table start with h.start(true), the
 * others with h.start(false). Message box answers are queued before the key that raises the box,
 * because the box is handled while that key is still being processed.
 */
#include "support/window_fixture.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

// Typed input numbers in txtInput, on the real window against the simulator: 20 outputs
// (output k is 3/k+2), 40 inputs (input 5 is 1/2, input 7 is 5/6, input n otherwise 2/n).
class tst_TypedInput : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots by itself and pairs a test with the _data slot of the same name, so
    // renaming one of a pair without the other breaks the link.
    void numberAboveTheLastInputIsReplaced();
    void enterRoutesTheTypedInput_data();
    void enterRoutesTheTypedInput();
    void unreadableEntrySendsNothing_data();
    void unreadableEntrySendsNothing();
    void blankAndDeleteAreSwallowed();
    void arrowsMoveTheOutput_data();
    void arrowsMoveTheOutput();
    void clickSelectsTheEntry();
    void wholeColumnFromTheKeyboard();
};

void tst_TypedInput::numberAboveTheLastInputIsReplaced()
{
    WindowFixture h(RoutingConfig(20, 40));
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    w.txtInput->setFocus();
    w.txtInput->clear();
    h.dialogs.answer(MsgAnswer::Ok);

    // The first key leaves "4", which is within range; the second makes 45, which exceeds 40 and
    // raises the box during typing.
    QTest::keyClicks(w.txtInput, QStringLiteral("45"));

    QCOMPARE(w.txtInput->text(), QStringLiteral("40"));
    QCOMPARE(w.txtInput->selectedText(), QStringLiteral("40"));
    // The count comes first because a failed QCOMPARE leaves the function, so first() is never
    // called on an empty list.
    QCOMPARE(h.dialogs.shown().size(), 1);
    const MessageBoxRequest &box = h.dialogs.shown().first();
    QCOMPARE(box.text, QStringLiteral("Highest Input allowable\ron this system is 40"));
    QCOMPARE(box.title, QStringLiteral("Entry Error"));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.icon, MsgIcon::Information);

    // At the limit, negative or without a number: no message.
    for (const QString &text : {QStringLiteral("40"), QStringLiteral("-7"), QStringLiteral("x"), QString()}) {
        w.txtInput->setText(text);
    }
    QCOMPARE(h.dialogs.shown().size(), 1);
}

void tst_TypedInput::enterRoutesTheTypedInput_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("inputRow");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("shown");

    // The expected line carries the output's unit and channel, then the input's: output row 3 is
    // 3/5 and input 12 is 2/12, which gives "Map 3 5 2 12". Rows 5 and 7 use the two inputs that
    // break the 2/n pattern, so sending the typed number as the channel would fail there.
    QTest::newRow("12") << "12" << 12 << QStringList{u"Map 3 5 2 12\\r\\n"_s} << "12";
    QTest::newRow("leading zeros") << "007" << 7 << QStringList{u"Map 3 5 5 6\\r\\n"_s} << "7";
    // A tie goes to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Plain half-up rounding
    // would pass the second row but turn 2.5 into 3.
    QTest::newRow("2.5 rounds down to even") << "2.5" << 2 << QStringList{u"Map 3 5 2 2\\r\\n"_s} << "2";
    QTest::newRow("3.5 rounds up to even") << "3.5" << 4 << QStringList{u"Map 3 5 2 4\\r\\n"_s} << "4";
    // Row 0 of the input list is "Unassigned", so two clearing commands go out instead of a Map,
    // and they name only the output.
    QTest::newRow("0 unassigns") << "0" << 0 << QStringList{u"Res 3  5\\r\\n"_s, u"ClrMap 3  5\\r\\n"_s}
                                 << "0";
    QTest::newRow("hexadecimal") << "&H5" << 5 << QStringList{u"Map 3 5 1 2\\r\\n"_s} << "5";
    QTest::newRow("exponent") << "1E1" << 10 << QStringList{u"Map 3 5 2 10\\r\\n"_s} << "10";
    QTest::newRow("negative is Unassigned")
        << "-3" << 0 << QStringList{u"Res 3  5\\r\\n"_s, u"ClrMap 3  5\\r\\n"_s} << "0";
}

// Enter with output row 3 selected: the typed input is routed, the output list moves on,
// and the box keeps the focus with its entry selected for the next number.
void tst_TypedInput::enterRoutesTheTypedInput()
{
    QFETCH(QString, typed);
    QFETCH(int, inputRow);
    QFETCH(QStringList, lines);
    QFETCH(QString, shown);

    WindowFixture h(RoutingConfig(20, 40));
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    w.List1->selectRow(2);
    // Row 9 is not the expected row in any data row, so the later check on list2 passes only if
    // Enter really moved the selection.
    w.list2->selectRow(9);
    w.txtInput->setFocus();
    w.txtInput->clear();
    QTest::keyClicks(w.txtInput, typed);

    QTest::keyClick(w.txtInput, Qt::Key_Return);

    // The simulator's lines may arrive after the key click returns, so this check retries until
    // they match or the time runs out.
    QTRY_COMPARE(h.sim.linesSinceMark(), lines);
    QCOMPARE(w.list2->selectedRow(), inputRow);
    QCOMPARE(w.List1->selectedRow(), 3);
    // The selection has moved on to row 3, which is output 4 at 3/6, so the label shows the next
    // output's channel and not the 5 just routed.
    QCOMPARE(w.lblOutChannel->text(), QStringLiteral("6"));
    QCOMPARE(w.List1->rowText(2),
             inputRow == 0 ? QStringLiteral("Out 3\t\t\t") : QStringLiteral("Out 3\t %1\t\t").arg(inputRow));
    QCOMPARE(w.txtInput->text(), shown);
    QCOMPARE(w.txtInput->selectedText(), shown);
    QVERIFY(w.txtInput->hasFocus());
    QVERIFY(h.dialogs.shown().isEmpty());
}

void tst_TypedInput::unreadableEntrySendsNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("letters") << u"abc"_s;
    QTest::newRow("empty box") << QString();
    // Only the &H prefix counts as hexadecimal: "&H5" is routed as 5 in the test above, while this
    // form is refused.
    QTest::newRow("C hexadecimal") << u"0x3"_s;
    // These are decimal digits in Unicode, so a check based on QChar::isDigit() would let them
    // through; the box has to refuse them.
    QTest::newRow("full-width digits") << QString::fromUtf8("\uFF13");
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0661\u0662");
}

// A typing mistake is not "Unassigned": the box names the entry, nothing goes out, and the
// output and its route stay as they were.
void tst_TypedInput::unreadableEntrySendsNothing()
{
    QFETCH(QString, typed);

    WindowFixture h(RoutingConfig(20, 40));
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    w.List1->selectRow(2);
    w.list2->selectRow(9);
    // Gives the output a real route to input 9 first, so a wrong clear or overwrite would show up
    // in the table and in the row.
    QTest::keyClick(w.List1, Qt::Key_Return);
    QTRY_COMPARE(h.sim.tableEntries(), QStringList{u"[3][5][2][9][1][0][0][0]"_s});
    // Enter moved the selection to the next output, so row 2 is selected again. Waiting for the
    // table entry above lets the first route finish before the mark is set.
    w.List1->selectRow(2);
    h.mark();
    w.txtInput->setFocus();
    // setText() puts the entry in whole, including the digits outside ASCII.
    w.txtInput->setText(typed);
    h.dialogs.answer(MsgAnswer::Ok);

    QTest::keyClick(w.txtInput, Qt::Key_Return);

    QCOMPARE(h.dialogs.shown().size(), 1);
    const MessageBoxRequest &box = h.dialogs.shown().first();
    QCOMPARE(box.title, u"Entry Error"_s);
    QCOMPARE(box.text, u"\"%1\" is not an input number: nothing was sent.\rType the input's number, or 0 for "
                       u"Unassigned."_s.arg(typed));
    QCOMPARE(box.icon, MsgIcon::Information);
    QVERIFY(h.lines().isEmpty());
    QCOMPARE(h.sim.tableEntries(), QStringList{u"[3][5][2][9][1][0][0][0]"_s});
    QCOMPARE(w.List1->selectedRow(), 2);
    QCOMPARE(w.List1->rowText(2), u"Out 3\t 9\t\t"_s);
    QCOMPARE(w.list2->selectedRow(), 9);
    QVERIFY(w.txtInput->hasFocus());
    QCOMPARE(w.txtInput->selectedText(), typed);
}

void tst_TypedInput::blankAndDeleteAreSwallowed()
{
    WindowFixture h(RoutingConfig(20, 40));
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    w.txtInput->setFocus();
    w.txtInput->setText(QStringLiteral("12"));
    // With the cursor between the digits both keys would have an effect: Space would give "1 2"
    // and Delete would leave "1".
    w.txtInput->setCursorPosition(1);

    QTest::keyClick(w.txtInput, Qt::Key_Space);
    QTest::keyClick(w.txtInput, Qt::Key_Delete);
    QCOMPARE(w.txtInput->text(), QStringLiteral("12"));

    // Backspace and digits still edit as usual: Backspace removes the "1" and leaves the cursor in
    // front of "2", so typing 3 gives "32".
    QTest::keyClick(w.txtInput, Qt::Key_Backspace);
    QCOMPARE(w.txtInput->text(), QStringLiteral("2"));
    QTest::keyClick(w.txtInput, Qt::Key_3);
    QCOMPARE(w.txtInput->text(), QStringLiteral("32"));
}

void tst_TypedInput::arrowsMoveTheOutput_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("expected");

    const Qt::KeyboardModifiers none;
    QTest::newRow("Up on the first row") << 0 << int(Qt::Key_Up) << none << 0;
    QTest::newRow("Up") << 8 << int(Qt::Key_Up) << none << 7;
    // A modifier makes the step ten rows, stopped at the ends of the list: 15 goes to 5, while 7
    // would go to -3 and stops at 0. Downwards, 9 reaches 19 exactly, and 12 would reach 22 but
    // stops at 19.
    QTest::newRow("Shift+Up from 7") << 7 << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0;
    QTest::newRow("Shift+Up from 15")
        << 15 << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 5;
    QTest::newRow("Ctrl+Up from 10") << 10 << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                     << 0;
    QTest::newRow("Down") << 3 << int(Qt::Key_Down) << none << 4;
    QTest::newRow("Down on the last row") << 19 << int(Qt::Key_Down) << none << 19;
    QTest::newRow("Ctrl+Down from 3")
        << 3 << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ControlModifier) << 13;
    QTest::newRow("Ctrl+Down from 9")
        << 9 << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ControlModifier) << 19;
    QTest::newRow("Alt+Down from 12")
        << 12 << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier) << 19;
}

// The arrows in the box steer the output list and show the output; the box keeps its text.
void tst_TypedInput::arrowsMoveTheOutput()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, expected);

    WindowFixture h(RoutingConfig(20, 40));
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    w.List1->selectRow(start);
    w.txtInput->setFocus();
    w.txtInput->setText(QStringLiteral("12"));
    w.txtInput->setCursorPosition(1);
    // A placeholder that no output produces, so the label must be written again even when the row
    // stays put, as with Up on the first row.
    w.lblOutChannel->setText(QStringLiteral("-"));

    QTest::keyClick(w.txtInput, Qt::Key(key), modifiers);

    QCOMPARE(w.List1->selectedRow(), expected);
    // Row r holds output r + 1, whose channel is r + 3; row 13, for example, shows 16.
    QCOMPARE(w.lblOutChannel->text(), QString::number(expected + 3));
    QCOMPARE(w.txtInput->text(), QStringLiteral("12"));
    QCOMPARE(w.txtInput->cursorPosition(), 1);
    QVERIFY(w.txtInput->hasFocus());
}

void tst_TypedInput::clickSelectsTheEntry()
{
    WindowFixture h(RoutingConfig(20, 40));
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    w.txtInput->setText(QStringLiteral("12"));
    w.txtInput->setSelection(0, 2);

    // A click into the selected entry would drop the selection; the box selects it again.
    QTest::mouseClick(w.txtInput, Qt::LeftButton, {}, QPoint(8, w.txtInput->height() / 2));
    // Retries because the selection may be restored only after the click has been processed.
    QTRY_COMPARE(w.txtInput->selectedText(), QStringLiteral("12"));
    QVERIFY(w.txtInput->hasFocus());
}

// Type a number, Enter, repeat: every output gets its input, and the simulator's table
// holds what the output list shows.
void tst_TypedInput::wholeColumnFromTheKeyboard()
{
    WindowFixture h(RoutingConfig(20, 40));
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    w.txtInput->setFocus();
    // Selects what the box holds so that the first number replaces it; later numbers rely on Enter
    // leaving the entry selected.
    QTest::keyClick(w.txtInput, Qt::Key_A, Qt::ControlModifier);

    QStringList expected;
    for (int k = 1; k <= 20; ++k) {
        // Since 41 is prime, the 20 inputs are all different and none is 0, and they stay within
        // 40: k = 1 gives 7, k = 6 gives 42 % 41 = 1, k = 20 gives 140 % 41 = 17.
        const int input = k * 7 % 41;
        QTest::keyClicks(w.txtInput, QString::number(input));
        QTest::keyClick(w.txtInput, Qt::Key_Enter);
        expected.append(QStringLiteral("[3][%1][%2][%3][1][0][0][0]")
                            .arg(k + 2)
                            .arg(w.InUnits.value(input))
                            .arg(w.InChannels.value(input)));
        // List rows count from 0 but LocalMaps is keyed by output number from 1, hence k - 1 here
        // and k below.
        QCOMPARE(w.List1->rowText(k - 1), QStringLiteral("Out %1\t %2\t\t").arg(k).arg(input));
        QCOMPARE(w.LocalMaps.value(k), expected.last());
    }

    // The twentieth Enter has no next row to move to, so the selection stays on the last one.
    QCOMPARE(w.List1->selectedRow(), 19);
    QTRY_COMPARE(h.sim.tableEntries(), expected);

    // Read back from the device, the table draws the same rows.
    QStringList shown;
    // The rows are copied before the sync, which redraws them and puts the selection back on the
    // first row.
    for (int r = 0; r < 20; ++r) {
        shown.append(w.List1->rowText(r));
    }
    w.SyncWithVornSix();
    for (int r = 0; r < 20; ++r) {
        QCOMPARE(w.List1->rowText(r), shown.at(r));
    }
    QCOMPARE(w.List1->selectedRow(), 0);
    QVERIFY(h.dialogs.shown().isEmpty());
}

// Supplies main() with the application object that widgets need. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_TypedInput)
#include "tst_typed_input.moc"
