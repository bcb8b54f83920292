/*
 * Deletes the interface that Qt keeps for the object, found by its unique id.
 */
#include "window/widgets/accessible_interface.h"

#include <QAccessible>

void RenewAccessibleInterface(QObject *object)
{
    if (QAccessibleInterface *known = QAccessible::queryAccessibleInterface(object)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
    }
}
