#include "app/frm_vorn6_main.h"

#include "common/number_text.h"
#include "link/answer_line.h"

void frmVorn6Main::SystemInit()
{
    SendCommand(QStringLiteral("Init"));
    // The device's table is gone whatever it answered.
    ClearLocalMaps();
    Response = GetResponse(IBuffer);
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
