#include "window/app/frm_vorn6_main.h"

#include "window/widgets/busy_progress.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int CaptionIntervalMs = 100;
} // namespace

// The bar beside "Downloading n" and "Mapping n", between the caption's widest text and
// "Cancel".
void frmVorn6Main::wireWorkProgress()
{
    prgWork = new BusyProgress(this);
    prgWork->setObjectName(QStringLiteral("prgWork"));
    prgWork->setAccessibleName(QStringLiteral("Progress"));
    const QFontMetrics caption(lblDownloading->font());
    const int captionWidth = qMax(caption.horizontalAdvance(QStringLiteral("Downloading  999")),
                                  caption.horizontalAdvance(QStringLiteral("Mapping  999")));
    const int left = lblDownloading->x() + captionWidth + 6;
    const int right = cmdCancelDownload->x() - 6;
    prgWork->setGeometry(left, lblDownloading->y() + 1, qMax(right - left, 24), lblDownloading->height() - 2);
    prgWork->hide();
}

void frmVorn6Main::BeginWorkProgress(int Total)
{
    prgWork->begin(Total);
    prgWork->show();
}

// The count is drawn ten times a second at most, which is as fast as it can be read: each
// drawing repaints the window's background and the bar under the label, and drawing every
// entry or record would take longer than the exchanges themselves (offline, much longer
// than the whole load). Its text is set every time, so it is right whenever it is drawn.
void frmVorn6Main::ShowWorkCount(const QString &Caption, int Done)
{
    const bool draw = !m_countDrawn.isValid() || m_countDrawn.elapsed() >= CaptionIntervalMs;
    lblDownloading->setUpdatesEnabled(draw);
    lblDownloading->setText(Caption);
    prgWork->advance(Done);
    if (draw) {
        m_countDrawn.start();
    }
}
