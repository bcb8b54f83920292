#include "app/frm_vorn6_main.h"

#include "link/answer_line.h"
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
    if (IUnit <= 0) {
        bool cleared = true;
        if (Online) {
            ResetOutput(Ounit, Ochannel);
            cleared = ClearMapping(Ounit, Ochannel);
        }
        CurrentMapstring.clear();
        return cleared;
    }
    // A route that drew no answer at all may not have reached the device: the window keeps
    // what it showed rather than claim a route the device never got.
    if (Online && !SendCommand(CommandLine)) {
        return false;
    }
    CurrentMapstring = RouteString;
    return true;
}
