#include "window/app/frm_vorn6_main.h"

#include "core/link/device_link.h"
#include "core/routing/route_string.h"
#include "window/panels/multi_column_list.h"
#include "window/widgets/colours.h"

#include <QPushButton>
#include <QTimer>

RouteOutcome frmVorn6Main::SetMapping(int16_t Ounit, int16_t Ochannel, int16_t IUnit, int16_t IChannel)
{
    if (!ShowRouteSent()) {
        return {};
    }
    return m_session->mapAddress(Ounit, Ochannel, IUnit, IChannel);
}

RouteOutcome frmVorn6Main::SetBoolMapping(int16_t Ounit, int16_t Ochannel, int16_t IUnit, int16_t IChannel,
                                          int16_t IUnitBool, int16_t IChannelBool, int BoolType)
{
    if (!ShowRouteSent()) {
        return {};
    }
    return m_session->mapBoolAddress(Ounit, Ochannel, IUnit, IChannel, IUnitBool, IChannelBool, BoolType);
}

void frmVorn6Main::ResetOutput(int16_t Ounit, int16_t Ochannel)
{
    m_session->resetOutput(Ounit, Ochannel);
}

bool frmVorn6Main::ClearMapping(int16_t Ounit, int16_t Ochannel)
{
    return m_session->clearOutput(Ounit, Ochannel);
}

QString frmVorn6Main::GetRawMapping(int16_t Index)
{
    return m_session->readEntry(Index);
}

void frmVorn6Main::MapTableCompress()
{
    m_session->compress();
}

bool frmVorn6Main::ShowRouteSent()
{
    // The output list stays live while the table is read; a route set now would be
    // overwritten by the entries still to come, so it is refused and the row stays as it was.
    if (m_session->isBusy()) {
        return false;
    }
    FlashMapButton();
    return true;
}

void frmVorn6Main::FlashMapButton()
{
    SetBackColour(cmdMapIt, Colours::Red);
    cmdMapIt->repaint();
    Timer3->start();
}

void frmVorn6Main::ReadUnconfirmedRoutes()
{
    m_unconfirmedReadQueued = false;
    // A table reading reads every output anyway; offline there is nobody to ask.
    if (m_readingUnconfirmed || m_session->isBusy() || !Online) {
        return;
    }
    m_readingUnconfirmed = true;
    for (int k = 1; k <= OutputCount; ++k) {
        if (RouteCertainties.value(k) == RouteCertainty::Unconfirmed && !ReadRouteOf(k)) {
            break;
        }
    }
    m_readingUnconfirmed = false;
}

bool frmVorn6Main::ReadRouteOf(int OutputRow)
{
    const int k = OutputRow;
    const bool read = m_session->readRoute(k);
    // The input labels show the input of any route answered, also of another output's.
    const RouteFields answer = ParseRouteString(m_session->link().last().line);
    ShownInput = {answer.inUnit, answer.inChannel};
    if (!read) {
        return false;
    }
    const int selected = List1->selectedRow();
    List1->selectRow(k - 1);
    ShowMappingInList(k);
    List1->selectRow(selected);
    return true;
}
