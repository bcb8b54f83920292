/*
 * Finds the list rows of the route last parsed; each search leaves its result in the shared Z as
 * well as returning it.
 */
#include "app/frm_vorn6_main.h"

#include <QLabel>

#include <algorithm>

int16_t frmVorn6Main::FindOutputMapping()
{
    const int row =
        m_outputRows.find(OutUnits, OutChannels, 1, OutputCount, CurrentOutUnit, CurrentOutChannel);
    // Not found gives the row past the last: 17 with 16 outputs.
    Z = int16_t(row < 0 ? std::max(1, OutputCount + 1) : row);
    return Z;
}

int16_t frmVorn6Main::FindInputSourceMapping()
{
    return SearchInputList(CurrentInUnit, CurrentInChannel);
}

int16_t frmVorn6Main::SearchInputList(int Unit, int Channel)
{
    // Inputs are searched from row 0, outputs from row 1.
    const int row = m_inputRows.find(InUnits, InChannels, 0, InputCount, Unit, Channel);
    Z = int16_t(row < 0 ? std::max(0, InputCount + 1) : row);
    return Z;
}

void frmVorn6Main::ReadBackMapping()
{
    lblInUnit->setText(QString::number(CurrentInUnit));
    lblInChannel->setText(QString::number(CurrentInChannel));
}
