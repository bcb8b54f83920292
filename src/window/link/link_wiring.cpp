#include "window/app/frm_vorn6_main.h"

#include "core/link/device_link.h"
#include "core/platform/serial_port.h"

#include <QCheckBox>
#include <QPushButton>

// The online button, the console's box, the port's receive event, the console's history
// and the traffic log.
void frmVorn6Main::wireLink()
{
    connect(cmdOnline, &QPushButton::clicked, this, &frmVorn6Main::cmdOnline_Click);
    // Also when the console's own close button clears the box.
    connect(Check2, &QCheckBox::toggled, this, &frmVorn6Main::Check2_Click);
    // Direct: the TX lamp is drawn before the exchange's wait.
    connect(&m_session->link(), &DeviceLink::exchangeStarted, this, &frmVorn6Main::ShowExchangeStarted,
            Qt::DirectConnection);
    connect(&m_session->link(), &DeviceLink::exchangeEnded, this, &frmVorn6Main::ShowExchangeEnded,
            Qt::DirectConnection);
    // The tests ended as the session went offline: "Latch" no longer shows one.
    connect(m_session.get(), &TallySession::goingOffline, this, &frmVorn6Main::ShowLatchState);
    connect(m_session.get(), &TallySession::onlineChanged, this, &frmVorn6Main::ShowOnline);
    // The port's receive event runs after the exchange that caused it, never inside it.
    connect(m_platform.port, &SerialPort::received, this, &frmVorn6Main::ShowIncoming, Qt::QueuedConnection);
    // A dropped line shows at once, not at the next command.
    connect(m_platform.port, &SerialPort::lostWhileIdle, this, &frmVorn6Main::ShowLinkState);
    wireOperatorLink();
}
