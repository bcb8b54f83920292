/*
 * Turns keys typed in the search box into requests for the next match, the previous one or
 * closing. It searches nothing itself: whoever uses the bar reads txtFind, writes the result to
 * lblFind and answers the signals.
 */
#include "window/panels/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

FindBar::FindBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FindBar"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    // Without a background of its own the bar would let what lies under it show through.
    setAutoFillBackground(true);

    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setPlaceholderText(QStringLiteral("Find output"));
    txtFind->setAccessibleName(QStringLiteral("Find output"));
    // This creates the tool button that the loop below looks for, so it has to come first.
    txtFind->setClearButtonEnabled(true);
    // The clear button is the line edit's own; it has no caption to be read.
    for (QToolButton *clear : txtFind->findChildren<QToolButton *>()) {
        clear->setAccessibleName(QStringLiteral("Clear find text"));
    }
    txtFind->installEventFilter(this);

    lblFind = new QLabel(this);
    lblFind->setObjectName(QStringLiteral("lblFind"));
    lblFind->setTextFormat(Qt::PlainText);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 2, 3, 2);
    layout->setSpacing(4);
    layout->addWidget(txtFind, 1);
    layout->addWidget(lblFind);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtFind && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F3:
            // Only Shift is tested: Ctrl+Shift+Enter asks for the previous match as well.
            if (shift) {
                emit previousWanted();
            } else {
                emit nextWanted();
            }
            // The key ends here; the line edit does not see it and sends no returnPressed.
            return true;
        case Qt::Key_Escape:
            emit closeWanted();
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}
