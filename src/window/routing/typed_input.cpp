#include "window/app/frm_vorn6_main.h"

#include "core/common/number_text.h"
#include "core/platform/dialogs.h"
#include "window/panels/multi_column_list.h"

#include <QLineEdit>

namespace {

// Selects the whole entry, ready to be typed over.
void selectEntry(QLineEdit *box)
{
    box->setSelection(0, 10);
}

} // namespace

void frmVorn6Main::txtInput_Change()
{
    if (LeadingNumber(txtInput->text()) <= InputCount) {
        return;
    }
    txtInput->setText(QString::number(InputCount));
    selectEntry(txtInput);
    MessageBoxRequest box;
    box.text = QStringLiteral("Highest Input allowable\ron this system is") + NumberText(InputCount);
    box.title = QStringLiteral("Entry Error");
    box.icon = MsgIcon::Information;
    m_platform.dialogs->messageBox(box);
}

void frmVorn6Main::ShowUnreadableEntry(const QString &Entry)
{
    MessageBoxRequest box;
    box.text = QStringLiteral("\"%1\" is not an input number: nothing was sent.\rType the input's number, "
                              "or 0 for Unassigned.")
                   .arg(Entry);
    box.title = QStringLiteral("Entry Error");
    box.icon = MsgIcon::Information;
    m_platform.dialogs->messageBox(box);
}

void frmVorn6Main::txtInput_Click()
{
    selectEntry(txtInput);
}

void frmVorn6Main::txtInput_KeyDown(ListKey &Key)
{
    const bool modifier = Key.modifiers != Qt::NoModifier;
    switch (Key.key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        Key.consumed = true;
        // A mistyped entry would otherwise read as 0 and unroute the output on air.
        if (!ReadsAsNumber(txtInput->text())) {
            ShowUnreadableEntry(txtInput->text());
            txtInput->setFocus();
            selectEntry(txtInput);
            break;
        }
        // A negative entry means no input rather than a row before the first.
        const int v = qMax<int>(RoundToInt16(LeadingNumber(txtInput->text())), 0);
        list2->selectRow(v);
        MapCurrent();
        ScrollOutputList();
        txtInput->setFocus();
        selectEntry(txtInput);
        break;
    }
    case Qt::Key_Space:
    case Qt::Key_Delete:
        Key.consumed = true;
        break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        Key.consumed = true;
        const int row = List1->selectedRow();
        if (row < 0) {
            return;
        }
        // One row, or ten with a modifier, held to the first and the last output.
        const int step = (modifier ? 10 : 1) * (Key.key == Qt::Key_Up ? -1 : 1);
        List1->selectRow(qBound(0, row + step, OutputCount - 1));
        GetOutChannel();
        break;
    }
    default:
        break;
    }
}
