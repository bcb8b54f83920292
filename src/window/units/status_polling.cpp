#include "window/app/frm_vorn6_main.h"

#include "core/common/number_text.h"
#include "core/link/answer_line.h"
#include "core/units/bit_string.h"
#include "window/panels/multi_column_list.h"
#include "window/units/frm_unit_bits.h"
#include "window/widgets/colours.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimer>

namespace {
constexpr int StatusBitCount = 32;
}

void frmVorn6Main::GetBits(int16_t Ounit)
{
    SendCommand(QStringLiteral("BITS") + NumberText(Ounit));
    Response = GetResponse(IBuffer);
    UnitBits = ParseGetBits(Response);
}

QString frmVorn6Main::GetStat(int16_t Xunit)
{
    SendCommand(QStringLiteral("GSTAT") + NumberText(Xunit));
    Response = GetResponse(IBuffer);
    return Response;
}

void frmVorn6Main::UpdateBitStatus()
{
    frmUnitBits &window = unitBitsWindow();
    GetBits(window.WatchedUnit());
    // Bits that stopped coming must not look live.
    if (IBuffer.isEmpty()) {
        window.ShowNoAnswer();
        return;
    }
    // Any other answer than a full set of bits leaves the indicators as they were.
    if (UnitBits.size() == StatusBitCount) {
        window.ShowBits(UnitBits);
    }
}

void frmVorn6Main::tmrInputStatus_Timer()
{
    // Polling belongs to an open status window; a closed or hidden one ends it.
    if (!UnitBitsWindow || !UnitBitsWindow->isVisible()) {
        tmrInputStatus->stop();
        return;
    }
    UpdateBitStatus();
    UnitBitsWindow->ShowStatus();
}

void frmVorn6Main::Check1_Click()
{
    if (Check1->isChecked()) {
        tmrInputStatus->start();
        frmUnitBits &window = unitBitsWindow();
        window.show();
        window.raise();
        activateWindow();
        List1->setFocus();
        SetTextColour(Check1, Colours::Red);
    } else {
        tmrInputStatus->stop();
        if (UnitBitsWindow) {
            UnitBitsWindow->hide();
        }
        List1->setFocus();
        SetTextColour(Check1, Colours::Black);
    }
}

frmUnitBits &frmVorn6Main::unitBitsWindow()
{
    if (!UnitBitsWindow) {
        UnitBitsWindow = new frmUnitBits(*this);
    }
    return *UnitBitsWindow;
}
