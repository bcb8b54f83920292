/*
 * Switches between the device and offline work and keeps the controls and the link's caption in
 * step. A click on cmdOnline goes through GoOnline or GoOffline to the session. ShowOnline enables
 * or disables the device controls and leaves the online caption to ShowLinkState, which tells a
 * working line from a lost one.
 */
#include "window/app/frm_vorn6_main.h"

#include "core/common/plain_tool_tip.h"
#include "core/common/spoken_text.h"
#include "core/link/identity.h"
#include "core/platform/dialogs.h"
#include "core/platform/serial_port.h"
#include "window/panels/multi_column_list.h"
#include "window/widgets/colours.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QUndoStack>

bool frmVorn6Main::GoOnline()
{
    const bool online = m_session->goOnline();
    if (!online) {
        // The failed probe left "Comm Error!" there.
        lblError->setText(QString());
    }
    // Made anew after a failed attempt too, so the version texts match the outcome.
    MakeInfoString();
    return online;
}

void frmVorn6Main::GoOffline()
{
    m_session->goOffline();
}

void frmVorn6Main::ShowOnline(bool IsOnline)
{
    if (IsOnline) {
        // The device's table holds now; changes made offline are not undone on it.
        RouteUndo->clear();
        cmdTest->setEnabled(true);
        chkTest->setEnabled(true);
        cmdRefresh->setEnabled(true);
        Check1->setEnabled(true);
        Check2->setEnabled(true);
        ShowLinkState();
        return;
    }
    // Testing, refreshing and both check boxes are out of use offline. The caption, colour and
    // help are set here because ShowLinkState returns at once when offline.
    cmdTest->setEnabled(false);
    chkTest->setEnabled(false);
    cmdOnline->setText(QStringLiteral("OFFLINE"));
    SetBackColour(cmdOnline, Colours::LightRed);
    cmdOnline->setToolTip(m_onlineHelp);
    cmdOnline->setAccessibleDescription(QString());
    cmdRefresh->setEnabled(false);
    Check1->setEnabled(false);
    Check2->setEnabled(false);
    ShowUnendedTests(m_session->takeTestsUnendedOffline());
}

void frmVorn6Main::ShowLinkState()
{
    if (!Online) {
        return;
    }
    // A lost line does not count as offline: the caption turns to "LINK LOST", but the controls
    // stay enabled.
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
        // Draws at once; a plain update would wait for the event loop, which a long table read may
        // keep from running.
        cmdOnline->repaint();
    }
}

void frmVorn6Main::GetVersion()
{
    m_session->askVersion();
}

void frmVorn6Main::MakeInfoString()
{
    m_session->makeInfoString();
    lblVersionInfo->setToolTip(PlainToolTip(ProgramVersionText()));
    lblMainVersionInfo->setToolTip(PlainToolTip(InfoString));
    lblVersionInfo->setAccessibleDescription(SpokenText(ProgramVersionText()));
    lblMainVersionInfo->setAccessibleDescription(SpokenText(InfoString));
}

void frmVorn6Main::cmdOnline_Click()
{
    // Clears an earlier error before either switch, so any error shown afterwards belongs to this
    // attempt.
    lblError->setText(QString());
    if (Online) {
        GoOffline();
    } else {
        // Shown before connecting, and with OK alone: it informs and cannot cancel, so GoOnline
        // follows in any case.
        m_platform.dialogs->messageBox({QStringLiteral("You have chosen to go Online\r\nMappings displayed "
                                                       "may not agree with current Tally System Mappings"),
                                        QStringLiteral("Information!"), MsgButtons::Ok, MsgAnswer::Ok,
                                        MsgIcon::None});
        GoOnline();
    }
    List1->setFocus();
}
