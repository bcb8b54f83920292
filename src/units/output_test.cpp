/*
 * Puts an output under test and takes it out again, keeping its flag in TestStates, the colour of
 * its row in List1 and the device in step. TestLatchChange picks TestOn or TestOff from the flag
 * of the selected row. Both take the unit and channel they send from the readouts, not from
 * Output, so the readouts must already show that output.
 */
#include "app/frm_vorn6_main.h"

#include "common/number_text.h"
#include "panels/multi_column_list.h"
#include "routing/route_command_text.h"
#include "widgets/colours.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

void frmVorn6Main::TestOn(int16_t Output)
{
    // Row 0 is what callers pass with no output selected; it belongs to no output.
    if (Output < 1 || Output > OutputCount || TestStates.value(Output) || !Online) {
        return;
    }
    TestStates.set(Output, true);
    List1->setRowTextColour(Output - 1, Colours::Red);
    const int16_t unit = RoundToInt16(LeadingNumber(lblOutUnit->text()));
    const int16_t channel = RoundToInt16(LeadingNumber(lblOutChannel->text()));
    GetMapping(unit, channel);
    SetBackColour(cmdTest, Colours::Red);
    // The order matters: "mapdisab" goes out before "Set", and TestOff undoes the pair in reverse,
    // "Res" and then "MapEnab".
    SendCommand(OutputCommandLine(QStringLiteral("mapdisab"), unit, channel));
    SendCommand(OutputCommandLine(QStringLiteral("Set"), unit, channel));
}

void frmVorn6Main::TestOff(int16_t Output)
{
    if (Output < 1 || Output > OutputCount || !Online || !TestStates.value(Output)) {
        return;
    }
    List1->setRowTextColour(Output - 1, Colours::ListText);
    TestStates.set(Output, false);
    const int16_t unit = RoundToInt16(LeadingNumber(lblOutUnit->text()));
    const int16_t channel = RoundToInt16(LeadingNumber(lblOutChannel->text()));
    SendCommand(OutputCommandLine(QStringLiteral("Res"), unit, channel));
    SendCommand(OutputCommandLine(QStringLiteral("MapEnab"), unit, channel));
    ResetBackColour(cmdTest);
}

void frmVorn6Main::TestLatchChange()
{
    // Rows count from 0 and outputs from 1: row 4 is output 5, and a row of -1 gives 0, which
    // returns.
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

void frmVorn6Main::ClearAllTest()
{
    // Only the flags and row colours are reset; no command is sent.
    for (int n = 1; n <= OutputCount; ++n) {
        TestStates.set(n, false);
        List1->setRowTextColour(n - 1, Colours::ListText);
    }
}
