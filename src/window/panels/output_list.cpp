#include "window/app/frm_vorn6_main.h"

#include "window/panels/multi_column_list.h"
#include "window/widgets/colours.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void frmVorn6Main::GetOutChannel()
{
    const int k = List1->selectedRow() + 1;
    if (TestStates.value(k)) {
        chkTest->setChecked(true);
        SetBackColour(cmdTest, Colours::Red);
        SetTextColour(chkTest, Colours::Red);
    } else {
        chkTest->setChecked(false);
        ResetBackColour(cmdTest);
        SetTextColour(chkTest, Colours::Black);
    }
    lblOutUnit->setText(QString::number(OutUnits.value(k)));
    lblOutChannel->setText(QString::number(OutChannels.value(k)));
    ReadBackMapping();
}

void frmVorn6Main::ReadBackMapping()
{
    lblInUnit->setText(QString::number(ShownInput.unit));
    lblInChannel->setText(QString::number(ShownInput.channel));
}

// The output labels are the address the output test uses: they follow every move of the
// selection, not only the operator's own clicks and keys.
void frmVorn6Main::ScrollOutputList()
{
    const int row = List1->selectedRow();
    if (row >= 0 && row < OutputCount - 1) {
        List1->selectRow(row + 1);
        GetOutChannel();
    }
}

void frmVorn6Main::UpdateListBox1()
{
    // Hidden so that the rows are drawn once, at the end; hiding must not cost the
    // operator the keyboard focus.
    const bool hadFocus = focusWidget() == List1;
    List1->hide();
    for (int r = 0; r < OutputCount; ++r) {
        List1->selectRow(r);
        ShowMappingInList(r + 1);
    }
    List1->selectRow(0);
    List1->show();
    if (hadFocus) {
        List1->setFocus();
    }
    if (OutputCount > 0) {
        GetOutChannel();
    }
}

void frmVorn6Main::List1_Click()
{
    GetOutChannel();
}

void frmVorn6Main::List1_KeyDown(ListKey &Key)
{
    const bool modifier = Key.modifiers != Qt::NoModifier;
    const int n = list2->selectedRow();
    switch (Key.key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Key.consumed = true;
        MapCurrent();
        ScrollOutputList();
        if (n >= 0) {
            txtInput->setText(QString::number(n));
        }
        break;
    case Qt::Key_Space:
        Key.consumed = true;
        StartHeldTest(TestHold::SpaceKey);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        Key.consumed = true;
        if (n < 0) {
            return;
        }
        // One row, or ten with a modifier, held to "Unassigned" and the last input.
        const int step = (modifier ? 10 : 1) * (Key.key == Qt::Key_Left ? -1 : 1);
        list2->selectRow(qBound(0, n + step, int(InputCount)));
        GetInChannel();
        break;
    }
    case Qt::Key_Delete:
        // The current input and its labels stay until the next Left, Right or click.
        Key.consumed = true;
        list2->selectRow(0);
        break;
    default:
        break;
    }
}

void frmVorn6Main::List1_KeyUp(int KeyCode, Qt::KeyboardModifiers Shift)
{
    Q_UNUSED(Shift);
    switch (KeyCode) {
    case Qt::Key_Space:
        EndHeldTest(TestHold::SpaceKey);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        break;
    default:
        GetOutChannel();
        break;
    }
}
