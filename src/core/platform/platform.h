#pragma once

#include "core/files/config_search.h"
#include "core/link/traffic_log.h"

#include <QString>

class Clock;
class Dialogs;
class SerialPort;

// What the program is given to reach the world: the serial line, the modal boxes, the
// clock, where to look for Vorn6.ini, the device named on the command line, and how long
// it waits on the device.
struct Platform
{
    SerialPort *port = nullptr;
    Dialogs *dialogs = nullptr;
    Clock *clock = nullptr;
    ConfigSearchInput config;
    // Opened in place of the configuration's CommDevice and CommPort when not "".
    QString device;
    // One exchange ends at the first "." or this long after its command went out.
    int answerTimeoutMs = 2000;
    // The pause before the first entry of a whole-table reading.
    int tableSettleMs = 400;
    // Where the user's own data is kept (the console's history); "" keeps it for this run only.
    QString dataDir = QString();
    // A traffic log to write from start-up on, when not "".
    QString trafficLog = QString();
    // The traffic log's size at which it is begun again (the old one kept as FILE.1).
    qint64 trafficLogMaxSize = TrafficLog::DefaultMaxSize;
};
