/*
 * Passes init, refresh and the enabling of units to the session.
 */
#include "window/app/frm_vorn6_main.h"

bool frmVorn6Main::SystemInit()
{
    return m_session->init();
}

void frmVorn6Main::SystemRefresh()
{
    m_session->refresh();
}

WorkRun frmVorn6Main::EnableUnits()
{
    // The callback gives None while work may go on.
    return m_session->enableUnits([this] { return MayGoOnWorking() ? WorkStop::None : LongWorkStop(); });
}
