#include "window/widgets/busy_progress.h"

#include "core/common/spoken_text.h"

namespace {
// As often as a count can be read.
constexpr qint64 DrawIntervalMs = 100;
} // namespace

BusyProgress::BusyProgress(QWidget *parent) : QProgressBar(parent)
{
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    setFont(small);
    begin(0);
}

void BusyProgress::begin(int total)
{
    m_started.start();
    m_drawn.invalidate();
    m_total = qMax(total, 0);
    m_done = 0;
    m_drawings = 0;
    // Never a busy bar (range 0 to 0): its animation would draw all the time.
    setRange(0, m_total > 0 ? m_total : 1);
    setValue(0);
    setFormat(m_total > 0 ? QStringLiteral("0 %") : QString());
}

void BusyProgress::advance(int done)
{
    m_done = done;
    // A length taken from earlier work was a guess: past it the length is not known, and
    // the bar says so at once.
    const bool pastLength = m_total > 0 && done > m_total;
    if (pastLength) {
        m_total = 0;
    }
    const bool last = m_total > 0 && done == m_total;
    if (m_drawn.isValid() && m_drawn.elapsed() < DrawIntervalMs && !last && !pastLength) {
        return;
    }
    draw();
}

void BusyProgress::draw()
{
    const ProgressFigures f = ProgressAt(m_done, m_total, m_started.elapsed());
    const QStringList shares = ProgressShareTexts(f);
    const QString share = shares.value(0);
    if (f.total > 0) {
        setRange(0, f.total);
        setValue(qMin(f.done, f.total));
        // The longest text that fits inside the bar's frame.
        const int room = contentsRect().width() - 6;
        QString shown = shares.value(shares.size() - 1);
        for (const QString &text : shares) {
            if (fontMetrics().horizontalAdvance(text) <= room) {
                shown = text;
                break;
            }
        }
        setFormat(shown);
    } else {
        setRange(0, 1);
        setValue(0);
        setFormat(QString::number(f.done));
    }
    const QString count =
        f.total > 0 ? QStringLiteral("%1 of %2").arg(f.done).arg(f.total) : QString::number(f.done);
    setToolTip(share.isEmpty() ? count : count + QLatin1String(": ") + share);
    setAccessibleDescription(SpokenText(toolTip()));
    m_drawn.start();
    ++m_drawings;
    update();
}
