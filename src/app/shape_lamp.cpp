/*
 * Draws the lamp as a filled rounded rectangle and repaints when its colour changes.
 */
#include "app/shape_lamp.h"

#include <QPainter>

ShapeLamp::ShapeLamp(QWidget *parent) : QWidget(parent), m_fill(Qt::darkGreen) {}

void ShapeLamp::setFillColour(const QColor &colour)
{
    if (colour != m_fill) {
        m_fill = colour;
        update();
    }
}

void ShapeLamp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(30, 30, 30), 1));
    painter.setBrush(m_fill);
    // Half a pixel inward keeps the antialiased 1-wide pen crisp and inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
}
