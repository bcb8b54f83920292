/*
 * Connects the routing widgets to their handlers in the main window. The widgets must have been
 * created before, and the wiring must run only once, since a second run would make each handler
 * run twice per event.
 */
#include "app/frm_vorn6_main.h"

#include "panels/multi_column_list.h"
#include "routing/typed_input_events.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

// The events of the output list, the input lists, the route buttons and the typed input box.
void frmVorn6Main::wireRoutingPanels()
{
    connect(List1, &MultiColumnList::rowClicked, this, &frmVorn6Main::List1_Click);
    // The direct connection makes the handler finish before the list goes on with the key.
    connect(List1, &MultiColumnList::keyDown, this, &frmVorn6Main::List1_KeyDown, Qt::DirectConnection);
    connect(List1, &MultiColumnList::keyUp, this, &frmVorn6Main::List1_KeyUp);

    connect(list2, &MultiColumnList::rowClicked, this, &frmVorn6Main::list2_Click);
    connect(list2, &MultiColumnList::doubleClicked, this, &frmVorn6Main::list2_DblClick);
    connect(list2, &MultiColumnList::mouseReleased, this, &frmVorn6Main::list2_MouseUp);

    connect(cmdMapIt, &QPushButton::clicked, this, &frmVorn6Main::cmdMapIt_Click);
    for (int i = 0; i < int(cmdBool.size()); ++i) {
        // i is captured by value, so each button keeps its own index.
        connect(cmdBool[std::size_t(i)], &QPushButton::clicked, this, [this, i] { cmdBool_Click(i); });
    }
    connect(Check3, &QCheckBox::toggled, this, &frmVorn6Main::Check3_Click);

    // textChanged also fires when the program sets the text, not only on typing.
    connect(txtInput, &QLineEdit::textChanged, this, &frmVorn6Main::txtInput_Change);
    auto *typedInput = new TypedInputEvents(txtInput);
    // The filter sees the events of txtInput before the box itself does.
    txtInput->installEventFilter(typedInput);
    connect(typedInput, &TypedInputEvents::keyDown, this, &frmVorn6Main::txtInput_KeyDown,
            Qt::DirectConnection);
    connect(typedInput, &TypedInputEvents::clicked, this, &frmVorn6Main::txtInput_Click);
}
