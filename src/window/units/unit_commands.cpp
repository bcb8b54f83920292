#include "window/app/frm_vorn6_main.h"

#include "core/common/number_text.h"
#include "core/link/answer_line.h"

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

WorkRun frmVorn6Main::EnableUnits()
{
    WorkRun run;
    for (int k = 1; k <= EnabledUnitCount; ++k) {
        if (!MayGoOnWorking()) {
            run.stop = LongWorkStop();
            break;
        }
        EnableUnit(EnabledUnitList.value(k));
        // Every further unit would wait out its own time-out.
        if (IBuffer.isEmpty()) {
            run.stop = FailedCommandStop();
            break;
        }
        ++run.done;
    }
    return run;
}
