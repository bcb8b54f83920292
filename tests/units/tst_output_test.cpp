/*
 * Drives the main window against a simulated tally device and checks how the test of an output
 * starts and ends. A test acts through the button, the Latch box, the keys or a direct call, then
 * compares the command lines sent with the window's state and colours and, where it matters, with
 * the simulator's dump of what is lit. The fixture is rebuilt before each test, with output 4
 * selected on an open line. After mark(), lines() shows just what the following steps sent.
 */
#include "support/window_fixture.h"

#include "core/common/plain_tool_tip.h"
#include "window/widgets/colours.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Commands that start and end the test of output 4, which is unit 3, channel 5 in the rows set by
// init(). The backslashes are doubled, so the strings hold the visible characters \r\n, the form
// in which lines() reports them, and no control characters.
const QStringList OnLines{QStringLiteral("GetMap 3  5\\r\\n"), QStringLiteral("mapdisab 3  5\\r\\n"),
                          QStringLiteral("Set 3  5\\r\\n")};
const QStringList OffLines{QStringLiteral("Res 3  5\\r\\n"), QStringLiteral("MapEnab 3  5\\r\\n")};
} // namespace

class tst_OutputTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m.reset(); }

    void testButtonLightsWhileHeld();
    void releaseOutsideButtonEndsTest();
    void latchTogglesOnPressAndEnter();
    void latchNeverTogglesByItself();
    void testButtonEndsLatchedTest();
    void latchShowsAgainOnReselect();
    void offlineSendsNothing();
    void noSelectionDoesNothing();
    void disabledControlsDoNothing();
    void clearAllTestSendsNothing();
    void heldTestEndsOnItsOwnOutput_data();
    void heldTestEndsOnItsOwnOutput();
    void secondEnterOnLatchEndsItsTest();
    void underTestShowsInTheToolTip();
    void testsEndBeforeOfflineAndTheEnd_data();
    void testsEndBeforeOfflineAndTheEnd();
    void silentDeviceNamesTheLitOutputs_data();
    void silentDeviceNamesTheLitOutputs();
    void unendedTestEndsAtTheNextAnswer();

private:
    void verifyUnderTest(int k, bool underTest);
    // Latches output rows 4 (3/5) and 2 (1/2) with the Latch box.
    void latchTwo();
    // Goes offline by the button, presses "X" or closes the window as the desktop does;
    // the lines the device had received when the program was about to end.
    QStringList endBy(const QString &how);

    // Held by pointer so that init() can build a fresh fixture, and a test can replace it with one
    // whose simulator has other options.
    std::unique_ptr<WindowFixture> m;
};

void tst_OutputTest::init()
{
    m = std::make_unique<WindowFixture>(QStringList{});
    // The position in this table is the output number: entry 4 is {3, 5}, the pair named in
    // OnLines and OffLines. A change of the rows or of the selection needs those lists changed
    // too.
    m->setRows({{1, 1}, {1, 2}, {2, 1}, {3, 5}, {3, 6}, {4, 1}, {4, 2}});
    m->selectOutput(4);
    QVERIFY(m->openLine() && m->show());
}

// Outputs count from 1 and list rows from 0, hence k - 1: output 4 is row 3. A failed QCOMPARE
// returns from this helper only; the calling test counts as failed but runs on.
void tst_OutputTest::verifyUnderTest(int k, bool underTest)
{
    frmVorn6Main &w = m->w();
    QCOMPARE(w.TestStates.value(k), underTest);
    QCOMPARE(w.List1->rowTextColour(k - 1), underTest ? Colours::Red : Colours::ListText);
}

// The press sends the three start lines and hands the focus to the list; the release sends the two
// end lines and brings back the plain colours.
void tst_OutputTest::testButtonLightsWhileHeld()
{
    frmVorn6Main &w = m->w();
    m->press(w.cmdTest, Qt::LeftButton);
    QCOMPARE(m->lines(), OnLines);
    verifyUnderTest(4, true);
    QCOMPARE(BackColour(w.cmdTest), Colours::Red);
    QVERIFY(m->sim.dump().contains(QStringLiteral("lit 3 5")));
    QVERIFY(m->sim.dump().contains(QStringLiteral("disabled 3 5")));
    QCOMPARE(QApplication::focusWidget(), w.List1);

    m->mark();
    m->release(w.cmdTest, Qt::LeftButton);
    QCOMPARE(m->lines(), OffLines);
    verifyUnderTest(4, false);
    QCOMPARE(BackColour(w.cmdTest), SystemButtonFace());
    QVERIFY(!m->sim.dump().contains(QStringLiteral("lit 3 5")));
    QVERIFY(!m->sim.dump().contains(QStringLiteral("disabled 3 5")));
}

void tst_OutputTest::releaseOutsideButtonEndsTest()
{
    frmVorn6Main &w = m->w();
    // The right button starts a test just as the left one does.
    m->press(w.cmdTest, Qt::RightButton);
    verifyUnderTest(4, true);
    // The release lands over another control: the pressed button still gets it.
    m->mark();
    m->release(w.cmdMapIt, Qt::RightButton);
    QCOMPARE(m->lines(), OffLines);
    verifyUnderTest(4, false);
}

void tst_OutputTest::latchTogglesOnPressAndEnter()
{
    frmVorn6Main &w = m->w();
    m->click(w.chkTest);
    QCOMPARE(m->lines(), OnLines);
    verifyUnderTest(4, true);
    QVERIFY(w.chkTest->isChecked());
    QCOMPARE(TextColour(w.chkTest), Colours::Red);
    QCOMPARE(QApplication::focusWidget(), w.List1);

    m->mark();
    // The click passed the focus to the list, so the box needs it back before it can take the
    // Return key.
    w.chkTest->setFocus();
    QTest::keyClick(w.chkTest, Qt::Key_Return);
    QCOMPARE(m->lines(), OffLines);
    verifyUnderTest(4, false);
    QVERIFY(!w.chkTest->isChecked());
    QCOMPARE(TextColour(w.chkTest), Colours::Black);

    m->mark();
    // Enter on the number pad has another key code than Return and must toggle the latch as well.
    QTest::keyClick(w.chkTest, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(m->lines(), OnLines);
    QVERIFY(w.chkTest->isChecked());
}

void tst_OutputTest::latchNeverTogglesByItself()
{
    frmVorn6Main &w = m->w();
    // Space would toggle an ordinary QCheckBox; here it must change neither the box nor the
    // device.
    w.chkTest->setFocus();
    QTest::keyClick(w.chkTest, Qt::Key_Space);
    QVERIFY(!w.chkTest->isChecked());
    QVERIFY(m->lines().isEmpty());

    // A double click is two presses: on, then off, and the box follows the test state.
    m->doubleClick(w.chkTest);
    QCOMPARE(m->lines(), OnLines + OffLines);
    QVERIFY(!w.chkTest->isChecked());
    verifyUnderTest(4, false);
}

void tst_OutputTest::testButtonEndsLatchedTest()
{
    frmVorn6Main &w = m->w();
    m->click(w.chkTest);
    verifyUnderTest(4, true);

    // Pressing Test on a lit output sends nothing; its release ends the latched test.
    m->mark();
    m->press(w.cmdTest, Qt::LeftButton);
    QVERIFY(m->lines().isEmpty());
    m->release(w.cmdTest, Qt::LeftButton);
    QCOMPARE(m->lines(), OffLines);
    verifyUnderTest(4, false);
    // The box keeps its check mark although output 4 is no longer under test, so TestStates, not
    // the box, has to be asked for the state.
    QVERIFY(w.chkTest->isChecked());
}

void tst_OutputTest::latchShowsAgainOnReselect()
{
    frmVorn6Main &w = m->w();
    m->click(w.chkTest);
    QVERIFY(w.List1->hasFocus());

    // Three rows down and back with the keys: the other output shows no test, output 4 does.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(w.List1, Qt::Key_Down);
    }
    // Three steps down from row 3 lead to row 6, which is output 7.
    QCOMPARE(w.List1->selectedRow(), 6);
    QVERIFY(!w.chkTest->isChecked());
    QCOMPARE(TextColour(w.chkTest), Colours::Black);
    QCOMPARE(BackColour(w.cmdTest), SystemButtonFace());
    verifyUnderTest(4, true);

    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(w.List1, Qt::Key_Up);
    }
    QCOMPARE(w.List1->selectedRow(), 3);
    QVERIFY(w.chkTest->isChecked());
    QCOMPARE(TextColour(w.chkTest), Colours::Red);
    QCOMPARE(BackColour(w.cmdTest), Colours::Red);
    // No mark() was set in this test, so the comparison covers all of it: moving the selection
    // added nothing to the three start lines.
    QCOMPARE(m->lines(), OnLines);
}

void tst_OutputTest::offlineSendsNothing()
{
    frmVorn6Main &w = m->w();
    // Just the flag changes while the line stays open, so the empty list of lines shows that the
    // flag alone holds the commands back.
    w.Online = false;
    m->press(w.cmdTest, Qt::LeftButton);
    m->release(w.cmdTest, Qt::LeftButton);
    w.TestLatchChange();
    QVERIFY(m->lines().isEmpty());
    verifyUnderTest(4, false);
    QVERIFY(!w.chkTest->isChecked());
    QCOMPARE(BackColour(w.cmdTest), SystemButtonFace());

    // A test started online is not ended while offline.
    w.Online = true;
    w.TestOn(4);
    w.Online = false;
    m->mark();
    // Neither way of ending the test may clear the mark: the device has not been told, so the
    // output is still lit there.
    w.TestOff(4);
    w.TestLatchChange();
    QVERIFY(m->lines().isEmpty());
    verifyUnderTest(4, true);
    QVERIFY(w.chkTest->isChecked());
}

void tst_OutputTest::noSelectionDoesNothing()
{
    frmVorn6Main &w = m->w();
    w.List1->clearSelection();
    m->press(w.cmdTest, Qt::LeftButton);
    m->release(w.cmdTest, Qt::LeftButton);
    m->click(w.chkTest);
    QVERIFY(m->lines().isEmpty());
    // Outputs count from 1, so an entry under 0 would mean that a press was taken for an output
    // although none was selected.
    QVERIFY(!w.TestStates.value(0));
    QVERIFY(!w.chkTest->isChecked());
}

void tst_OutputTest::disabledControlsDoNothing()
{
    frmVorn6Main &w = m->w();
    w.cmdTest->setEnabled(false);
    w.chkTest->setEnabled(false);
    m->press(w.cmdTest, Qt::LeftButton);
    m->release(w.cmdTest, Qt::LeftButton);
    m->click(w.chkTest);
    QVERIFY(m->lines().isEmpty());
    verifyUnderTest(4, false);
}

void tst_OutputTest::clearAllTestSendsNothing()
{
    frmVorn6Main &w = m->w();
    // Two outputs are put under test so that the clearing is seen to reach beyond the selected
    // one.
    w.TestOn(4);
    m->selectOutput(7);
    w.TestOn(7);
    verifyUnderTest(4, true);
    verifyUnderTest(7, true);

    m->mark();
    // Clears the window's own record without sending end lines, and leaves the selection on output
    // 7, row 6.
    w.ClearAllTest();
    QVERIFY(m->lines().isEmpty());
    for (int k = 1; k <= w.OutputCount; ++k) {
        verifyUnderTest(k, false);
    }
    QCOMPARE(w.List1->selectedRow(), 6);
}

namespace {
// The end of the test of output 2, which is unit 1, channel 2 in the rows set by init().
const QStringList OffLines2{QStringLiteral("Res 1  2\\r\\n"), QStringLiteral("MapEnab 1  2\\r\\n")};

// Tells whether the simulator still shows a trace of a test on some output. The space after each
// word makes it match as a whole word at the start of a line.
bool anyLit(const QStringList &dump)
{
    for (const QString &line : dump) {
        if (line.startsWith(QLatin1String("lit ")) || line.startsWith(QLatin1String("disabled "))) {
            return true;
        }
    }
    return false;
}
} // namespace

// Leaves output 2 selected and drops the six start lines with mark(), so that endBy() returns only
// what is sent afterwards. Checking the simulator here matters: without it, a later finding that
// nothing is lit could pass with no test ever started.
void tst_OutputTest::latchTwo()
{
    frmVorn6Main &w = m->w();
    m->click(w.chkTest);
    m->selectOutput(2);
    m->click(w.chkTest);
    verifyUnderTest(2, true);
    verifyUnderTest(4, true);
    QVERIFY(m->sim.dump().contains(QStringLiteral("lit 1 2")));
    QVERIFY(m->sim.dump().contains(QStringLiteral("lit 3 5")));
    m->mark();
}

QStringList tst_OutputTest::endBy(const QString &how)
{
    frmVorn6Main &w = m->w();
    QStringList atEnd;
    bool ended = false;
    // For "X" this handler alone reports the end. It copies the lines at the moment of the signal,
    // so an end line sent later would be missing from the result.
    const QMetaObject::Connection c = connect(&w, &frmVorn6Main::endProgram, this, [&] {
        atEnd = m->lines();
        ended = true;
    });
    if (how == QLatin1String("offline")) {
        m->click(w.cmdOnline);
        // Going offline does not end the program; the cleared Online flag counts as success here.
        ended = !w.Online;
        atEnd = m->lines();
    } else if (how == QLatin1String("X")) {
        m->click(w.cmdClose);
    } else {
        ended = w.close();
        atEnd = m->lines();
    }
    // The handler refers to local variables of this function and must not outlive them.
    disconnect(c);
    // The sentence matches no expected command, so the comparison fails and its output tells why.
    return ended ? atEnd : QStringList{QStringLiteral("(the program did not end)")};
}

// The release ends the test its press started, wherever the selection has gone meanwhile
// (the mouse on "Test" gives the keys to the list).
void tst_OutputTest::heldTestEndsOnItsOwnOutput_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::newRow("Space") << false;
    QTest::newRow("mouse on Test") << true;
}

void tst_OutputTest::heldTestEndsOnItsOwnOutput()
{
    QFETCH(bool, mouse);
    frmVorn6Main &w = m->w();
    w.List1->setFocus();
    if (mouse) {
        m->press(w.cmdTest, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w.List1);
    } else {
        QTest::keyPress(w.List1, Qt::Key_Space);
        // A held key repeats its press: nothing more goes out.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        // Sent by hand because the event carries the auto-repeat flag, the last constructor
        // argument.
        QCoreApplication::sendEvent(w.List1, &repeat);
    }
    QCOMPARE(m->lines(), OnLines);
    // This selects output 5, unit 3, channel 6. End lines for 3 and 6 would mean that the release
    // went by the selection and not by the press.
    QTest::keyClick(w.List1, Qt::Key_Down);
    QCOMPARE(w.List1->selectedRow(), 4);

    m->mark();
    if (mouse) {
        m->release(w.cmdTest, Qt::LeftButton);
    } else {
        QTest::keyRelease(w.List1, Qt::Key_Space);
    }
    QCOMPARE(m->lines(), OffLines);
    verifyUnderTest(4, false);
    verifyUnderTest(5, false);
    QVERIFY(!anyLit(m->sim.dump()));
}

void tst_OutputTest::secondEnterOnLatchEndsItsTest()
{
    frmVorn6Main &w = m->w();
    w.chkTest->setFocus();
    QTest::keyClick(w.chkTest, Qt::Key_Return);
    verifyUnderTest(4, true);
    // Something else moves the selection (an undo selects the output it changes).
    m->selectOutput(6);
    QVERIFY(w.chkTest->hasFocus());

    m->mark();
    // Output 6 is selected but output 4 holds the latch: this Return ends the test of 4 and starts
    // none on 6.
    QTest::keyClick(w.chkTest, Qt::Key_Return);
    QCOMPARE(m->lines(), OffLines);
    verifyUnderTest(4, false);
    verifyUnderTest(6, false);
    QVERIFY(!w.chkTest->isChecked());
    QVERIFY(!anyLit(m->sim.dump()));

    // The next Enter latches the selected output, as always.
    m->mark();
    QTest::keyClick(w.chkTest, Qt::Key_Return);
    // Output 6 is unit 4, channel 1. The first start line is enough to tell which output was
    // latched.
    QCOMPARE(m->lines().first(), QStringLiteral("GetMap 4  1\\r\\n"));
    verifyUnderTest(6, true);
}

void tst_OutputTest::underTestShowsInTheToolTip()
{
    frmVorn6Main &w = m->w();
    // The note is kept apart from the row's own text: a text set while the test runs gets the note
    // added, and is shown without it once the test ends.
    w.List1->setRowToolTip(3, QStringLiteral("Out 4\nNo route"));
    m->click(w.chkTest);
    QCOMPARE(w.List1->topLevelItem(3)->toolTip(1),
             PlainToolTip(QStringLiteral("Out 4\nNo route\nunder test")));
    // A new route's tool tip keeps the note while the test runs.
    w.List1->setRowToolTip(3, QStringLiteral("Out 4\nRoute: In 1 (1)"));
    QCOMPARE(w.List1->topLevelItem(3)->toolTip(0),
             PlainToolTip(QStringLiteral("Out 4\nRoute: In 1 (1)\nunder test")));
    m->click(w.chkTest);
    QCOMPARE(w.List1->topLevelItem(3)->toolTip(0), PlainToolTip(QStringLiteral("Out 4\nRoute: In 1 (1)")));
}

void tst_OutputTest::testsEndBeforeOfflineAndTheEnd_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("going offline") << "offline";
    QTest::newRow("X") << "X";
    QTest::newRow("close from the desktop") << "close";
}

// Latched outputs are ended on the device before the program leaves the line: nothing
// stays lit, no route stays switched off.
void tst_OutputTest::testsEndBeforeOfflineAndTheEnd()
{
    QFETCH(QString, how);
    latchTwo();
    // The ends go out by output number, 2 before 4, although 4 was latched first.
    QCOMPARE(endBy(how), OffLines2 + OffLines);
    QVERIFY(!anyLit(m->sim.dump()));
    verifyUnderTest(2, false);
    verifyUnderTest(4, false);
    // The selected output's "Latch" no longer says it is latched.
    QVERIFY(!m->w().chkTest->isChecked());
    QVERIFY(m->dialogs.shown().isEmpty());
}

void tst_OutputTest::silentDeviceNamesTheLitOutputs_data()
{
    // The same ways of leaving apply here, so one added to that table is tested with a silent
    // device too.
    testsEndBeforeOfflineAndTheEnd_data();
}

// The device stops answering after the two latches: the first unanswered end stops the
// rest, the box names both outputs, they stay marked, and the program still ends.
void tst_OutputTest::silentDeviceNamesTheLitOutputs()
{
    QFETCH(QString, how);
    // The old fixture goes first; a plain assignment would build the new one while the old one
    // still exists.
    m.reset();
    // Two latches take three commands each, so the device answers six and is silent from the
    // seventh on, which is the first Res.
    m = std::make_unique<WindowFixture>(
        QStringList{}, QStringList{QStringLiteral("--silent-after"), QStringLiteral("6")}, ShortWaitTimes);
    m->setRows({{1, 1}, {1, 2}, {2, 1}, {3, 5}, {3, 6}, {4, 1}, {4, 2}});
    m->selectOutput(4);
    QVERIFY(m->openLine() && m->show());
    latchTwo();
    // The answer is set in advance because the box comes up inside endBy().
    m->dialogs.answer(MsgAnswer::Ok);

    // Neither the MapEnab of output 2 nor a line for output 4 may follow the unanswered Res.
    QCOMPARE(endBy(how), QStringList{QStringLiteral("Res 1  2\\r\\n")});
    QCOMPARE(m->dialogs.shown().size(), 1);
    const MessageBoxRequest &box = m->dialogs.shown().first();
    QCOMPARE(box.title, QStringLiteral("Test Not Ended"));
    QCOMPARE(box.text,
             QStringLiteral("The tally system did not confirm the end of the test of these outputs: they "
                            "may still be lit, with their routes switched off.\n"
                            "Out 2 (unit 1, channel 2)\nOut 4 (unit 3, channel 5)"));
    verifyUnderTest(2, true);
    verifyUnderTest(4, true);
}

// The end of a test is cut off by a hang-up: offline the output stays marked, and the
// first command that gets through once the device is back ends it first.
void tst_OutputTest::unendedTestEndsAtTheNextAnswer()
{
    m.reset();
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("vorn6-link"));
    // The latch takes the first three commands, so a count of 4 lets the test start and brings the
    // hang-up during its end. The simulator then returns under the same link.
    m = std::make_unique<WindowFixture>(QStringList{QStringLiteral("System=S")},
                                        QStringList{QStringLiteral("--link"), link,
                                                    QStringLiteral("--hangup-after"), QStringLiteral("4"),
                                                    QStringLiteral("--return-after"), QStringLiteral("2500")},
                                        ShortWaitTimes);
    m->setRows({{1, 1}, {1, 2}, {2, 1}, {3, 5}});
    m->selectOutput(4);
    QVERIFY(m->openLine() && m->show());
    frmVorn6Main &w = m->w();
    m->click(w.chkTest);
    m->dialogs.answer(MsgAnswer::Ok);
    m->click(w.cmdOnline);
    QVERIFY(!w.Online);
    QCOMPARE(m->dialogs.shown().size(), 1);
    QCOMPARE(m->dialogs.shown().first().title, QStringLiteral("Test Not Ended"));
    verifyUnderTest(4, true);

    // A second port tries the link until the simulator serves it again; a click before that would
    // find no device. It is closed again before the window opens the same path.
    SerialPort probe;
    probe.setAddress(DeviceAddress::localPath(link));
    QTRY_VERIFY(probe.open());
    probe.close();
    m->mark();
    m->dialogs.answer(MsgAnswer::Ok);
    m->click(w.cmdOnline);
    QVERIFY(w.Online);
    verifyUnderTest(4, false);
    QVERIFY(!anyLit(m->sim.dump()));
    const QStringList lines = m->lines();
    // Index 0 is the command that found the device back; the two end lines must follow at 1 and 2,
    // ahead of other commands.
    QCOMPARE(lines.mid(1, 2), OffLines);
}

QTEST_MAIN(tst_OutputTest)
#include "tst_output_test.moc"
