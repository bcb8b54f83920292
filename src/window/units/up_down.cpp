/*
 * Keeps a position between 1 and a maximum and lets the arrows, the Up and Down keys or a caller
 * step it. Each step goes through moveTo(), which refuses a position out of range, then updates
 * the arrows and emits changed(). setMaximum() may lower the position as well, but without the
 * signal, so a caller that shows the position reads it again afterwards.
 */
#include "window/units/up_down.h"

#include "window/widgets/accessible_interface.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QToolButton>

namespace {

// A screen reader takes the two arrows with their position for a spin box.
QAccessibleInterface *upDownFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String("UpDown")) {
        return nullptr;
    }
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::SpinBox);
}

} // namespace

UpDown::UpDown(QWidget *parent) : QWidget(parent)
{
    // The factory is installed once, with the first spinner, however many are made.
    static const bool accessible = [] {
        QAccessible::installFactory(upDownFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::StrongFocus);
    m_up = new QToolButton(this);
    m_up->setObjectName(QStringLiteral("up"));
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setObjectName(QStringLiteral("down"));
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton *arrow : {m_up, m_down}) {
        arrow->setAutoRepeat(true);
        // The arrows leave the focus with the spinner, which takes the keys itself.
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    m_up->setAccessibleName(QStringLiteral("Up"));
    m_down->setAccessibleName(QStringLiteral("Down"));
    RenewAccessibleInterface(this);
    connect(m_up, &QToolButton::clicked, this, &UpDown::stepUp);
    connect(m_down, &QToolButton::clicked, this, &UpDown::stepDown);
    updateButtons();
}

void UpDown::setMaximum(int maximum)
{
    m_maximum = maximum;
    // With the position at 8, a maximum of 5 brings it to 5; a maximum of 0 leaves it at 8, with
    // both arrows off.
    if (m_position > m_maximum && m_maximum >= 1) {
        m_position = m_maximum;
    }
    updateButtons();
}

void UpDown::stepUp()
{
    moveTo(m_position + 1);
}

void UpDown::stepDown()
{
    moveTo(m_position - 1);
}

void UpDown::moveTo(int position)
{
    if (position < 1 || position > m_maximum || position == m_position) {
        return;
    }
    m_position = position;
    updateButtons();
    emit changed(m_position);
}

void UpDown::updateButtons()
{
    m_up->setEnabled(m_position < m_maximum);
    m_down->setEnabled(m_position > 1 && m_maximum >= 1);
}

void UpDown::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up) {
        stepUp();
    } else if (event->key() == Qt::Key_Down) {
        stepDown();
    } else {
        QWidget::keyPressEvent(event);
    }
}

void UpDown::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    // The lower arrow takes the odd pixel: a height of 25 gives 12 and 13.
    m_down->setGeometry(0, half, width(), height() - half);
}
