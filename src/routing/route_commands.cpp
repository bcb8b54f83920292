#include "app/frm_vorn6_main.h"

#include "link/answer_line.h"
#include "link/device_link.h"
#include "panels/multi_column_list.h"
#include "routing/route_command_text.h"
#include "routing/route_string.h"
#include "widgets/colours.h"

#include <QPushButton>
#include <QTimer>

bool frmVorn6Main::SetMapping(int16_t Ounit, int16_t Ochannel, int16_t IUnit, int16_t IChannel)
{
    return SetRoute(Ounit, Ochannel, IUnit, MapCommandLine(Ounit, Ochannel, IUnit, IChannel),
                    ComposeSingleRoute(Ounit, Ochannel, IUnit, IChannel));
}

bool frmVorn6Main::SetBoolMapping(int16_t Ounit, int16_t Ochannel, int16_t IUnit, int16_t IChannel,
                                  int16_t IUnitBool, int16_t IChannelBool, int BoolType)
{
    return SetRoute(Ounit, Ochannel, IUnit,
                    BoolCommandLine(BoolType, Ounit, Ochannel, IUnitBool, IChannelBool),
                    ComposeBoolRoute(Ounit, Ochannel, IUnit, IChannel, IUnitBool, IChannelBool, BoolType));
}

void frmVorn6Main::ResetOutput(int16_t Ounit, int16_t Ochannel)
{
    SendCommand(OutputCommandLine(QStringLiteral("Res"), Ounit, Ochannel));
}

bool frmVorn6Main::ClearMapping(int16_t Ounit, int16_t Ochannel)
{
    const bool answered = SendCommand(OutputCommandLine(QStringLiteral("ClrMap"), Ounit, Ochannel));
    Response = GetResponse(IBuffer);
    return answered;
}

void frmVorn6Main::GetMapping(int16_t Ounit, int16_t Ochannel)
{
    SendCommand(OutputCommandLine(QStringLiteral("GetMap"), Ounit, Ochannel));
    Response = GetResponse(IBuffer);
    ParseGetMap(Response);
}

QString frmVorn6Main::GetRawMapping(int16_t Index)
{
    SendCommand(RawMapCommandLine(Index));
    Response = GetResponse(IBuffer);
    if (Response.isEmpty()) {
        return QString();
    }
    RawMaps.set(Index, Response);
    ParseGetMap(Response);
    return Response;
}

void frmVorn6Main::MapTableCompress()
{
    SendCommand(QStringLiteral("Comp"));
    Response = GetResponse(IBuffer);
}

bool frmVorn6Main::SetRoute(int16_t Ounit, int16_t Ochannel, int16_t IUnit, const QString &CommandLine,
                            const QString &RouteString)
{
    // The output list stays live while the table is read; a route set now would be
    // overwritten by the entries still to come, so it is refused and the row stays as it was.
    if (m_readingTable) {
        return false;
    }
    SetBackColour(cmdMapIt, Colours::Red);
    cmdMapIt->repaint();
    Timer3->start();
    CurrentMapstring = IUnit <= 0 ? QString() : RouteString;
    if (!Online) {
        m_table.setCertainty(Ounit, Ochannel, RouteCertainty::Known);
        return true;
    }
    bool answered = false;
    if (IUnit <= 0) {
        ResetOutput(Ounit, Ochannel);
        answered = ClearMapping(Ounit, Ochannel);
    } else {
        answered = SendCommand(CommandLine);
    }
    // Without its whole answer the device may hold the new route or still the old one:
    // the row shows neither until the device is asked.
    const bool confirmed = answered && m_link->last().complete;
    m_table.setCertainty(Ounit, Ochannel, confirmed ? RouteCertainty::Known : RouteCertainty::Unconfirmed);
    return confirmed;
}

void frmVorn6Main::ReadUnconfirmedRoutes()
{
    m_unconfirmedReadQueued = false;
    // A table reading reads every output anyway; offline there is nobody to ask.
    if (m_readingUnconfirmed || m_readingTable || !Online) {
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
    if (!m_link->last().complete || CurrentOutUnit != ou || CurrentOutChannel != oc) {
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
