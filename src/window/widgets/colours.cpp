/*
 * Sets and reads colours through a widget's palette, copied and put back so that its other roles
 * stay as they were.
 */
#include "window/widgets/colours.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

void SetBackColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
}

void ResetBackColour(QWidget *widget)
{
    SetBackColour(widget, ButtonFace());
}

QColor BackColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::Button);
}

QColor ButtonFace()
{
    return QApplication::palette().color(QPalette::Button);
}

void SetTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    // Both roles are set, for widgets that draw their text with one or the other; TextColour()
    // reads WindowText alone.
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

QColor TextColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::WindowText);
}
