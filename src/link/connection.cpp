/*
 * Moves the main window between online and offline and keeps the link button, version labels and
 * test controls in step. cmdOnline_Click leads to GoOffline or GoOnline; GoOnline probes the
 * device in a loop and, once it answers, enables the controls, then calls ShowLinkState and
 * GetVersion. Online is the shared state: ShowLinkState does nothing until it is set. GoOnline
 * ends in MakeInfoString whether or not the device answered, so the labels show the latest
 * MainCPUVersion.
 */
#include "app/frm_vorn6_main.h"

#include "common/plain_tool_tip.h"
#include "common/spoken_text.h"
#include "link/identity.h"
#include "panels/multi_column_list.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/serial_port.h"
#include "widgets/colours.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QUndoStack>

namespace {
const QString CommunicationError = QStringLiteral("Communication Error");
}

// Returns true once the device answers, false when the user declines a retry. Each Yes runs the
// whole probe again, port opening included, with no limit on attempts.
bool frmVorn6Main::GoOnline()
{
    bool result = false;
    bool done = false;
    while (!done) {
        // A USB adapter that was unplugged and plugged back in is found again here.
        if (!m_platform.port->isOpen()) {
            m_platform.port->open();
        }
        // This send's result is ignored; only the VER probe decides whether the link is up.
        SendCommand(QString());
        if (SendCommand(QStringLiteral("\rVER"))) {
            m_platform.clock->pause(100);
            Online = true;
            // The device's table holds now; changes made offline are not undone on it.
            RouteUndo->clear();
            result = true;
            done = true;
            cmdTest->setEnabled(true);
            chkTest->setEnabled(true);
            cmdRefresh->setEnabled(true);
            Check1->setEnabled(true);
            Check2->setEnabled(true);
            // Needs Online already true. After a GoOffline the button still reads OFFLINE, which
            // matches neither link caption, so text, colour and tooltip are all refreshed.
            ShowLinkState();
            GetVersion();
        } else {
            const MsgAnswer answer = m_platform.dialogs->messageBox(
                {QStringLiteral("No Communications to Tally system\r\nDo you want to retry?"),
                 CommunicationError, MsgButtons::YesNo, MsgAnswer::Yes, MsgIcon::None});
            if (answer != MsgAnswer::Yes) {
                GoOffline();
                done = true;
                m_platform.dialogs->messageBox({QStringLiteral("Going To Offline Mode"), CommunicationError,
                                                MsgButtons::Ok, MsgAnswer::Ok, MsgIcon::None});
            }
            // The failed probe left "Comm Error!" there.
            lblError->setText(QString());
            // Also clears the flag before a retry, where GoOffline has not run.
            Online = false;
            result = false;
        }
    }
    MakeInfoString();
    return result;
}

void frmVorn6Main::GoOffline()
{
    // Offline nothing could end a test: every test ends first.
    const QStringList unended = EndAllTests();
    Online = false;
    cmdTest->setEnabled(false);
    chkTest->setEnabled(false);
    cmdOnline->setText(QStringLiteral("OFFLINE"));
    SetBackColour(cmdOnline, Colours::LightRed);
    cmdOnline->setToolTip(m_onlineHelp);
    cmdOnline->setAccessibleDescription(QString());
    cmdRefresh->setEnabled(false);
    Check1->setEnabled(false);
    Check2->setEnabled(false);
    ShowUnendedTests(unended);
}

void frmVorn6Main::ShowLinkState()
{
    if (!Online) {
        return;
    }
    const bool lost = m_platform.port->isLost();
    const QString caption = lost ? QStringLiteral("LINK LOST") : QStringLiteral("Online");
    // Set only on a change: a table read passes here once per entry.
    if (cmdOnline->text() != caption) {
        cmdOnline->setText(caption);
        SetBackColour(cmdOnline, lost ? Colours::Amber : Colours::Green);
        // Why the line is lost comes from the system: shown as it stands.
        const QString reason = lost ? m_platform.port->failureReason() : QString();
        cmdOnline->setToolTip(reason.isEmpty() ? m_onlineHelp : PlainToolTip(reason + u'\n' + m_onlineHelp));
        cmdOnline->setAccessibleDescription(reason.isEmpty() ? QString()
                                                             : SpokenText(reason + u'\n' + m_onlineHelp));
        // Paints at once rather than waiting for the event loop, so the change can be seen even
        // during a long table read.
        cmdOnline->repaint();
    }
}

void frmVorn6Main::GetVersion()
{
    SendCommand(QString());
    SendCommand(QString());
    SendCommand(QStringLiteral("VER"));
    // Taken right after VER, before the discarding sends below can touch IBuffer.
    const VersionCut version = CutVersion(IBuffer);
    // Overwritten even when no version was found, so the earlier text is not kept.
    MainCPUVersion = version.text;
    if (version.found) {
        // The rest of the version answer is still at the port; these discard it.
        SendCommand(QString());
        SendCommand(QString());
    }
}

// InfoString is a snapshot of MainCPUVersion, so this must run again after each GetVersion.
void frmVorn6Main::MakeInfoString()
{
    InfoString = InfoStringText(MainCPUVersion, SystemName, VornSixCommport);
    lblVersionInfo->setToolTip(PlainToolTip(ProgramVersionText()));
    lblMainVersionInfo->setToolTip(PlainToolTip(InfoString));
    lblVersionInfo->setAccessibleDescription(SpokenText(ProgramVersionText()));
    lblMainVersionInfo->setAccessibleDescription(SpokenText(InfoString));
}

void frmVorn6Main::cmdOnline_Click()
{
    lblError->setText(QString());
    if (Online) {
        GoOffline();
    } else {
        m_platform.dialogs->messageBox({QStringLiteral("You have chosen to go Online\r\nMappings displayed "
                                                       "may not agree with current Tally System Mappings"),
                                        QStringLiteral("Information!"), MsgButtons::Ok, MsgAnswer::Ok,
                                        MsgIcon::None});
        // The result is not needed here, since GoOnline has already set the controls or gone
        // offline.
        GoOnline();
    }
    List1->setFocus();
}
