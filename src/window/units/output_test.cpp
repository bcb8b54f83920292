#include "window/app/frm_vorn6_main.h"

#include "core/platform/dialogs.h"
#include "core/routing/route_string.h"
#include "core/units/test_end_text.h"
#include "window/panels/multi_column_list.h"
#include "window/widgets/colours.h"

#include <QCheckBox>
#include <QPushButton>

#include <utility>

namespace {
const QString UnderTestNote = QStringLiteral("under test");
}

void frmVorn6Main::TestOn(int16_t Output)
{
    const TallySession::TestStart start = m_session->testOn(Output);
    if (start.started) {
        // The input labels show the input of the route answered.
        const RouteFields route = ParseRouteString(start.routeLine);
        ShownInput = {route.inUnit, route.inChannel};
    }
}

void frmVorn6Main::TestOff(int16_t Output)
{
    m_session->testOff(Output);
}

void frmVorn6Main::ShowTestState(int Output)
{
    const bool underTest = TestStates.value(Output);
    List1->setRowTextColour(Output - 1, underTest ? Colours::Red : Colours::ListText);
    List1->setRowNote(Output - 1, underTest ? UnderTestNote : QString());
    if (Output == List1->selectedRow() + 1) {
        if (underTest) {
            SetBackColour(cmdTest, Colours::Red);
        } else {
            ResetBackColour(cmdTest);
        }
    }
}

void frmVorn6Main::ShowTestsCleared()
{
    for (int n = 1; n <= OutputCount; ++n) {
        List1->setRowTextColour(n - 1, Colours::ListText);
        List1->setRowNote(n - 1, QString());
    }
}

void frmVorn6Main::ShowLatchState()
{
    const bool underTest = TestStates.value(List1->selectedRow() + 1);
    chkTest->setChecked(underTest);
    SetTextColour(chkTest, underTest ? Colours::Red : Colours::Black);
}

QStringList frmVorn6Main::EndAllTests()
{
    QStringList unended = m_session->endAllTests();
    // Offline "Latch" cannot be used: it must not go on showing a latch that has ended.
    ShowLatchState();
    return unended;
}

void frmVorn6Main::ShowUnendedTests(const QStringList &Outputs)
{
    if (Outputs.isEmpty()) {
        return;
    }
    m_platform.dialogs->messageBox({UnendedTestsText(Outputs), QStringLiteral("Test Not Ended"),
                                    MsgButtons::Ok, MsgAnswer::Ok, MsgIcon::Information});
}

void frmVorn6Main::StartHeldTest(TestHold Hold)
{
    int &held = Hold == TestHold::SpaceKey ? m_spaceTest : m_buttonTest;
    const int k = List1->selectedRow() + 1;
    // A key held down repeats its press: the test already runs.
    if (held != 0 || k < 1) {
        return;
    }
    held = k;
    TestOn(int16_t(k));
}

void frmVorn6Main::EndHeldTest(TestHold Hold)
{
    const int k = std::exchange(Hold == TestHold::SpaceKey ? m_spaceTest : m_buttonTest, 0);
    if (k > 0) {
        TestOff(int16_t(k));
    }
}

void frmVorn6Main::TestLatchChange()
{
    const int k = List1->selectedRow() + 1;
    if (k < 1) {
        return;
    }
    if (!TestStates.value(k)) {
        TestOn(int16_t(k));
    } else {
        TestOff(int16_t(k));
    }
    // The box shows what the test state became: offline neither call changes it.
    ShowLatchState();
}

void frmVorn6Main::chkTest_Enter()
{
    // The box keeps the focus after Enter: a second Enter ends the test the first started,
    // also when the selection has moved meanwhile (an undo selects its output).
    const int started = std::exchange(m_latchKeyTest, 0);
    if (started > 0 && TestStates.value(started)) {
        TestOff(int16_t(started));
        ShowLatchState();
        return;
    }
    TestLatchChange();
    const int k = List1->selectedRow() + 1;
    if (k > 0 && TestStates.value(k)) {
        m_latchKeyTest = k;
    }
}

void frmVorn6Main::ClearAllTest()
{
    m_session->clearAllTests();
}
