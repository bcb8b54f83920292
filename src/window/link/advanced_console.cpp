/*
 * Shows or hides the verbose window with the Check2 box, coloured red while ticked. The window is
 * created at the first tick and afterwards only hidden, so the same one returns at the next.
 */
#include "window/app/frm_vorn6_main.h"

#include "window/link/frm_verbose.h"
#include "window/panels/multi_column_list.h"
#include "window/widgets/colours.h"

#include <QCheckBox>
#include <QLineEdit>

void frmVorn6Main::Check2_Click()
{
    if (Check2->isChecked()) {
        List1->setFocus();
        if (!Verbose) {
            Verbose = new frmVerbose(*this);
        }
        Verbose->show();
        Verbose->raise();
        Verbose->activateWindow();
        Verbose->txtDirectCommand->setFocus();
        SetTextColour(Check2, Colours::Red);
    } else {
        if (Verbose) {
            Verbose->hide();
        }
        activateWindow();
        List1->setFocus();
        SetTextColour(Check2, Colours::Black);
    }
}
