/*
 * Lays a child widget over the focused control and draws two rounded outlines along its border.
 * Each change of focus reaches follow(), which takes the event filters off the old control, sets
 * them on the new one and calls place(). The filters call place() again when the control or a
 * widget round it moves, resizes, shows or hides.
 */
#include "window/widgets/focus_ring.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace {

// Two pixels of each colour, the dark one outside.
constexpr int Band = 2;
constexpr int Reach = 2 * Band;
const QColor Dark{16, 24, 40};
const QColor Light{255, 210, 60};

} // namespace

FocusRing::FocusRing(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("FocusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
}

void FocusRing::follow(QWidget *control)
{
    const bool ours = control != nullptr && control != parentWidget() && control->window() == parentWidget();
    // The old filters go while m_control still names the old control, as watch() starts from it.
    watch(false);
    m_control = ours ? control : nullptr;
    watch(true);
    place();
}

// The control and the widgets it lies in move, resize, show and hide the ring with them.
void FocusRing::watch(bool on)
{
    for (QWidget *w = m_control; w != nullptr && w != parentWidget(); w = w->parentWidget()) {
        if (on) {
            w->installEventFilter(this);
        } else {
            w->removeEventFilter(this);
        }
    }
}

void FocusRing::place()
{
    if (m_control == nullptr || !m_control->isVisible()) {
        hide();
        return;
    }
    const QRect area(m_control->mapTo(parentWidget(), QPoint(0, 0)), m_control->size());
    setGeometry(area.adjusted(-Reach, -Reach, Reach, Reach));
    // The hole is the control's own area: for one of 100 by 20 the ring is 108 by 28, with 4
    // pixels on each side.
    setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(Reach, Reach, -Reach, -Reach))));
    raise();
    show();
    update();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        place();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen, so that its two pixels do not run over the edge.
    const QRectF outer = QRectF(rect()).adjusted(Band / 2.0, Band / 2.0, -Band / 2.0, -Band / 2.0);
    painter.setPen(QPen(Dark, Band));
    painter.drawRoundedRect(outer, 3, 3);
    painter.setPen(QPen(Light, Band));
    painter.drawRoundedRect(outer.adjusted(Band, Band, -Band, -Band), 2, 2);
}
