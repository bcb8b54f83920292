/*
 * Exercises the unit status window: how the check box opens, hides and reopens it, how a timer
 * polls the watched unit with BITS and GSTAT, and how the answers reach the 32 indicators and the
 * status label. The timer and the latest bits are members of the main window, while the status
 * window shows them and has the spinner that picks the unit. Tests that must control the polls
 * stop the timer first; the others wait with QTRY_VERIFY, because the moment of a tick is not
 * exact.
 */
#include "support/window_fixture.h"

#include "window/app/shape_lamp.h"
#include "window/units/frm_unit_bits.h"
#include "window/units/up_down.h"
#include "window/widgets/colours.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Writes the line end as the visible characters \r\n, the form in which the fixture lists the
// lines sent.
QString line(const QString &text)
{
    return text + QLatin1String("\\r\\n");
}

// The poll from the start of a tick: "BITS u" then "GSTAT u", pair after pair.
void verifyPollPairs(const QStringList &lines, int unit)
{
    QVERIFY(!lines.isEmpty());
    // Even positions must be BITS and odd ones GSTAT. A list that stops after a BITS passes too,
    // so a poll still under way does no harm.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QCOMPARE(lines.at(i), line(QString::fromLatin1(i % 2 == 0 ? "BITS %1" : "GSTAT %1").arg(unit)));
    }
}

// Opening the window asks for unit 1's status once, before any poll. The click that opens it
// runs pending events, and on a loaded machine the 200 ms poll may come due within them: any
// lines after the first are that poll's.
void verifyOpening(const QStringList &lines)
{
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.first(), line(QStringLiteral("GSTAT 1")));
    if (lines.size() > 1) {
        verifyPollPairs(lines.mid(1), 1);
    }
}

} // namespace

class tst_UnitStatus : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m.reset(); }

    void openingPollsTheWatchedUnit();
    void indicatorsFollowTheBits();
    void incompleteBitsLeaveIndicators();
    void unansweredPollsLookStale();
    void spinnerStepsThroughEnabledUnits();
    void noEnabledUnitsKeepsUnit1();
    void hideAndShowKeepsTheUnit();
    void titleBarCloseStartsAfresh();
    void closeWindowStopsPolling();
    void pollingGoesOnOffline();
    void windowEndsWithMainWindow();

private:
    frmUnitBits &open();

    std::unique_ptr<WindowFixture> m;
};

void tst_UnitStatus::init()
{
    m = std::make_unique<WindowFixture>(QStringList{});
    m->setRows({{1, 1}});
    // Unit 1 is not in this list, yet the window starts on it. Spinner position 1 belongs to unit
    // 2, so the first step up leads to unit 5, and unit 2 appears only on the way back down.
    m->setEnabledUnits({2, 5, 9});
    QVERIFY(m->openLine() && m->show());
}

// The click toggles, so the window must be hidden or not yet created when this is called. The
// reference holds as long as the window object does: the Close button keeps the object, closing by
// the title bar deletes it.
frmUnitBits &tst_UnitStatus::open()
{
    m->click(m->w().Check1);
    return *m->w().UnitBitsWindow;
}

void tst_UnitStatus::openingPollsTheWatchedUnit()
{
    frmVorn6Main &w = m->w();
    QVERIFY(w.UnitBitsWindow.isNull());
    QVERIFY(!w.tmrInputStatus->isActive());
    frmUnitBits &window = open();

    verifyOpening(m->lines());
    // A poll may already have replaced the text, so it is compared only while the opening request
    // is the sole line.
    if (m->lines().size() == 1) {
        QCOMPARE(window.lblStatus->text(), QStringLiteral("UNIT 1 OK 0"));
    }
    QCOMPARE(window.windowTitle(), QStringLiteral("Unit Status"));
    QVERIFY(window.isVisible());
    QCOMPARE(window.pos(), w.pos() + QPoint(567, 30));
    QCOMPARE(window.lblWatchUnit->text(), QStringLiteral("1"));
    QCOMPARE(window.UpDown1->position(), 1);
    QCOMPARE(window.UpDown1->maximum(), 3);
    QCOMPARE(BackColour(window.cmdClose), QColor(255, 192, 192));
    QCOMPARE(TextColour(w.Check1), Colours::Red);
    QVERIFY(w.tmrInputStatus->isActive());
    QCOMPARE(w.tmrInputStatus->interval(), 200);
    // Indicators count from 1, and the object name must carry the same number as the array index.
    for (int i = 1; i <= 32; ++i) {
        QCOMPARE(window.findChild<ShapeLamp *>(QStringLiteral("Shape3_%1").arg(i)),
                 window.Shape3[std::size_t(i)]);
    }

    // Seven lines are the opening request and three full pairs.
    QTRY_VERIFY_WITH_TIMEOUT(m->lines().size() >= 7, 5000);
    verifyOpening(m->lines());
    QTRY_VERIFY(window.lblStatus->text() != QLatin1String("UNIT 1 OK 0"));
    QVERIFY(window.lblStatus->text().startsWith(QLatin1String("UNIT 1 OK ")));
}

void tst_UnitStatus::indicatorsFollowTheBits()
{
    frmVorn6Main &w = m->w();
    frmUnitBits &window = open();
    // With the timer stopped, the bits of each round come from its own UpdateBitStatus() call.
    w.tmrInputStatus->stop();

    // The simulator puts the unit number in the top byte and a walking bit in the middle.
    QString first;
    for (int poll = 0; poll < 3; ++poll) {
        w.UpdateBitStatus();
        QCOMPARE(w.UnitBits.size(), 32);
        if (poll == 0) {
            first = w.UnitBits;
        }
        // The string counts from 0 and the indicators from 1: character 0 belongs to indicator 1,
        // character 31 to indicator 32.
        for (int i = 1; i <= 32; ++i) {
            QCOMPARE(window.Shape3[std::size_t(i)]->fillColour(),
                     w.UnitBits.at(i - 1) == u'1' ? Colours::Red : Colours::Black);
        }
        // The lowest bit comes first, so the top byte lies on indicators 25 to 32. Unit 1 sets the
        // lowest bit of that byte, which is indicator 25.
        QCOMPARE(window.Shape3[25]->fillColour(), Colours::Red);
    }
    // The walking bit has moved on, which shows that the rounds did not compare one and the same
    // answer.
    QVERIFY(w.UnitBits != first);
}

void tst_UnitStatus::incompleteBitsLeaveIndicators()
{
    m.reset();
    m = std::make_unique<WindowFixture>(
        QStringList{},
        QStringList{QStringLiteral("--dot-inside"), QStringLiteral("--only"), QStringLiteral("BITS")});
    QVERIFY(m->openLine() && m->show());
    frmVorn6Main &w = m->w();
    frmUnitBits &window = open();
    w.tmrInputStatus->stop();
    // A mark set by hand: a full set of bits would repaint the indicators, and a poll taken for
    // unanswered would give them the NotCurrent colour.
    window.Shape3[3]->setFillColour(Colours::Red);

    // An answer, though not a set of 32 bits: the device is there, the indicators stay.
    w.UpdateBitStatus();
    QVERIFY(w.UnitBits.size() != 32);
    QCOMPARE(window.Shape3[3]->fillColour(), Colours::Red);
    QCOMPARE(window.Shape3[4]->fillColour(), Colours::Black);
}

// The device goes away while the window polls (the simulator hangs up, then serves the
// same path again): the indicators and the status text say they are not current, and the
// first answer afterwards shows live bits again.
void tst_UnitStatus::unansweredPollsLookStale()
{
    m.reset();
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("vorn6-link"));
    // A count of 6 lets the opening request and the first polls through before the hang-up.
    m = std::make_unique<WindowFixture>(QStringList{},
                                        QStringList{QStringLiteral("--link"), link,
                                                    QStringLiteral("--hangup-after"), QStringLiteral("6"),
                                                    QStringLiteral("--return-after"), QStringLiteral("4000")},
                                        ShortWaitTimes);
    m->setRows({{1, 1}});
    QVERIFY(m->openLine() && m->show());
    frmVorn6Main &w = m->w();
    frmUnitBits &window = open();
    QTRY_VERIFY_WITH_TIMEOUT(window.lblStatus->text().startsWith(QLatin1String("no answer since ")), 10000);
    QVERIFY(QRegularExpression(QStringLiteral("^no answer since \\d\\d:\\d\\d:\\d\\d$"))
                .match(window.lblStatus->text())
                .hasMatch());
    for (int i = 1; i <= 32; ++i) {
        QCOMPARE(window.Shape3[std::size_t(i)]->fillColour(), Colours::NotCurrent);
    }
    QCOMPARE(window.Shape3[1]->toolTip(), window.lblStatus->text());
    const QString since = window.lblStatus->text();

    // The time is that of the first poll without an answer, however many follow.
    QTest::qWait(1100);
    // The text shows whole seconds, so after a wait of more than one second a time taken anew
    // would read differently.
    QCOMPARE(window.lblStatus->text(), since);

    QTRY_VERIFY_WITH_TIMEOUT(window.lblStatus->text().startsWith(QLatin1String("UNIT 1 OK ")), 15000);
    // The status text and the bits come from separate commands, so the indicators get their own
    // wait before all 32 are compared.
    QTRY_VERIFY(window.Shape3[25]->fillColour() == Colours::Red);
    for (int i = 1; i <= 32; ++i) {
        QCOMPARE(window.Shape3[std::size_t(i)]->fillColour(),
                 w.UnitBits.at(i - 1) == u'1' ? Colours::Red : Colours::Black);
    }
    QCOMPARE(window.Shape3[1]->toolTip(), QString());
}

void tst_UnitStatus::spinnerStepsThroughEnabledUnits()
{
    frmVorn6Main &w = m->w();
    frmUnitBits &window = open();
    w.tmrInputStatus->stop();
    m->mark();

    // From position 1 the clicks lead to 2, 3, 3, 2, 1, 1, which are the units 5, 9, 9, 5, 2, 2.
    // The third and the sixth click meet an end, so six clicks give four requests.
    const QList<int> expected{5, 9, 9, 5, 2, 2};
    const QList<bool> up{true, true, true, false, false, false};
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QTest::mouseClick(up[i] ? window.UpDown1->upButton() : window.UpDown1->downButton(), Qt::LeftButton);
        QCOMPARE(window.lblWatchUnit->text(), QString::number(expected[i]));
    }
    // A step past either end changes nothing and asks for nothing.
    QCOMPARE(m->lines(), (QStringList{line(QStringLiteral("GSTAT 5")), line(QStringLiteral("GSTAT 9")),
                                      line(QStringLiteral("GSTAT 5")), line(QStringLiteral("GSTAT 2"))}));
    // The space after the 2 keeps a unit such as 20 from matching.
    QCOMPARE(window.lblStatus->text().left(7), QStringLiteral("UNIT 2 "));
    QCOMPARE(QApplication::focusWidget(), w.List1);

    m->mark();
    w.tmrInputStatus->start();
    QTRY_VERIFY(m->lines().size() >= 2);
    verifyPollPairs(m->lines().mid(0, 2), 2);
}

void tst_UnitStatus::noEnabledUnitsKeepsUnit1()
{
    m->setEnabledUnits({});
    frmUnitBits &window = open();
    m->w().tmrInputStatus->stop();
    verifyOpening(m->lines());
    // Drops the opening request and the lines of polls that ran before the timer was stopped.
    m->mark();
    QCOMPARE(window.UpDown1->maximum(), 0);
    QVERIFY(!window.UpDown1->upButton()->isEnabled());
    QVERIFY(!window.UpDown1->downButton()->isEnabled());
    window.UpDown1->setFocus();
    // The key must have as little effect as the disabled buttons.
    QTest::keyClick(window.UpDown1, Qt::Key_Up);
    QCOMPARE(window.lblWatchUnit->text(), QStringLiteral("1"));
    QCOMPARE(m->lines(), QStringList());
}

void tst_UnitStatus::hideAndShowKeepsTheUnit()
{
    frmVorn6Main &w = m->w();
    frmUnitBits &window = open();
    QTest::mouseClick(window.UpDown1->upButton(), Qt::LeftButton);
    QCOMPARE(window.lblWatchUnit->text(), QStringLiteral("5"));

    m->click(w.Check1);
    QVERIFY(!w.Check1->isChecked());
    QVERIFY(!window.isVisible());
    QVERIFY(!w.tmrInputStatus->isActive());
    QCOMPARE(TextColour(w.Check1), Colours::Black);

    m->click(w.Check1);
    // The same object is shown again, which is how unit 5 and spinner position 2 survive the
    // hiding.
    QCOMPARE(w.UnitBitsWindow.data(), &window);
    QVERIFY(window.isVisible());
    QCOMPARE(window.lblWatchUnit->text(), QStringLiteral("5"));
    QCOMPARE(window.UpDown1->position(), 2);
    // Marking after the click leaves out what the reopening itself sends, so the list begins with
    // a poll.
    m->mark();
    QTRY_VERIFY(m->lines().size() >= 2);
    verifyPollPairs(m->lines().mid(0, 2), 5);
}

void tst_UnitStatus::titleBarCloseStartsAfresh()
{
    frmVorn6Main &w = m->w();
    frmUnitBits &window = open();
    QTest::mouseClick(window.UpDown1->upButton(), Qt::LeftButton);

    window.close();
    QVERIFY(!w.Check1->isChecked());
    QVERIFY(!w.tmrInputStatus->isActive());
    // The object is deleted with a delay, so the test waits for the pointer to turn null. From
    // here on the reference "window" must not be used.
    QTRY_VERIFY(w.UnitBitsWindow.isNull());

    m->mark();
    frmUnitBits &again = open();
    verifyOpening(m->lines());
    QCOMPARE(again.lblWatchUnit->text(), QStringLiteral("1"));
    QCOMPARE(again.UpDown1->position(), 1);
}

void tst_UnitStatus::closeWindowStopsPolling()
{
    frmVorn6Main &w = m->w();
    frmUnitBits &window = open();
    QTRY_VERIFY(m->lines().size() >= 3);

    QTest::mouseClick(window.cmdClose, Qt::LeftButton);
    QVERIFY(!w.Check1->isChecked());
    QCOMPARE(TextColour(w.Check1), Colours::Black);
    QVERIFY(!w.tmrInputStatus->isActive());
    QVERIFY(!window.isVisible());
    // Unlike the title bar, the Close button hides the window and keeps the object.
    QVERIFY(!w.UnitBitsWindow.isNull());

    m->mark();
    // Longer than three intervals of 200 ms, so a timer still running would have sent something.
    QTest::qWait(700);
    QVERIFY(m->lines().isEmpty());
}

void tst_UnitStatus::pollingGoesOnOffline()
{
    frmVorn6Main &w = m->w();
    frmUnitBits &window = open();
    // Sets up the offline state by hand: neither the flag nor the disabled check box may stop the
    // polling.
    w.Online = false;
    w.Check1->setEnabled(false);
    m->mark();
    QTRY_VERIFY(m->lines().size() >= 4);
    verifyPollPairs(m->lines().mid(0, 4), 1);

    // Once the window is hidden no tick brings the polling back.
    QTest::mouseClick(window.cmdClose, Qt::LeftButton);
    // The timer is started although the window is hidden; its tick must send nothing and stop the
    // timer again.
    w.tmrInputStatus->start();
    m->mark();
    QTest::qWait(500);
    QVERIFY(m->lines().isEmpty());
    QVERIFY(!w.tmrInputStatus->isActive());
}

void tst_UnitStatus::windowEndsWithMainWindow()
{
    open();
    // A separate QPointer is needed because the main window and its member are gone after the
    // reset. It turns null by itself when the object is destroyed.
    QPointer<frmUnitBits> window = m->w().UnitBitsWindow;
    m->window.reset();
    QVERIFY(window.isNull());
}

QTEST_MAIN(tst_UnitStatus)
#include "tst_unit_status.moc"
