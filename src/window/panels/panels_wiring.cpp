#include "window/app/frm_vorn6_main.h"

#include "window/panels/multi_column_list.h"

// The events of the output list and the input list, the find bar and the lists' menus.
void frmVorn6Main::wirePanels()
{
    connect(List1, &MultiColumnList::rowClicked, this, &frmVorn6Main::List1_Click);
    connect(List1, &MultiColumnList::keyDown, this, &frmVorn6Main::List1_KeyDown, Qt::DirectConnection);
    connect(List1, &MultiColumnList::keyUp, this, &frmVorn6Main::List1_KeyUp);

    connect(list2, &MultiColumnList::rowClicked, this, &frmVorn6Main::list2_Click);
    connect(list2, &MultiColumnList::doubleClicked, this, &frmVorn6Main::list2_DblClick);
    connect(list2, &MultiColumnList::mouseReleased, this, &frmVorn6Main::list2_MouseUp);
    wireFind();
    wireListMenus();
}
