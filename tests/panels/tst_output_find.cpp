/*
 * Types into the lists and the find bar of a window with seven named outputs and five named
 * inputs, then reads the selection, the marked rows and the labels. Each test builds its own
 * fixture from config(), so expected rows follow from the order of the name lists. The typing
 * interval set in initTestCase() holds for the whole program, and pauseTyping() waits past it
 * wherever a test needs a new search text. Type-ahead moves the selection alone; the find bar also
 * marks its matches, and FindUses() shows its result through the same bar.
 */
#include "support/window_fixture.h"

#include "window/panels/find_bar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

// Finding outputs from the keyboard: type-ahead in the lists, the find bar (Ctrl+F) and
// Find Uses, on the real window. Output k is 3/k+2, input n is 2/n.
class tst_OutputFind : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typeAheadInTheOutputList();
    void typeAheadLeavesTheListKeys();
    void typeAheadInTheInputList();
    void findBarMatchesAndWrapsAround();
    void findBarWithoutMatch();
    void findUsesOfAnInputInAnAndRoute();
};

namespace {

// Row r is output r+1, so moving a name changes the expected rows. Camera 3 appears as "Camera 3",
// "Cam 3" and "Cam3", and "Camera 13" is there as a near miss that a search for 3 must pass over.
const QStringList Names{u"Camera 1 Tally"_s,  u"Camera 3 Tally"_s, u"Monitor Wall Cam 3"_s,
                        u"Camera 13 Tally"_s, u"Studio Clock"_s,   u"Cam3 ISO"_s,
                        u"Desk Light"_s};
// Input n is row n in list2, because row 0 there is "Unassigned".
const QStringList Inputs{u"Camera 1"_s, u"Camera 3"_s, u"Mixer"_s, u"Mic 1"_s, u"Desk"_s};

QStringList config()
{
    QStringList keys{QStringLiteral("System=Studio A")};
    for (int k = 1; k <= Names.size(); ++k) {
        // For k = 1 this gives "Output 1=Camera 1 Tally,3,3". The name goes in before the last
        // number, so a name must not contain a percent sign with a digit, which the last arg()
        // would replace.
        keys.append(QStringLiteral("Output %1=%2,3,%3").arg(k).arg(Names[k - 1]).arg(k + 2));
    }
    for (int n = 1; n <= Inputs.size(); ++n) {
        keys.append(QStringLiteral("Input %1=%2,2,%1").arg(n).arg(Inputs[n - 1]));
    }
    return keys;
}

// Lets the type-ahead forget what was typed.
void pauseTyping()
{
    // With the interval of 300 ms set in initTestCase() this waits 400 ms; the extra 100 ms keeps
    // the wait clear of the limit.
    QTest::qWait(QApplication::keyboardInputInterval() + 100);
}

// Rows come back in ascending order, so they can be compared with a plain list.
QList<int> markedRows(MultiColumnList *list)
{
    QList<int> rows;
    for (int r = 0; r < list->rowCount(); ++r) {
        if (list->isRowMarked(r)) {
            rows.append(r);
        }
    }
    return rows;
}

} // namespace

void tst_OutputFind::initTestCase()
{
    QApplication::setKeyboardInputInterval(300);
}

void tst_OutputFind::typeAheadInTheOutputList()
{
    WindowFixture h(config());
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();

    QTest::keyClick(w.List1, Qt::Key_M);
    QCOMPARE(w.List1->selectedRow(), 2);
    QCOMPARE(w.lblOutChannel->text(), QStringLiteral("5"));
    pauseTyping();
    // One letter again and again steps through the names that begin with it, round the end.
    QTest::keyClicks(w.List1, QStringLiteral("c"));
    // The search goes on from row 2, so the first c finds "Camera 13 Tally". The next two step to
    // "Cam3 ISO" in row 5 and round the end to "Camera 1 Tally" in row 0.
    QCOMPARE(w.List1->selectedRow(), 3);
    QTest::keyClicks(w.List1, QStringLiteral("cc"));
    QCOMPARE(w.List1->selectedRow(), 0);
    pauseTyping();
    // Case is ignored, but the space is not: "Camera 3 Tally" does not begin with "cam3", so row 5
    // is the match.
    QTest::keyClicks(w.List1, QStringLiteral("CAM3"));
    QCOMPARE(w.List1->selectedRow(), 5);
    pauseTyping();
    QTest::keyClicks(w.List1, QStringLiteral("st"));
    QCOMPARE(w.List1->selectedRow(), 4);
    // No name begins so: the selection stays.
    pauseTyping();
    QTest::keyClicks(w.List1, QStringLiteral("zz"));
    QCOMPARE(w.List1->selectedRow(), 4);
    QCOMPARE(w.lblOutChannel->text(), QStringLiteral("7"));
}

void tst_OutputFind::typeAheadLeavesTheListKeys()
{
    WindowFixture h(config());
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    // Letters are typed first and no pause follows, so the keys after them must still act as list
    // keys and not as more search text.
    QTest::keyClicks(w.List1, QStringLiteral("st"));
    QCOMPARE(w.List1->selectedRow(), 4);

    // Two steps right and one left from row 0 end on input 1, which is 2/1. Return then maps it to
    // output 5, which is 3/7.
    QTest::keyClick(w.List1, Qt::Key_Right);
    QTest::keyClick(w.List1, Qt::Key_Right);
    QTest::keyClick(w.List1, Qt::Key_Left);
    QCOMPARE(w.list2->selectedRow(), 1);
    QCOMPARE(w.lblInChannel->text(), QStringLiteral("1"));
    QTest::keyClick(w.List1, Qt::Key_Return);
    QTRY_COMPARE(h.sim.linesSinceMark(), QStringList{u"Map 3 7 2 1\\r\\n"_s});
    QCOMPARE(w.List1->rowText(4), QStringLiteral("Studio Clock\t 1\t\t"));
    QCOMPARE(w.List1->selectedRow(), 5);
    QTest::keyClick(w.List1, Qt::Key_Delete);
    QCOMPARE(w.list2->selectedRow(), 0);
    // Drops the lines sent so far, so the first line read below belongs to the Space test.
    h.sim.mark();

    QTest::keyPress(w.List1, Qt::Key_Space);
    // TestStates goes by output number: row 5 is output 6 on channel 8.
    QVERIFY(w.TestStates.value(6));
    QTest::keyRelease(w.List1, Qt::Key_Space);
    QVERIFY(!w.TestStates.value(6));
    QTRY_COMPARE(h.sim.linesSinceMark().value(0), QStringLiteral("GetMap 3  8\\r\\n"));
    QCOMPARE(w.List1->selectedRow(), 5);
}

void tst_OutputFind::typeAheadInTheInputList()
{
    WindowFixture h(config());
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    w.list2->setFocus();

    QTest::keyClicks(w.list2, QStringLiteral("mi"));
    // Mixer and Mic 1 both begin with "mi"; the first of them in the list wins.
    QCOMPARE(w.list2->selectedRow(), 3);
    // The text typed so far goes on: "mic" is no longer Mixer.
    QTest::keyClick(w.list2, Qt::Key_C);
    QCOMPARE(w.list2->selectedRow(), 4);
    pauseTyping();
    QTest::keyClicks(w.list2, QStringLiteral("d"));
    QCOMPARE(w.list2->selectedRow(), 5);
    pauseTyping();
    // Digits go to the number column, as they always did.
    QTest::keyClicks(w.list2, QStringLiteral("2"));
    QCOMPARE(w.list2->selectedRow(), 2);
}

void tst_OutputFind::findBarMatchesAndWrapsAround()
{
    WindowFixture h(config());
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    // Taken before the bar opens, to check that the list gives up exactly the height of the bar
    // and gets it back.
    const int listHeight = w.List1->height();
    QVERIFY(w.OutputListMenu()->actions().contains(w.actFind));
    w.List1->selectRow(3);

    QTest::keyClick(w.List1, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(w.fraFind->isVisible());
    QVERIFY(w.fraFind->txtFind->hasFocus());
    QVERIFY(w.fraFind->geometry().top() >= w.List1->geometry().bottom());
    QTest::keyClicks(w.fraFind->txtFind, QStringLiteral("cam 3"));
    // "Camera 13 Tally" is not marked although it contains a 3, so the digit has to match a whole
    // number. The search starts at row 3, which makes row 5 the first hit and the third of the
    // three matches.
    QCOMPARE(markedRows(w.List1), (QList<int>{1, 2, 5}));
    QCOMPARE(w.List1->selectedRow(), 5);
    QCOMPARE(w.fraFind->lblFind->text(), QStringLiteral("3 of 3"));
    QCOMPARE(w.lblOutChannel->text(), QStringLiteral("8"));

    // Return goes forward like F3 and wraps from the last match to the first. Shift+F3 goes
    // backward and wraps the other way.
    QTest::keyClick(w.fraFind->txtFind, Qt::Key_Return);
    QCOMPARE(w.List1->selectedRow(), 1);
    QCOMPARE(w.fraFind->lblFind->text(), QStringLiteral("1 of 3"));
    QTest::keyClick(w.fraFind->txtFind, Qt::Key_F3);
    QCOMPARE(w.List1->selectedRow(), 2);
    QTest::keyClick(w.fraFind->txtFind, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(w.List1->selectedRow(), 1);
    QTest::keyClick(w.fraFind->txtFind, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(w.List1->selectedRow(), 5);
    QCOMPARE(w.fraFind->lblFind->text(), QStringLiteral("3 of 3"));

    // The number of the output counts as one of its words.
    QTest::keyClick(w.fraFind->txtFind, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.fraFind->txtFind, QStringLiteral("7"));
    QCOMPARE(markedRows(w.List1), QList<int>{6});
    QCOMPARE(w.List1->selectedRow(), 6);

    // Escape clears the marks and returns height and focus to the list, but the row that was found
    // stays selected.
    QTest::keyClick(w.fraFind->txtFind, Qt::Key_Escape);
    QVERIFY(!w.fraFind->isVisible());
    QCOMPARE(markedRows(w.List1), QList<int>{});
    QCOMPARE(w.List1->height(), listHeight);
    QVERIFY(w.List1->hasFocus());
    QCOMPARE(w.List1->selectedRow(), 6);

    // Opened again, the last text is there to be typed over.
    QTest::keyClick(w.List1, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(w.fraFind->txtFind->selectedText(), QStringLiteral("7"));
    QCOMPARE(w.List1->height(), listHeight - w.fraFind->height());
}

void tst_OutputFind::findBarWithoutMatch()
{
    WindowFixture h(config());
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    w.List1->selectRow(2);
    QTest::keyClick(w.List1, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(w.fraFind->txtFind, QStringLiteral("vt"));
    QCOMPARE(w.fraFind->lblFind->text(), QStringLiteral("No match"));
    QTest::keyClick(w.fraFind->txtFind, Qt::Key_F3);
    QCOMPARE(w.List1->selectedRow(), 2);
    QCOMPARE(markedRows(w.List1), QList<int>{});
    QTRY_COMPARE(h.sim.linesSinceMark(), QStringList{});
}

void tst_OutputFind::findUsesOfAnInputInAnAndRoute()
{
    WindowFixture h(config());
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    // Mixer (input 3) lights output 2 alone, output 5 as the second side of an AND and
    // output 7 as the first side of an OR; output 4 has Camera 3 and Desk.
    w.LocalMaps.set(2, QStringLiteral("[3][4][2][3][1][0][0][0]"));
    w.LocalMaps.set(4, QStringLiteral("[3][6][2][2][1][2][5][1]"));
    w.LocalMaps.set(5, QStringLiteral("[3][7][2][4][1][2][3][1]"));
    w.LocalMaps.set(7, QStringLiteral("[3][9][2][3][1][2][2][2]"));
    // Brings the rows in line with LocalMaps. It also selects row 0, so the starting row has to be
    // chosen after it.
    w.UpdateListBox1();
    QVERIFY(w.InputListMenu()->actions().contains(w.actFindUses));
    QCOMPARE(w.actFindUses->text(), QStringLiteral("Find Uses"));

    w.List1->selectRow(2);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(w.List1, Qt::Key_Right);
    }
    QCOMPARE(w.list2->selectedRow(), 3);
    QTest::keyClick(w.List1, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(w.fraFind->isVisible());
    QCOMPARE(markedRows(w.List1), (QList<int>{1, 4, 6}));
    // The search goes on from row 2, so of the matches 1, 4 and 6 it lands on the second.
    QCOMPARE(w.List1->selectedRow(), 4);
    QCOMPARE(w.fraFind->txtFind->placeholderText(), QStringLiteral("Uses of Mixer"));
    QCOMPARE(w.fraFind->lblFind->text(), QStringLiteral("2 of 3"));
    QTest::keyClick(w.fraFind->txtFind, Qt::Key_F3);
    QCOMPARE(w.List1->selectedRow(), 6);
    QTest::keyClick(w.fraFind->txtFind, Qt::Key_Return);
    QCOMPARE(w.List1->selectedRow(), 1);
    QCOMPARE(w.fraFind->lblFind->text(), QStringLiteral("1 of 3"));

    // "Unassigned" finds the outputs without a route.
    QTest::keyClick(w.List1, Qt::Key_Delete);
    w.FindUses();
    QCOMPARE(markedRows(w.List1), (QList<int>{0, 2, 5}));
    // An input that nothing takes.
    w.list2->selectRow(1);
    w.FindUses();
    QCOMPARE(markedRows(w.List1), QList<int>{});
    QCOMPARE(w.fraFind->lblFind->text(), QStringLiteral("Not used"));
    // Puts the bar back into a search for uses that has matches, so the typing below has both
    // marks and placeholder to replace.
    w.list2->selectRow(0);
    w.FindUses();
    // Typing turns the bar back into a search by name.
    QTest::keyClicks(w.fraFind->txtFind, QStringLiteral("desk"));
    QCOMPARE(markedRows(w.List1), QList<int>{6});
    QCOMPARE(w.fraFind->lblFind->text(), QStringLiteral("1 of 1"));
    QCOMPARE(w.fraFind->txtFind->placeholderText(), QStringLiteral("Find output"));
}

QTEST_MAIN(tst_OutputFind)
#include "tst_output_find.moc"
