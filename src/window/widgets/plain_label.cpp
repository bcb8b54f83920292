/*
 * Makes a label that belongs to its parent and shows text with HTML tags literally.
 */
#include "window/widgets/plain_label.h"

#include <QLabel>

QLabel *PlainLabel(QWidget *parent, const QString &name, const QString &caption, QRect geometry)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    return label;
}
