#include "window/app/frm_vorn6_main.h"

#include "window/app/shape_lamp.h"
#include "window/app/window_outline.h"
#include "window/panels/multi_column_list.h"
#include "window/widgets/colours.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

double frmVorn6Main::twipsPerPixelX() const
{
    return 1440.0 / qMax(1, logicalDpiX());
}

double frmVorn6Main::twipsPerPixelY() const
{
    return 1440.0 / qMax(1, logicalDpiY());
}

QRegion frmVorn6Main::MakeWindowRegion(float ScaleX, float ScaleY, int16_t OffsetX, int16_t OffsetY) const
{
    const QList<QPoint> points =
        ScaledOutline(ScaleX, ScaleY, OffsetX, OffsetY, twipsPerPixelX(), twipsPerPixelY());
    return QRegion(QPolygon(points), Qt::OddEvenFill);
}

void frmVorn6Main::cmdClose_Click()
{
    if (!MayEndProgram()) {
        return;
    }
    // A table reading or a load that is running stops after its current command instead
    // of holding the program open to its end.
    m_session->stopReading(TableReadOutcome::Cause::ProgramEnding);
    m_programEnding = true;
    // No output stays lit on air after the program is gone.
    ShowUnendedTests(EndAllTests());
    emit endProgram();
}

void frmVorn6Main::cmdMin_Click()
{
    List1->setFocus();
    showMinimized();
}

void frmVorn6Main::lblError_Click()
{
    lblError->setText(QString());
}

bool frmVorn6Main::eventFilter(QObject *watched, QEvent *event)
{
    // The release of a Space held in the list would go to another control: it ends now.
    if (watched == List1 && event->type() == QEvent::FocusOut) {
        EndHeldTest(TestHold::SpaceKey);
    }
    if (watched == chkTest && event->type() == QEvent::FocusOut) {
        m_latchKeyTest = 0;
    }
    if (watched == lblError && event->type() == QEvent::MouseButtonRelease &&
        lblError->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        lblError_Click();
    }
    return QWidget::eventFilter(watched, event);
}

// A press on the background, not on a control, moves the window like a title bar.
void frmVorn6Main::mousePressEvent(QMouseEvent *event)
{
    if (childAt(event->position().toPoint()) != nullptr) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = false;
    if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
        return;
    }
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void frmVorn6Main::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void frmVorn6Main::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

namespace {

const QColor Navy{29, 43, 69};
const QColor NavyLight{44, 62, 96};
const QColor PanelTop{226, 231, 238};
const QColor PanelBottom{203, 211, 222};
const QColor CardFill{244, 246, 249};
const QColor CardEdge{176, 186, 200};

void card(QPainter &painter, const QRectF &area)
{
    painter.setPen(QPen(CardEdge, 1));
    painter.setBrush(CardFill);
    painter.drawRoundedRect(area, 6, 6);
}

// True when area lies inside panel and touches none of its rounded corners, with one
// pixel to spare for the antialiased edge.
bool insidePanelClearOfCorners(const QRectF &area, const QRectF &panel, qreal corner)
{
    const QRectF inner = panel.adjusted(1, 1, -1, -1);
    if (!inner.contains(area)) {
        return false;
    }
    const qreal reach = corner + 1;
    const QRectF corners[] = {
        {panel.left(), panel.top(), reach, reach},
        {panel.right() - reach, panel.top(), reach, reach},
        {panel.left(), panel.bottom() - reach, reach, reach},
        {panel.right() - reach, panel.bottom() - reach, reach, reach},
    };
    for (const QRectF &c : corners) {
        if (c.intersects(area)) {
            return false;
        }
    }
    return true;
}

} // namespace

// The panel the outline cuts out: a status bar, two cards for the outputs and the
// inputs, and a name plate; drawn in 96-dpi pixels and scaled with the outline.
void frmVorn6Main::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal scaleX = 15.0 / twipsPerPixelX();
    const qreal scaleY = 15.0 / twipsPerPixelY();
    const QRectF panel(43.5, 29.5, 519, 538);
    constexpr qreal Corner = 14;
    // A label or lamp redrawn inside the panel, clear of its corners (one for every table
    // entry), lies wholly under the opaque panel: it needs neither the outline, which the
    // panel covers there, nor the rounded clip, whose mask covers the whole panel.
    const QRectF dirty = QTransform::fromScale(scaleX, scaleY).inverted().mapRect(QRectF(event->rect()));
    const bool withinPanel = insidePanelClearOfCorners(dirty, panel, Corner);
    if (!withinPanel) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Navy);
        painter.drawPolygon(QPolygon(ScaledOutline(1.0F, 1.0F, 0, 0, twipsPerPixelX(), twipsPerPixelY())));
    }
    painter.scale(scaleX, scaleY);
    if (!withinPanel) {
        QPainterPath outline;
        outline.addRoundedRect(panel, Corner, Corner);
        painter.setClipPath(outline);
    }

    QLinearGradient body(0, 70, 0, 534);
    body.setColorAt(0, PanelTop);
    body.setColorAt(1, PanelBottom);
    painter.fillRect(panel, body);

    QLinearGradient bar(0, 29, 0, 70);
    bar.setColorAt(0, NavyLight);
    bar.setColorAt(1, Navy);
    painter.fillRect(QRectF(43, 29, 521, 41), bar);
    QLinearGradient plate(0, 534, 0, 568);
    plate.setColorAt(0, Navy);
    plate.setColorAt(1, NavyLight);
    painter.fillRect(QRectF(43, 534, 521, 35), plate);
    painter.fillRect(QRectF(43, 69, 521, 2), QColor(214, 150, 40));

    // The display behind the status text.
    painter.setPen(QPen(QColor(8, 14, 26), 1));
    painter.setBrush(QColor(12, 20, 36));
    painter.drawRoundedRect(QRectF(154.5, 37.5, 234, 25), 4, 4);

    for (const QRectF &area : {QRectF(48.5, 73.5, 260, 457), QRectF(312.5, 73.5, 246, 457)}) {
        if (dirty.intersects(area.adjusted(-1, -1, 1, 1))) {
            card(painter, area);
        }
    }
    painter.setPen(QPen(CardEdge, 1));
    painter.drawLine(QPointF(54, 469.5), QPointF(302, 469.5));
    painter.drawLine(QPointF(318, 469.5), QPointF(552, 469.5));

    // The name plate's texts and chip lie on the plate: laying them out again for every
    // caption redrawn elsewhere would cost more than the caption.
    if (!dirty.intersects(QRectF(43, 534, 521, 35))) {
        return;
    }
    QFont brand = font();
    brand.setBold(true);
    brand.setPointSizeF(brand.pointSizeF() * 1.35);
    brand.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    painter.setFont(brand);
    painter.setPen(Qt::white);
    const QRectF plateText(58, 536, 480, 30);
    painter.drawText(plateText, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VORN SIX"));
    QFont subtitle = font();
    subtitle.setPointSizeF(subtitle.pointSizeF() * 0.85);
    painter.setFont(subtitle);
    painter.setPen(QColor(176, 192, 220));
    painter.drawText(plateText.adjusted(112, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Tally Routing Configurator"));

    // The system chip under lblMainVersionInfo.
    painter.setPen(QPen(QColor(120, 140, 175), 1));
    painter.setBrush(NavyLight);
    painter.drawRoundedRect(QRectF(430.5, 541.5, 118, 20), 10, 10);
    painter.setPen(QColor(214, 150, 40));
    painter.setBrush(QColor(214, 150, 40));
    painter.drawEllipse(QPointF(442, 551.5), 5, 5);
    painter.setPen(Navy);
    QFont mark = subtitle;
    mark.setBold(true);
    painter.setFont(mark);
    painter.drawText(QRectF(437, 545, 10, 13), Qt::AlignCenter, QStringLiteral("i"));
    painter.setPen(QColor(220, 228, 240));
    painter.setFont(subtitle);
    painter.drawText(QRectF(452, 541, 94, 21), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("System info"));
}
