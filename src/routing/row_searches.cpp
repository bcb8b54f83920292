#include "app/frm_vorn6_main.h"

#include <QLabel>

int16_t frmVorn6Main::FindOutputMapping()
{
    for (Z = 1; Z <= OutputCount; ++Z) {
        if (OutChannels.value(Z) == CurrentOutChannel && OutUnits.value(Z) == CurrentOutUnit) {
            return Z;
        }
    }
    return Z;
}

int16_t frmVorn6Main::FindInputSourceMapping()
{
    return SearchInputList(CurrentInUnit, CurrentInChannel);
}

int16_t frmVorn6Main::SearchInputList(int Unit, int Channel)
{
    for (Z = 0; Z <= InputCount; ++Z) {
        if (InUnits.value(Z) == Unit && InChannels.value(Z) == Channel) {
            return Z;
        }
    }
    return Z;
}

void frmVorn6Main::ReadBackMapping()
{
    lblInUnit->setText(QString::number(CurrentInUnit));
    lblInChannel->setText(QString::number(CurrentInChannel));
}
