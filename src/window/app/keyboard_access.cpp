#include "window/app/frm_vorn6_main.h"

#include "window/panels/find_bar.h"
#include "window/panels/multi_column_list.h"
#include "window/widgets/focus_ring.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

namespace {

// The text of a key as the tool tips, the README and the man page write it.
QString keyText(const QKeySequence &key)
{
    return key.toString(QKeySequence::NativeText);
}

// A caption-less label over the artwork shows its tool tip when the keyboard reaches it,
// as the pointer would.
class ToolTipOnFocus final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *label = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::FocusIn && !label->toolTip().isEmpty()) {
            QToolTip::showText(label->mapToGlobal(QPoint(0, label->height())), label->toolTip(), label);
        } else if (event->type() == QEvent::FocusOut) {
            QToolTip::hideText();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Every action of the window from the keyboard: a shortcut for each button and box, named
// in its tool tip; the Tab order of the layout, the status bar first, then the outputs'
// panel and the inputs' panel; and the focus drawn where it is.
void frmVorn6Main::wireKeyboard()
{
    struct ControlKey
    {
        QAbstractButton *control;
        QKeySequence key;
        const char *help;
    };
    const ControlKey keys[] = {
        {cmdMin, QKeySequence(Qt::CTRL | Qt::Key_M), "Minimise the window"},
        {cmdClose, QKeySequence(Qt::CTRL | Qt::Key_Q), "End the program"},
        {cmdCancelDownload, QKeySequence(Qt::Key_Escape), "Stop reading the table"},
        {cmdMapIt, QKeySequence(Qt::ALT | Qt::Key_M), "Map the selected input onto the selected output"},
        {cmdSaveMatrix, QKeySequence(Qt::CTRL | Qt::Key_S), "Save the routing table to a tally matrix file"},
        {cmdLoadMatrix, QKeySequence(Qt::CTRL | Qt::Key_O),
         "Load a tally matrix file in place of every route"},
        {cmdPartLoadMatrix, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
         "Load the routes of a tally matrix file, keeping the other outputs' routes"},
        {Check3, QKeySequence(Qt::ALT | Qt::Key_B), "Route two inputs with AND or OR"},
        {cmdBool[0], QKeySequence(Qt::ALT | Qt::Key_A), "Route the selected output from both inputs (AND)"},
        {cmdBool[1], QKeySequence(Qt::ALT | Qt::Key_O), "Route the selected output from either input (OR)"},
        {chkTest, QKeySequence(Qt::ALT | Qt::Key_L), "Keep the selected output lit, or end its test"},
        {cmdRefresh, QKeySequence(Qt::Key_F5), "Refresh the system and read the whole table again"},
        {cmdInit, QKeySequence(Qt::ALT | Qt::Key_C), "Clear every route and test, asking first"},
        {Check1, QKeySequence(Qt::ALT | Qt::Key_U), "Show the status of one unit"},
        {Check2, QKeySequence(Qt::ALT | Qt::Key_V), "Show the service console"},
    };
    for (const ControlKey &k : keys) {
        k.control->setShortcut(k.key);
        k.control->setToolTip(QLatin1String(k.help) + QLatin1String(" (") + keyText(k.key) + u')');
    }
    // A new caption takes a button's own shortcut away, and the online button's caption
    // follows the line: its key belongs to the window.
    const QKeySequence onlineKey(Qt::ALT | Qt::Key_N);
    auto *online = new QAction(QStringLiteral("Go online or offline"), this);
    online->setObjectName(QStringLiteral("actOnline"));
    online->setShortcut(onlineKey);
    connect(online, &QAction::triggered, this, [this] {
        if (cmdOnline->isEnabled()) {
            cmdOnline->animateClick();
        }
    });
    addAction(online);
    m_onlineHelp = online->text() + QLatin1String(" (") + keyText(onlineKey) + u')';
    cmdOnline->setToolTip(m_onlineHelp);
    cmdTest->setToolTip(
        QStringLiteral("Light the selected output while held (Space held in the output list)"));

    for (QLabel *info : {lblVersionInfo, lblMainVersionInfo}) {
        info->setFocusPolicy(Qt::TabFocus);
        info->installEventFilter(new ToolTipOnFocus(info));
    }

    QWidget *const order[] = {
        cmdOnline,     cmdMin,           cmdClose,          cmdCancelDownload,
        List1,         fraFind->txtFind, txtInput,          cmdMapIt,
        cmdSaveMatrix, cmdLoadMatrix,    cmdPartLoadMatrix, list2,
        list3,         Check3,           cmdBool[0],        cmdBool[1],
        cmdTest,       chkTest,          cmdRefresh,        cmdInit,
        Check1,        Check2,           lblVersionInfo,    lblMainVersionInfo,
    };
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    new FocusRing(this);
}
