/*
 * Hands the clearing of the routes to the session's table.
 */
#include "window/app/frm_vorn6_main.h"

void frmVorn6Main::ClearLocalMaps()
{
    m_session->table().clearRoutes();
}
