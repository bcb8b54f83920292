#include "window/app/frm_vorn6_main.h"

#include "core/link/device_link.h"
#include "core/platform/dialogs.h"
#include "core/routing/route_command_text.h"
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
    // Row 0 is what callers pass with no output selected; it belongs to no output.
    if (Output < 1 || Output > OutputCount || TestStates.value(Output) || !Online) {
        return;
    }
    TestStates.set(Output, true);
    ShowTestState(Output);
    // The output's own address: the selection may have moved since the press.
    const int16_t unit = OutUnits.value(Output);
    const int16_t channel = OutChannels.value(Output);
    GetMapping(unit, channel);
    if (Output == List1->selectedRow() + 1) {
        SetBackColour(cmdTest, Colours::Red);
    }
    SendCommand(OutputCommandLine(QStringLiteral("mapdisab"), unit, channel));
    SendCommand(OutputCommandLine(QStringLiteral("Set"), unit, channel));
}

void frmVorn6Main::TestOff(int16_t Output)
{
    if (Output < 1 || Output > OutputCount || !Online || !TestStates.value(Output)) {
        return;
    }
    EndTest(Output);
}

bool frmVorn6Main::EndTest(int Output)
{
    const int16_t unit = OutUnits.value(Output);
    const int16_t channel = OutChannels.value(Output);
    const bool wasEnding = std::exchange(m_endingTests, true);
    // Only whole answers confirm the end; "MapEnab" after an unanswered "Res" would wait out
    // a second time-out for nothing.
    const auto confirmed = [this](const QString &Line) {
        return SendCommand(Line) && m_session->link().last().complete;
    };
    const bool ended = confirmed(OutputCommandLine(QStringLiteral("Res"), unit, channel)) &&
                       confirmed(OutputCommandLine(QStringLiteral("MapEnab"), unit, channel));
    m_endingTests = wasEnding;
    if (!ended) {
        // Still lit as far as anyone knows: it stays marked, and the next answer ends it.
        if (!m_unendedTests.contains(Output)) {
            m_unendedTests.append(Output);
        }
        return false;
    }
    m_unendedTests.removeAll(Output);
    TestStates.set(Output, false);
    ShowTestState(Output);
    if (Output == List1->selectedRow() + 1) {
        ResetBackColour(cmdTest);
    }
    return true;
}

void frmVorn6Main::ShowTestState(int Output)
{
    const bool underTest = TestStates.value(Output);
    List1->setRowTextColour(Output - 1, underTest ? Colours::Red : Colours::ListText);
    List1->setRowNote(Output - 1, underTest ? UnderTestNote : QString());
}

QStringList frmVorn6Main::EndAllTests()
{
    QStringList unended;
    bool answered = true;
    for (int k = 1; k <= OutputCount; ++k) {
        if (!TestStates.value(k)) {
            continue;
        }
        // After the first silence the others are not tried: each would wait out its time-out.
        answered = answered && EndTest(k);
        if (!answered) {
            if (!m_unendedTests.contains(k)) {
                m_unendedTests.append(k);
            }
            unended.append(TestOutputText(OutNames.value(k), OutUnits.value(k), OutChannels.value(k)));
        }
    }
    // Offline "Latch" cannot be used: it must not go on showing a latch that has ended.
    const bool selectedUnderTest = TestStates.value(List1->selectedRow() + 1);
    chkTest->setChecked(selectedUnderTest);
    SetTextColour(chkTest, selectedUnderTest ? Colours::Red : Colours::Black);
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

void frmVorn6Main::EndUnendedTests()
{
    if (m_endingTests || m_unendedTests.isEmpty()) {
        return;
    }
    // The command that got through is answered already: its caller reads that answer.
    const QString raw = IBuffer;
    const QString line = Response;
    const QList<int> unended = m_unendedTests;
    for (const int k : unended) {
        if (!TestStates.value(k)) {
            m_unendedTests.removeAll(k);
        } else if (!EndTest(k)) {
            break;
        }
    }
    IBuffer = raw;
    Response = line;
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
    const bool underTest = TestStates.value(k);
    chkTest->setChecked(underTest);
    SetTextColour(chkTest, underTest ? Colours::Red : Colours::Black);
}

void frmVorn6Main::chkTest_Enter()
{
    // The box keeps the focus after Enter: a second Enter ends the test the first started,
    // also when the selection has moved meanwhile (an undo selects its output).
    const int started = std::exchange(m_latchKeyTest, 0);
    if (started > 0 && TestStates.value(started)) {
        TestOff(int16_t(started));
        const bool underTest = TestStates.value(List1->selectedRow() + 1);
        chkTest->setChecked(underTest);
        SetTextColour(chkTest, underTest ? Colours::Red : Colours::Black);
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
    for (int n = 1; n <= OutputCount; ++n) {
        TestStates.set(n, false);
        ShowTestState(n);
    }
    m_unendedTests.clear();
}
