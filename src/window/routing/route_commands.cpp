#include "window/app/frm_vorn6_main.h"

#include "core/link/device_link.h"
#include "core/routing/route_command_text.h"
#include "core/routing/route_string.h"
#include "window/panels/multi_column_list.h"
#include "window/widgets/colours.h"

#include <QPushButton>
#include <QTimer>

bool frmVorn6Main::SetMapping(int16_t Ounit, int16_t Ochannel, int16_t IUnit, int16_t IChannel)
{
    if (!ShowRouteSent()) {
        return false;
    }
    const RouteOutcome outcome = m_session->mapAddress(Ounit, Ochannel, IUnit, IChannel);
    CurrentMapstring = outcome.route;
    return outcome.taken;
}

bool frmVorn6Main::SetBoolMapping(int16_t Ounit, int16_t Ochannel, int16_t IUnit, int16_t IChannel,
                                  int16_t IUnitBool, int16_t IChannelBool, int BoolType)
{
    if (!ShowRouteSent()) {
        return false;
    }
    const RouteOutcome outcome =
        m_session->mapBoolAddress(Ounit, Ochannel, IUnit, IChannel, IUnitBool, IChannelBool, BoolType);
    CurrentMapstring = outcome.route;
    return outcome.taken;
}

void frmVorn6Main::ResetOutput(int16_t Ounit, int16_t Ochannel)
{
    m_session->resetOutput(Ounit, Ochannel);
}

bool frmVorn6Main::ClearMapping(int16_t Ounit, int16_t Ochannel)
{
    return m_session->clearOutput(Ounit, Ochannel);
}

void frmVorn6Main::GetMapping(int16_t Ounit, int16_t Ochannel)
{
    SendCommand(OutputCommandLine(QStringLiteral("GetMap"), Ounit, Ochannel));
    ParseGetMap(Response);
}

QString frmVorn6Main::GetRawMapping(int16_t Index)
{
    QString entry = m_session->readEntry(Index);
    if (!entry.isEmpty()) {
        ParseGetMap(entry);
    }
    return entry;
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
    SetBackColour(cmdMapIt, Colours::Red);
    cmdMapIt->repaint();
    Timer3->start();
    return true;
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
    const int16_t ou = OutUnits.value(k);
    const int16_t oc = OutChannels.value(k);
    GetMapping(ou, oc);
    // An answer cut short, or one about another output, tells nothing of this one.
    if (!m_session->link().last().complete || CurrentOutUnit != ou || CurrentOutChannel != oc) {
        return false;
    }
    LocalMaps.set(k, CurrentInUnit > 0 ? Response : QString());
    RouteCertainties.set(k, RouteCertainty::Known);
    const int selected = List1->selectedRow();
    List1->selectRow(k - 1);
    ShowMappingInList(k);
    List1->selectRow(selected);
    return true;
}
