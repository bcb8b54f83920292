/*
 * Claims the single-instance lock, and only then creates the main window and returns what its
 * StartUp reports. A failed claim shows a message box and returns false with no main window made.
 */
#include "window/app/form1.h"

#include "core/command_line/subcommand_line.h"
#include "core/platform/dialogs.h"

Form1::Form1(const Platform &platform, const QString &lockDir) : m_platform(platform), m_instance(lockDir)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
}

// Members go in reverse order of declaration: m_main first, which closes the port, and m_instance
// after it.
Form1::~Form1() = default;

bool Form1::Form_Load()
{
    if (!m_instance.claim()) {
        const QString server = ServerHoldingTheLine(m_instance.holder());
        // An empty name means the holder is not a server, so the general text is used.
        const QString text = server.isEmpty()
                                 ? QStringLiteral("An instance of Vorn Six is already running")
                                 : QStringLiteral("%1 holds the serial line: stop it before the window "
                                                  "is started")
                                       .arg(server.left(1).toUpper() + server.mid(1));
        m_platform.dialogs->messageBox(
            {text, QStringLiteral("Application Error"), MsgButtons::Ok, MsgAnswer::Ok, MsgIcon::None});
        return false;
    }
    m_main = std::make_unique<frmVorn6Main>(m_platform);
    emit mainWindowCreated(m_main.get());
    return m_main->StartUp();
}
