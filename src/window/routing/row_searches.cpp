/*
 * Finds list rows by unit and channel in the session's table and shows the current input's
 * numbers. Each search also leaves its row in Z, overwriting the previous one.
 */
#include "window/app/frm_vorn6_main.h"

#include <QLabel>

int16_t frmVorn6Main::FindOutputMapping()
{
    Z = m_session->table().outputRow(CurrentOutUnit, CurrentOutChannel);
    return Z;
}

int16_t frmVorn6Main::FindInputSourceMapping()
{
    return SearchInputList(CurrentInUnit, CurrentInChannel);
}

int16_t frmVorn6Main::SearchInputList(int Unit, int Channel)
{
    Z = m_session->table().inputRow(Unit, Channel);
    return Z;
}

void frmVorn6Main::ReadBackMapping()
{
    lblInUnit->setText(QString::number(CurrentInUnit));
    lblInChannel->setText(QString::number(CurrentInChannel));
}
