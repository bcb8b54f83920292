/*
 * Lets Timer3 take the colour off cmdMapIt again, and the cancel button clear the flag
 * DownloadActive.
 */
#include "app/frm_vorn6_main.h"

#include "widgets/colours.h"

#include <QPushButton>
#include <QTimer>

void frmVorn6Main::connectRouting()
{
    connect(Timer3, &QTimer::timeout, this, [this] { ResetBackColour(cmdMapIt); });
    connect(cmdCancelDownload, &QPushButton::clicked, this, &frmVorn6Main::cmdCancelDownload_Click);
}

void frmVorn6Main::cmdCancelDownload_Click()
{
    DownloadActive = false;
}
