#include "window/app/frm_vorn6_main.h"

#include "core/routing/route_string.h"

// The route string comes from an answer, a table or a file; the window's Response is not read.
void frmVorn6Main::ParseGetMap(const QString &RouteString)
{
    const RouteFields f = ParseRouteString(RouteString);
    CurrentOutUnit = f.outUnit;
    CurrentOutChannel = f.outChannel;
    CurrentInUnit = f.inUnit;
    CurrentInChannel = f.inChannel;
    CurrentMapEnable = QVariant::fromValue(f.mapEnable);
    CurrentBooleanInUnit = f.boolInUnit;
    CurrentBooleanInChannel = f.boolInChannel;
    CurrentBooleanMode = QVariant::fromValue(f.boolMode);
}

void frmVorn6Main::ClearLocalMaps()
{
    m_session->table().clearRoutes();
}
