#include "app/frm_vorn6_main.h"

#include "common/number_text.h"
#include "link/answer_line.h"

bool frmVorn6Main::SystemInit()
{
    const bool answered = SendCommand(QStringLiteral("Init"));
    Response = GetResponse(IBuffer);
    // Any answer shows the device heard it and its table is gone; without one the rows
    // keep what the device last showed.
    if (answered) {
        ClearLocalMaps();
    }
    return answered;
}

void frmVorn6Main::SystemRefresh()
{
    ClearAllTest();
    SendCommand(QStringLiteral("Refresh"));
    Response = GetResponse(IBuffer);
}

void frmVorn6Main::EnableUnit(int16_t UnitNumber)
{
    SendCommand(QStringLiteral("Uenable ") + NumberText(UnitNumber));
    Response = GetResponse(IBuffer);
}

void frmVorn6Main::EnableUnits()
{
    for (int k = 1; k <= EnabledUnitCount; ++k) {
        EnableUnit(EnabledUnitList.value(k));
    }
}
