/*
 * Polls the watched unit on a timer while the status window is visible. Check1 starts and stops
 * the polling and shows or hides the window, which is created on first need. Each tick passes the
 * unit's bits and status to it.
 */
#include "window/app/frm_vorn6_main.h"

#include "window/panels/multi_column_list.h"
#include "window/units/frm_unit_bits.h"
#include "window/widgets/colours.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimer>

void frmVorn6Main::UpdateBitStatus()
{
    frmUnitBits &window = unitBitsWindow();
    window.ShowBits(m_session->readUnitBits(window.WatchedUnit()));
}

void frmVorn6Main::tmrInputStatus_Timer()
{
    // Polling belongs to an open status window; a closed or hidden one ends it.
    if (!UnitBitsWindow || !UnitBitsWindow->isVisible()) {
        tmrInputStatus->stop();
        return;
    }
    const TallySession::UnitPoll poll = m_session->pollUnit(UnitBitsWindow->WatchedUnit());
    // The status comes second, so a status text that was answered replaces the no-answer line
    // ShowBits may have written.
    UnitBitsWindow->ShowBits(poll.bits);
    UnitBitsWindow->ShowStatus(poll.status);
}

void frmVorn6Main::Check1_Click()
{
    if (Check1->isChecked()) {
        tmrInputStatus->start();
        frmUnitBits &window = unitBitsWindow();
        window.show();
        window.raise();
        // The main window takes the activation back, so the keyboard stays with the output list.
        activateWindow();
        List1->setFocus();
        SetTextColour(Check1, Colours::Red);
    } else {
        tmrInputStatus->stop();
        if (UnitBitsWindow) {
            UnitBitsWindow->hide();
        }
        List1->setFocus();
        SetTextColour(Check1, Colours::Black);
    }
}

frmUnitBits &frmVorn6Main::unitBitsWindow()
{
    if (!UnitBitsWindow) {
        UnitBitsWindow = new frmUnitBits(*this);
    }
    return *UnitBitsWindow;
}
