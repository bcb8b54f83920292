#include "window/app/frm_vorn6_main.h"

#include "window/app/shape_lamp.h"
#include "window/widgets/colours.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

// The window's own buttons, the error label and the ends of the lamps' flashes.
void frmVorn6Main::wireApp()
{
    connect(cmdClose, &QPushButton::clicked, this, &frmVorn6Main::cmdClose_Click);
    connect(cmdMin, &QPushButton::clicked, this, &frmVorn6Main::cmdMin_Click);
    lblError->installEventFilter(this);
    // One-shot timers: each tick ends a lamp's flash (the routing wiring ends the Map Tally flash).
    connect(Timer2, &QTimer::timeout, this, [this] { Shape1->setFillColour(Colours::Green); });
    connect(Timer4, &QTimer::timeout, this, [this] { Shape2->setFillColour(Colours::Green); });
}
