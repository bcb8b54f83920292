/*
 * Makes the selected input row the shown input: the row number finds its unit and channel, then
 * the mapping is read back. With no row selected, the shown input stays as it was.
 */
#include "window/app/frm_vorn6_main.h"

#include "window/panels/multi_column_list.h"

#include <QLabel>
#include <QLineEdit>

void frmVorn6Main::GetInChannel()
{
    const int n = list2->selectedRow();
    if (n < 0) {
        return;
    }
    ShownInput = {InUnits.value(n), InChannels.value(n)};
    ReadBackMapping();
}

void frmVorn6Main::list2_Click()
{
    const int n = list2->selectedRow();
    if (n < 0) {
        return;
    }
    txtInput->setText(QString::number(n));
    GetInChannel();
}

void frmVorn6Main::list2_DblClick()
{
    MapCurrent();
    ScrollOutputList();
}

void frmVorn6Main::list2_MouseUp()
{
    GetInChannel();
    List1->setFocus();
}
