/*
 * Makes route changes from the keyboard, then steps back and forward through the window's
 * RouteUndo stack and compares what was sent and drawn. One change is one step however many lines
 * it took, and a step sends the commands that build the route it arrives at. Calls to mark()
 * between the steps keep the lines of each apart. The offline tests look at the window's table and
 * rows instead, and the last test lets the device fall silent in the middle of an undo.
 */
#include "support/window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QUndoStack>

#include <functional>

using namespace Qt::Literals::StringLiterals;

// Undo and redo of route changes from the keyboard, against the simulator: each step sends
// the route it goes back or forward to with the route commands and redraws the row.
// Output row 2 is 3/4, input row 3 is 2/3, input row 5 is 1/2, input row 7 is 5/6.
class tst_RouteUndo : public QObject
{
    Q_OBJECT

private slots:
    void undoAndRedoOfMapTally();
    void undoOfUnassigned();
    void undoOfAnAndRouteIsOneStep();
    void offlineUndoChangesOnlyTheWindowsCopy();
    void clearedWhenTheTableIsTheDevices();
    void keepsTheLast200Steps();
    void unansweredUndoStaysOnTheStack();
};

namespace {

// Takes the output number from 1 and List1 counts from 0, hence the minus one; list2 has
// Unassigned in row 0, so the input number is its row. Both are selected on each call because an
// accepted change moves List1 on to the next output.
void pressEnterOn(frmVorn6Main &w, int outputRow, int inputRow)
{
    w.List1->selectRow(outputRow - 1);
    w.list2->selectRow(inputRow);
    QTest::keyClick(w.List1, Qt::Key_Return);
}

void undo(frmVorn6Main &w)
{
    QTest::keyClick(w.List1, Qt::Key_Z, Qt::ControlModifier);
}

// Leaves out separators, so that Undo and Redo are the first two texts, and adds " (off)" to a
// disabled entry so that one comparison covers both text and state.
QStringList menuTexts(frmVorn6Main &w)
{
    QStringList texts;
    for (QAction *action : w.OutputListMenu()->actions()) {
        if (!action->isSeparator()) {
            texts.append(action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
        }
    }
    return texts;
}

} // namespace

void tst_RouteUndo::undoAndRedoOfMapTally()
{
    WindowFixture h(RoutingConfig(6, 10));
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    pressEnterOn(w, 2, 5);
    pressEnterOn(w, 2, 3);
    QTRY_COMPARE(h.sim.linesSinceMark(), (QStringList{u"Map 3 4 1 2\\r\\n"_s, u"Map 3 4 2 3\\r\\n"_s}));
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t 3\t\t"));
    QCOMPARE(menuTexts(w).mid(0, 2), (QStringList{u"Undo Map Out 2"_s, u"Redo (off)"_s}));
    // Moves away to output 5, so that the undo has to bring the selection back to output 2 by
    // itself.
    w.List1->selectRow(4);
    h.sim.mark();

    undo(w);
    QTRY_COMPARE(h.sim.linesSinceMark(), QStringList{u"Map 3 4 1 2\\r\\n"_s});
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t 5\t\t"));
    QCOMPARE(w.LocalMaps.value(2), QStringLiteral("[3][4][1][2][1][0][0][0]"));
    // A step selects the output it changed and stays there, where Enter would go on to the next
    // one. The label shows channel 4 of 3/4.
    QCOMPARE(w.List1->selectedRow(), 1);
    QCOMPARE(w.lblOutChannel->text(), QStringLiteral("4"));
    QVERIFY(w.List1->hasFocus());
    QCOMPARE(menuTexts(w).mid(0, 2), (QStringList{u"Undo Map Out 2"_s, u"Redo Map Out 2"_s}));
    h.sim.mark();

    // Ctrl+Shift+Z redoes; Ctrl+Y, used further down, does the same.
    QTest::keyClick(w.List1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(h.sim.linesSinceMark(), QStringList{u"Map 3 4 2 3\\r\\n"_s});
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t 3\t\t"));
    h.sim.mark();

    // The first undo goes back to input 5 with one Map. The second goes back to no route at all,
    // which takes the Res and ClrMap pair.
    undo(w);
    undo(w);
    QTRY_COMPARE(h.sim.linesSinceMark(),
                 (QStringList{u"Map 3 4 1 2\\r\\n"_s, u"Res 3  4\\r\\n"_s, u"ClrMap 3  4\\r\\n"_s}));
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t\t\t"));
    QCOMPARE(menuTexts(w).mid(0, 2), (QStringList{u"Undo (off)"_s, u"Redo Map Out 2"_s}));
    h.sim.mark();

    // Nothing left to undo: the key sends nothing.
    undo(w);
    // The redo also proves the undo before it silent: anything that one had sent would stand ahead
    // of this single Map line.
    QTest::keyClick(w.List1, Qt::Key_Y, Qt::ControlModifier);
    QTRY_COMPARE(h.sim.linesSinceMark(), QStringList{u"Map 3 4 1 2\\r\\n"_s});
    QTRY_VERIFY(h.sim.tableEntries().contains(QStringLiteral("[3][4][1][2][1][0][0][0]")));
}

void tst_RouteUndo::undoOfUnassigned()
{
    WindowFixture h(RoutingConfig(6, 10));
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    pressEnterOn(w, 2, 5);
    // Enter moved the selection on to output 3, so output 2 is selected again.
    w.List1->selectRow(1);
    // Delete and Enter together make one change: a single Res and ClrMap pair, and one step that
    // undo takes back.
    QTest::keyClick(w.List1, Qt::Key_Delete);
    QTest::keyClick(w.List1, Qt::Key_Return);
    QTRY_COMPARE(h.sim.linesSinceMark(),
                 (QStringList{u"Map 3 4 1 2\\r\\n"_s, u"Res 3  4\\r\\n"_s, u"ClrMap 3  4\\r\\n"_s}));
    QCOMPARE(w.RouteUndo->undoText(), QStringLiteral("Unassign Out 2"));
    h.sim.mark();

    undo(w);
    QTRY_COMPARE(h.sim.linesSinceMark(), QStringList{u"Map 3 4 1 2\\r\\n"_s});
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t 5\t\t"));
    h.sim.mark();

    QTest::keyClick(w.List1, Qt::Key_Y, Qt::ControlModifier);
    QTRY_COMPARE(h.sim.linesSinceMark(), (QStringList{u"Res 3  4\\r\\n"_s, u"ClrMap 3  4\\r\\n"_s}));
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t\t\t"));
    QCOMPARE(w.LocalMaps.value(2), QString());
}

void tst_RouteUndo::undoOfAnAndRouteIsOneStep()
{
    WindowFixture h(RoutingConfig(6, 10));
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    pressEnterOn(w, 2, 3);
    // Ticking resets the input selections to row 1, so the rows are chosen after it.
    QTest::mouseClick(w.Check3, Qt::LeftButton);
    w.List1->selectRow(1);
    w.list2->selectRow(5);
    w.list3->selectRow(7);
    QTest::mouseClick(w.cmdBool[0], Qt::LeftButton);
    QTRY_COMPARE(h.sim.linesSinceMark(),
                 (QStringList{u"Map 3 4 2 3\\r\\n"_s, u"Map 3 4 1 2\\r\\n"_s, u"AND 3 4 5 6\\r\\n"_s}));
    // Three lines were sent but only two changes made: the Map and AND lines of the second belong
    // to one step.
    QCOMPARE(w.RouteUndo->count(), 2);
    h.sim.mark();

    undo(w);
    // One Map line is enough to go back from the AND route to the single route of input 3.
    QTRY_COMPARE(h.sim.linesSinceMark(), QStringList{u"Map 3 4 2 3\\r\\n"_s});
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t 3\t\t"));
    h.sim.mark();

    QTest::keyClick(w.List1, Qt::Key_Y, Qt::ControlModifier);
    // Redo sends both lines again, with Map first as in the original change.
    QTRY_COMPARE(h.sim.linesSinceMark(), (QStringList{u"Map 3 4 1 2\\r\\n"_s, u"AND 3 4 5 6\\r\\n"_s}));
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t 5\t&\t 7"));
    QCOMPARE(w.LocalMaps.value(2), QStringLiteral("[3][4][1][2][1][5][6][1]"));
    QTRY_COMPARE(h.sim.tableEntries(), QStringList{u"[3][4][1][2][1][5][6][1]"_s});
}

void tst_RouteUndo::offlineUndoChangesOnlyTheWindowsCopy()
{
    WindowFixture h(RoutingConfig(6, 10));
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    pressEnterOn(w, 2, 5);
    pressEnterOn(w, 3, 7);
    undo(w);
    // Only the latest change, that of output 3, is taken back; output 2 keeps input 5.
    QCOMPARE(w.List1->rowText(2), QStringLiteral("Out 3\t\t\t"));
    QCOMPARE(w.LocalMaps.value(3), QString());
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t 5\t\t"));
    QCOMPARE(w.List1->selectedRow(), 2);
    QTRY_COMPARE(h.sim.linesSinceMark(), QStringList{});
}

void tst_RouteUndo::clearedWhenTheTableIsTheDevices()
{
    WindowFixture h(RoutingConfig(6, 10));
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    const QString file = h.dir.filePath(QStringLiteral("one.vn6"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // One record that maps input 2/3 to output 3/5. It leaves output 2 alone, so the stack has to
    // be emptied even when the undone output is not in the file.
    out.write("[3][5][2][3][1][0][0][0]\r\n");
    out.close();

    // Five ways in which the table is replaced as a whole: load, part load, init, going online and
    // sync. Steps recorded before would lead back to routes of a table that is gone. The order
    // counts: the first three run offline, and the sync needs the connection that GoOnline opens.
    const QList<std::function<void()>> clearers{
        [&] {
            // The answer is queued before the click, because the dialog asks for it while the
            // click is still being handled.
            h.dialogs.chooseFile(file);
            QTest::mouseClick(w.cmdLoadMatrix, Qt::LeftButton);
        },
        [&] {
            h.dialogs.chooseFile(file);
            QTest::mouseClick(w.cmdPartLoadMatrix, Qt::LeftButton);
        },
        [&] {
            h.dialogs.answer(MsgAnswer::Ok);
            QTest::mouseClick(w.cmdInit, Qt::LeftButton);
        },
        [&] { QVERIFY(w.GoOnline()); },
        [&] { w.SyncWithVornSix(); },
    };
    // Raised before each use, so the five rounds map inputs 2 to 6.
    int input = 1;
    for (const auto &clear : clearers) {
        // A route the output does not have yet, whatever the step before left there.
        pressEnterOn(w, 2, ++input);
        QVERIFY(w.actUndoRoute->isEnabled());
        clear();
        QCOMPARE(w.RouteUndo->count(), 0);
        QVERIFY(!w.actUndoRoute->isEnabled());
        QVERIFY(!w.actRedoRoute->isEnabled());
    }
    // An answer left over would mean that one of the dialogs never opened.
    QVERIFY(h.dialogs.allAnswersUsed());
}

void tst_RouteUndo::keepsTheLast200Steps()
{
    WindowFixture h(RoutingConfig(2, 3));
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    // The inputs run 1, 2, 3, 1 and so on, so each press really changes the route. With 205
    // presses and a limit of 200, the first five steps fall off the bottom of the stack.
    for (int i = 0; i < 205; ++i) {
        pressEnterOn(w, 1, 1 + i % 3);
    }
    QCOMPARE(w.RouteUndo->count(), 200);
    for (int i = 0; i < 200; ++i) {
        undo(w);
    }
    QVERIFY(!w.RouteUndo->canUndo());
    // The oldest step kept is the sixth change, made over the fifth one's route (input 2).
    QCOMPARE(w.List1->rowText(0), QStringLiteral("Out 1\t 2\t\t"));
}

void tst_RouteUndo::unansweredUndoStaysOnTheStack()
{
    WindowFixture h(RoutingConfig(6, 10));
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    pressEnterOn(w, 2, 5);
    pressEnterOn(w, 2, 3);
    // Waits until both changes are through, so that only the undo meets the dead connection.
    QTRY_COMPARE(h.sim.linesSinceMark().size(), 2);

    h.sim.kill();
    undo(w);
    QCOMPARE(w.lblError->text(), QStringLiteral("Comm Error!"));
    // Both steps are still there, and the failed one now stands on the redo side: the stack has
    // moved back although the device did not answer, so the change can still be redone.
    QCOMPARE(w.RouteUndo->count(), 2);
    QVERIFY(w.RouteUndo->canRedo());
    QCOMPARE(w.RouteUndo->redoText(), QStringLiteral("Map Out 2"));
}

QTEST_MAIN(tst_RouteUndo)
#include "tst_route_undo.moc"
