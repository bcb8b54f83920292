/*
 * Paints a small rounded shape in one colour and derives what a screen reader says from that same
 * colour, so a change of colour, name or speaking place each refreshes the spoken text.
 */
#include "window/app/shape_lamp.h"

#include "window/widgets/colours.h"

#include <QPainter>

ShapeLamp::ShapeLamp(QWidget *parent) : QWidget(parent), m_fill(Qt::darkGreen) {}

void ShapeLamp::setFillColour(const QColor &colour)
{
    if (colour != m_fill) {
        m_fill = colour;
        update();
        speakState();
    }
}

void ShapeLamp::setSpokenName(const QString &name, SpokenState where)
{
    m_spokenName = name;
    m_spokenState = where;
    speakState();
}

void ShapeLamp::speakState()
{
    // A colour set before the name stays unspoken; setSpokenName() catches up with it.
    if (m_spokenName.isEmpty()) {
        return;
    }
    const QString state = m_fill == Colours::Red ? QStringLiteral("on") : QStringLiteral("off");
    if (m_spokenState == SpokenState::InName) {
        setAccessibleName(m_spokenName + u' ' + state);
    } else {
        setAccessibleName(m_spokenName);
        setAccessibleDescription(state);
    }
}

void ShapeLamp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(30, 30, 30), 1));
    painter.setBrush(m_fill);
    // The half-pixel inset keeps the one-pixel outline inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
}
