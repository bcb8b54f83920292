#include "window/routing/typed_input_events.h"

#include "window/panels/multi_column_list.h"

#include <QKeyEvent>

bool TypedInputEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *press = static_cast<QKeyEvent *>(event);
        ListKey key{press->key(),
                    press->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)};
        emit keyDown(key);
        return key.consumed;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // The box's own release handling may still drop its selection; the click comes after it.
        QMetaObject::invokeMethod(this, &TypedInputEvents::clicked, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
