#include "app/frm_vorn6_main.h"

#include "widgets/busy_progress.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

// The bar beside "Downloading n" and "Mapping n": the whole-table reading's progress, its
// length the entries of the last reading that went to the table's end; a load's, its
// length the records sent. It stands between the caption's widest text and "Cancel".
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

    connect(this, &frmVorn6Main::tableEntryRead, this, [this](int n) {
        if (n == 1) {
            prgWork->setTotal(m_wholeReadEntries);
        }
        prgWork->advance(n);
    });
    connect(this, &frmVorn6Main::loadRecordSent, this, [this](int k, int total) {
        prgWork->setTotal(total);
        // A load lets no event run: the caption and the bar are drawn here, in one go.
        if (prgWork->advance(k)) {
            repaint(lblDownloading->geometry().united(prgWork->geometry()));
        }
    });
}

void frmVorn6Main::ShowWorkProgress(bool Busy)
{
    if (Busy) {
        prgWork->begin();
    }
    prgWork->setVisible(Busy);
}
