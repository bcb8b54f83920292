/*
 * Drives the main window with mouse clicks, timers and direct calls, then checks what it shows.
 * Each test builds its own WindowFixture from the same configuration lines. Tests that need a
 * device call goOnline() before they act, and some then read which command lines reached the
 * simulator. Ending by the window's own button and closing by close() are kept apart: the first
 * emits endProgram and leaves the other windows open, the second closes those windows and does not
 * emit it.
 */
#include "support/window_fixture.h"

#include "window/app/shape_lamp.h"
#include "window/link/frm_verbose.h"
#include "window/units/frm_unit_bits.h"
#include "window/widgets/colours.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

// The frameless window: moving it, its own buttons, the error label, the lamps, the
// busy switch, focus and closing.
class tst_WindowChrome : public QObject
{
    Q_OBJECT

private slots:
    void dragByBackground_data();
    void dragByBackground();
    void closeButtonEndsAtOnce();
    void closeButtonStopsTableReading();
    void minimise();
    void errorLabelClick();
    void lampsAndFlash();
    void enableControls_data();
    void enableControls();
    void focusGoesToOutputList();
    void closeRequestClosesSecondaryWindows();
};

namespace {
const QStringList Keys{u"System=S"_s, u"Output 1=A,1,1"_s, u"Input 1=B,2,1"_s};
}

void tst_WindowChrome::dragByBackground_data()
{
    QTest::addColumn<QString>("pressOn");
    QTest::addColumn<bool>("moves");

    // An empty name means no control: the test then keeps its own press point on the bare panel.
    QTest::newRow("background") << "" << true;
    QTest::newRow("button") << "cmdMapIt" << false;
    QTest::newRow("label") << "Label6" << false;
    QTest::newRow("list") << "List1" << false;
}

// Offscreen there is no interactive move of the system: the window follows the mouse.
void tst_WindowChrome::dragByBackground()
{
    QFETCH(QString, pressOn);
    QFETCH(bool, moves);
    WindowFixture h(Keys);
    frmVorn6Main &w = h.w();
    w.show();
    w.move(100, 80);
    QPoint press(46, 300);
    if (!pressOn.isEmpty()) {
        auto *control = w.findChild<QWidget *>(pressOn);
        QVERIFY(control);
        // geometry() is in the parent's coordinates, so this centre is a point of the window only
        // for controls placed directly on it.
        press = control->geometry().center();
    }
    // Guards the premise of the row: childAt() gives null only where no visible child lies. If a
    // control is moved over (46, 300), the test stops here and not at a misleading position.
    QCOMPARE(w.childAt(press) == nullptr, pressOn.isEmpty());
    const QPoint before = w.pos();
    // All three events are addressed to the window itself, also in the rows with a control under
    // the point, so the window has to tell by position whether a drag may start.
    QTest::mousePress(&w, Qt::LeftButton, {}, press);
    QTest::mouseMove(&w, press + QPoint(50, 40));
    QTest::mouseRelease(&w, Qt::LeftButton, {}, press + QPoint(50, 40));
    QCOMPARE(w.pos(), moves ? before + QPoint(50, 40) : before);
}

void tst_WindowChrome::closeButtonEndsAtOnce()
{
    WindowFixture h(Keys);
    QVERIFY(h.goOnline());
    h.w().show();
    h.w().Check2->setChecked(true);
    // The secondary window and its check box are set up first, so that the checks below can show
    // they are left as they were.
    QSignalSpy ended(&h.w(), &frmVorn6Main::endProgram);
    QTest::mouseClick(h.w().cmdClose, Qt::LeftButton);
    QCOMPARE(ended.count(), 1);
    // Nothing is asked or closed first.
    QVERIFY(h.dialogs.shown().isEmpty());
    QVERIFY(h.w().Verbose);
    QVERIFY(h.w().Check2->isChecked());
    QCOMPARE(h.sim.linesSinceMark(), QStringList());
}

// "X" while the whole table is being read: the reading stops at the entry it is on.
void tst_WindowChrome::closeButtonStopsTableReading()
{
    QTemporaryDir tables;
    QFile table(tables.filePath(QStringLiteral("table.vn6")));
    QVERIFY(table.open(QIODevice::WriteOnly));
    for (int c = 1; c <= 40; ++c) {
        table.write(QStringLiteral("[1][%1][1][1][1][0][0][0]\r\n").arg(c).toLatin1());
    }
    // Closing writes out the buffered records before the simulator is given the file by name.
    table.close();
    WindowFixture h(Keys, {u"--table"_s, table.fileName(), u"--delay"_s, u"40"_s});
    QVERIFY(h.goOnline());
    h.w().show();
    QSignalSpy ended(&h.w(), &frmVorn6Main::endProgram);
    // SyncWithVornSix() returns only when the reading is over, so this click can arrive during it
    // only because the reading lets events run.
    QTimer::singleShot(300, h.w().cmdClose, [&h] { h.w().cmdClose->click(); });
    h.w().SyncWithVornSix();
    QCOMPARE(ended.count(), 1);
    const qsizetype reads = h.sim.linesSinceMark().filter(QStringLiteral("RawMap")).size();
    // Zero would mean the click came before the first entry was asked for; 40 or more, that the
    // reading ran through all 40 records despite it.
    QVERIFY2(reads > 0 && reads < 40, qPrintable(QString::number(reads)));
}

void tst_WindowChrome::minimise()
{
    WindowFixture h(Keys);
    QVERIFY(h.readConfig());
    h.w().show();
    // Focus is put on another control first, so that finding it on List1 after the restore proves
    // that minimising or restoring moved it.
    h.w().txtInput->setFocus();
    QTest::mouseClick(h.w().cmdMin, Qt::LeftButton);
    QVERIFY(h.w().isMinimized());
    h.w().showNormal();
    QCOMPARE(h.w().focusWidget(), static_cast<QWidget *>(h.w().List1));
}

void tst_WindowChrome::errorLabelClick()
{
    WindowFixture h(Keys);
    h.w().show();
    h.w().lblError->setText(QStringLiteral("Comm Error!"));
    QTest::mouseClick(h.w().lblError, Qt::LeftButton);
    QCOMPARE(h.w().lblError->text(), QString());
}

void tst_WindowChrome::lampsAndFlash()
{
    WindowFixture h(Keys);
    QVERIFY(h.goOnline());
    frmVorn6Main &w = h.w();
    // The traffic of going online also works the lamps, so both must settle on green before the
    // command is sent.
    QTRY_COMPARE(w.Shape1->fillColour(), Colours::Green);
    QTRY_COMPARE(w.Shape2->fillColour(), Colours::Green);
    QVERIFY(w.SendCommand(QStringLiteral("VER")));
    // Compared without waiting: Shape1 has to be red by the time SendCommand() returns, while
    // Shape2 may follow once events run.
    QCOMPARE(w.Shape1->fillColour(), Colours::Red);
    QTRY_COMPARE(w.Shape2->fillColour(), Colours::Red);
    QTRY_COMPARE(w.Shape1->fillColour(), Colours::Green);
    QTRY_COMPARE(w.Shape2->fillColour(), Colours::Green);

    SetBackColour(w.cmdMapIt, Colours::Red);
    w.Timer3->start();
    QTRY_COMPARE(BackColour(w.cmdMapIt), SystemButtonFace());
    // Each timer has to be stopped once its work is done; one still active would fire again.
    for (QTimer *timer : {w.Timer2, w.Timer3, w.Timer4}) {
        QVERIFY(!timer->isActive());
    }
}

void tst_WindowChrome::enableControls_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("online, busy") << true << false;
    QTest::newRow("online, normal") << true << true;
    QTest::newRow("offline, busy") << false << false;
    QTest::newRow("offline, normal") << false << true;
}

void tst_WindowChrome::enableControls()
{
    QFETCH(bool, online);
    QFETCH(bool, enabled);
    WindowFixture h(Keys);
    frmVorn6Main &w = h.w();
    // A child of a hidden window reports isVisible() as false, so the label checks below need the
    // window shown.
    w.show();
    if (online) {
        QVERIFY(h.goOnline());
    } else {
        w.GoOffline();
    }
    // The opposite state goes first, so the second call has to make a real change and the checks
    // cannot pass on the state the window started with.
    w.EnableControls(!enabled);
    w.EnableControls(enabled);
    QCOMPARE(w.lblTallyOutputs->isVisible(), enabled);
    QCOMPARE(w.lblDownloading->isVisible(), !enabled);
    for (QWidget *control : {static_cast<QWidget *>(w.list2), static_cast<QWidget *>(w.cmdMapIt),
                             static_cast<QWidget *>(w.txtInput), static_cast<QWidget *>(w.cmdInit)}) {
        QCOMPARE(control->isEnabled(), enabled);
    }
    // Offline these stay disabled whatever the switch says.
    for (QWidget *control : {static_cast<QWidget *>(w.cmdTest), static_cast<QWidget *>(w.chkTest),
                             static_cast<QWidget *>(w.cmdRefresh)}) {
        // Of the four rows only "online, normal" expects these enabled.
        QCOMPARE(control->isEnabled(), online && enabled);
    }
    for (QWidget *untouched : {static_cast<QWidget *>(w.List1), static_cast<QWidget *>(w.cmdSaveMatrix),
                               static_cast<QWidget *>(w.Check3), static_cast<QWidget *>(w.cmdOnline)}) {
        QVERIFY(untouched->isEnabled());
    }
    // Check2 follows the connection alone: it stays enabled while busy online, and disabled
    // offline even in the normal state.
    QCOMPARE(w.Check2->isEnabled(), online);
}

void tst_WindowChrome::focusGoesToOutputList()
{
    WindowFixture h(Keys);
    h.w().show();
    h.w().activateWindow();
    h.w().setFocus();
    // hasFocus() is true only in the active window, and activation may need events to run, hence
    // the wait.
    QTRY_VERIFY(h.w().List1->hasFocus());
}

void tst_WindowChrome::closeRequestClosesSecondaryWindows()
{
    WindowFixture h(Keys);
    QVERIFY(h.goOnline());
    h.w().show();
    h.w().Check2->setChecked(true);
    QVERIFY(h.w().Verbose && h.w().Verbose->isVisible());
    QTest::mouseClick(h.w().Check1, Qt::LeftButton);
    QVERIFY(h.w().UnitBitsWindow && h.w().UnitBitsWindow->isVisible());
    QSignalSpy ended(&h.w(), &frmVorn6Main::endProgram);
    QVERIFY(h.w().close());
    // The pointers are waited for because the windows may be deleted only after close() has
    // returned.
    QTRY_VERIFY(!h.w().Verbose);
    QTRY_VERIFY(!h.w().UnitBitsWindow);
    QVERIFY(!h.w().Check2->isChecked());
    QVERIFY(!h.w().Check1->isChecked());
    QCOMPARE(ended.count(), 0);
}

QTEST_MAIN(tst_WindowChrome)
#include "tst_window_chrome.moc"
