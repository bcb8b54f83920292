/*
 * Builds the context menus of both lists at their first use and then keeps them, each owned by its
 * list. The entries are the window's own actions, so a change to an action's text or enabled state
 * shows here without further work. Those actions must exist before a menu is first asked for.
 */
#include "window/app/frm_vorn6_main.h"

#include "window/panels/multi_column_list.h"

#include <QMenu>

// The output list's context menu holds the operator tools; each has its shortcut too.
QMenu *frmVorn6Main::OutputListMenu()
{
    if (m_outputListMenu == nullptr) {
        m_outputListMenu = new QMenu(List1);
        m_outputListMenu->setObjectName(QStringLiteral("OutputListMenu"));
        m_outputListMenu->addAction(actUndoRoute);
        m_outputListMenu->addAction(actRedoRoute);
        m_outputListMenu->addSeparator();
        m_outputListMenu->addAction(actFind);
        m_outputListMenu->addAction(actFindUses);
        m_outputListMenu->addSeparator();
        m_outputListMenu->addAction(actCompare);
        m_outputListMenu->addSeparator();
        m_outputListMenu->addAction(actExportCsv);
        m_outputListMenu->addAction(actImportCsv);
        m_outputListMenu->addAction(actPrint);
    }
    return m_outputListMenu;
}

QMenu *frmVorn6Main::InputListMenu()
{
    if (m_inputListMenu == nullptr) {
        m_inputListMenu = new QMenu(list2);
        m_inputListMenu->setObjectName(QStringLiteral("InputListMenu"));
        // The same action as in the output list's menu, so both trigger the same signal.
        m_inputListMenu->addAction(actFindUses);
    }
    return m_inputListMenu;
}

void frmVorn6Main::wireListMenus()
{
    // With this policy a right click arrives as a signal instead of a context menu event. Its
    // position counts from the viewport, which therefore does the mapping to the screen.
    List1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(List1, &QWidget::customContextMenuRequested, this,
            [this](QPoint position) { OutputListMenu()->popup(List1->viewport()->mapToGlobal(position)); });
    list2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list2, &QWidget::customContextMenuRequested, this,
            [this](QPoint position) { InputListMenu()->popup(list2->viewport()->mapToGlobal(position)); });
}
