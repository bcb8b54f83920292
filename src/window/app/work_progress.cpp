#include "window/app/frm_vorn6_main.h"

#include "window/widgets/busy_progress.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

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
