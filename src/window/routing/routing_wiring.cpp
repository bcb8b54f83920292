/*
 * Connects the routing controls and the session's reading signals to their handlers in the main
 * window. Key presses in the input box pass through an event filter first, and the session's
 * signals drive the display while a table is read. The undo actions are wired last.
 */
#include "window/app/frm_vorn6_main.h"

#include "core/common/number_text.h"
#include "window/routing/typed_input_events.h"
#include "window/widgets/colours.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// The route buttons, the typed input box, the Map Tally flash and the reading's Cancel.
void frmVorn6Main::wireRouting()
{
    connect(cmdMapIt, &QPushButton::clicked, this, &frmVorn6Main::cmdMapIt_Click);
    // Each button's lambda keeps its own copy of i, which tells cmdBool_Click which button was
    // pressed.
    for (int i = 0; i < int(cmdBool.size()); ++i) {
        connect(cmdBool[std::size_t(i)], &QPushButton::clicked, this, [this, i] { cmdBool_Click(i); });
    }
    connect(Check3, &QCheckBox::toggled, this, &frmVorn6Main::Check3_Click);

    connect(txtInput, &QLineEdit::textChanged, this, &frmVorn6Main::txtInput_Change);
    // The box owns its filter, so both go together.
    auto *typedInput = new TypedInputEvents(txtInput);
    txtInput->installEventFilter(typedInput);
    // The handler writes its answer into the key passed by reference, so it must run before the
    // emit returns.
    connect(typedInput, &TypedInputEvents::keyDown, this, &frmVorn6Main::txtInput_KeyDown,
            Qt::DirectConnection);
    connect(typedInput, &TypedInputEvents::clicked, this, &frmVorn6Main::txtInput_Click);

    connect(Timer3, &QTimer::timeout, this, [this] { ResetBackColour(cmdMapIt); });
    connect(cmdCancelDownload, &QPushButton::clicked, this, &frmVorn6Main::cmdCancelDownload_Click);
    // While the session still reads: what runs as the controls change is held off by it.
    connect(m_session.get(), &TallySession::busyChanged, this, &frmVorn6Main::ShowTableReading);
    connect(m_session.get(), &TallySession::tableReplaced, this, &frmVorn6Main::ShowTableRead);
    connect(m_session.get(), &TallySession::entryRead, this, [this](int n) {
        ShowWorkCount(QStringLiteral("Downloading ") + NumberText(n), n);
        emit tableEntryRead(n);
    });
    wireRouteUndo();
}
