#include "window/app/busy_input_filter.h"

#include <QEvent>
#include <QKeyEvent>

#include <utility>

namespace {

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

bool isPress(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return !static_cast<const QKeyEvent *>(event)->isAutoRepeat();
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

} // namespace

BusyInputFilter::BusyInputFilter(Pass mayPass, QObject *parent)
    : QObject(parent), m_mayPass(std::move(mayPass))
{
}

bool BusyInputFilter::eventFilter(QObject *watched, QEvent *event)
{
    // The window system's events reach a window first, which hands them to its controls:
    // a control's event is the one to judge. Shortcuts go to actions, not to controls.
    const bool judged = watched->isWidgetType() || event->type() == QEvent::Shortcut;
    if (!judged || !isInput(event->type()) || m_mayPass(watched, event)) {
        return QObject::eventFilter(watched, event);
    }
    if (isPress(event)) {
        ++m_droppedPresses;
    }
    return true;
}
