#include "support/window_fixture.h"

#include "widgets/colours.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

namespace {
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

private:
    void verifyUnderTest(int k, bool underTest);

    std::unique_ptr<WindowFixture> m;
};

void tst_OutputTest::init()
{
    m = std::make_unique<WindowFixture>(QStringList{});
    m->setRows({{1, 1}, {1, 2}, {2, 1}, {3, 5}, {3, 6}, {4, 1}, {4, 2}});
    m->selectOutput(4);
    QVERIFY(m->openLine() && m->show());
}

void tst_OutputTest::verifyUnderTest(int k, bool underTest)
{
    frmVorn6Main &w = m->w();
    QCOMPARE(w.TestStates.value(k), underTest);
    QCOMPARE(w.List1->rowTextColour(k - 1), underTest ? Colours::Red : Colours::ListText);
}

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
    w.chkTest->setFocus();
    QTest::keyClick(w.chkTest, Qt::Key_Return);
    QCOMPARE(m->lines(), OffLines);
    verifyUnderTest(4, false);
    QVERIFY(!w.chkTest->isChecked());
    QCOMPARE(TextColour(w.chkTest), Colours::Black);

    m->mark();
    QTest::keyClick(w.chkTest, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(m->lines(), OnLines);
    QVERIFY(w.chkTest->isChecked());
}

void tst_OutputTest::latchNeverTogglesByItself()
{
    frmVorn6Main &w = m->w();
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
    QCOMPARE(m->lines(), OnLines);
}

void tst_OutputTest::offlineSendsNothing()
{
    frmVorn6Main &w = m->w();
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
    w.TestOn(4);
    m->selectOutput(7);
    w.TestOn(7);
    verifyUnderTest(4, true);
    verifyUnderTest(7, true);

    m->mark();
    w.ClearAllTest();
    QVERIFY(m->lines().isEmpty());
    for (int k = 1; k <= w.OutputCount; ++k) {
        verifyUnderTest(k, false);
    }
    QCOMPARE(w.List1->selectedRow(), 6);
}

QTEST_MAIN(tst_OutputTest)
#include "tst_output_test.moc"
