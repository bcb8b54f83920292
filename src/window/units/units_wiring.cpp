#include "window/app/frm_vorn6_main.h"

#include "window/panels/multi_column_list.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace {

// The second press of a double click reaches a control as a double-click event only.
bool isPress(const QEvent *event)
{
    return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
}

// Filters see the events of a disabled control too; a disabled control does nothing.
bool isDisabled(const QObject *watched)
{
    return !static_cast<const QWidget *>(watched)->isEnabled();
}

bool isSpacePress(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto *key = static_cast<const QKeyEvent *>(event);
    return key->key() == Qt::Key_Space && !key->isAutoRepeat();
}

// The Test button lights the selected output while a mouse button or Space holds it. The release
// reaches the button wherever the pointer is (the press grabs the mouse), so a release
// outside the button ends the test too; the button's own released() would also fire when
// the pointer merely leaves it. The release ends the test of the output pressed on.
class TestButtonFilter final : public QObject
{
public:
    TestButtonFilter(frmVorn6Main &main, QObject *parent) : QObject(parent), m_main(main) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A test held since before the button was disabled still ends with its release.
        if (event->type() == QEvent::MouseButtonRelease) {
            m_main.EndHeldTest(frmVorn6Main::TestHold::TestButton);
        } else if (!isDisabled(watched) && isPress(event)) {
            m_main.StartHeldTest(frmVorn6Main::TestHold::TestButton);
            m_main.List1->setFocus();
        } else if (!isDisabled(watched) && isSpacePress(event)) {
            // From the keyboard as from the mouse: the focus goes to the output list,
            // whose release of Space ends the test.
            m_main.StartHeldTest(frmVorn6Main::TestHold::SpaceKey);
            m_main.List1->setFocus();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    frmVorn6Main &m_main;
};

// The Latch box toggles the test of the selected output on a mouse press, Enter or its shortcut and
// shows the test state; it never changes its own state, so the presses, releases and the
// Space key that would make Qt toggle it stop here.
class LatchBoxFilter final : public QObject
{
public:
    LatchBoxFilter(frmVorn6Main &main, QObject *parent) : QObject(parent), m_main(main) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (isDisabled(watched)) {
            return QObject::eventFilter(watched, event);
        }
        if (isPress(event)) {
            m_main.TestLatchChange();
            m_main.List1->setFocus();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            return true;
        }
        if (event->type() == QEvent::Shortcut) {
            m_main.TestLatchChange();
            return true;
        }
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (event->type() == QEvent::KeyPress) {
                    m_main.chkTest_Enter();
                }
                return true;
            }
            if (key == Qt::Key_Space || key == Qt::Key_Select) {
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    frmVorn6Main &m_main;
};

} // namespace

void frmVorn6Main::wireUnits()
{
    cmdTest->installEventFilter(new TestButtonFilter(*this, cmdTest));
    chkTest->installEventFilter(new LatchBoxFilter(*this, chkTest));
    // Their focus leaving ends what Space holds and what a second Enter would end (eventFilter).
    List1->installEventFilter(this);
    chkTest->installEventFilter(this);
    // toggled also follows an uncheck by the program, as the status window's closing needs.
    connect(Check1, &QCheckBox::toggled, this, &frmVorn6Main::Check1_Click);
    connect(tmrInputStatus, &QTimer::timeout, this, &frmVorn6Main::tmrInputStatus_Timer);
    connect(m_session.get(), &TallySession::testChanged, this, &frmVorn6Main::ShowTestState);
    connect(m_session.get(), &TallySession::testsCleared, this, &frmVorn6Main::ShowTestsCleared);
}
