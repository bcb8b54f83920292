#include "window/app/frm_vorn6_main.h"

#include <QPushButton>

// The file buttons, Clear All, Refresh, the comparison with a file and the sheet of the table.
void frmVorn6Main::wireFiles()
{
    connect(cmdSaveMatrix, &QPushButton::clicked, this, &frmVorn6Main::cmdSaveMatrix_Click);
    connect(cmdLoadMatrix, &QPushButton::clicked, this, &frmVorn6Main::cmdLoadMatrix_Click);
    connect(cmdPartLoadMatrix, &QPushButton::clicked, this, &frmVorn6Main::cmdPartLoadMatrix_Click);
    connect(cmdInit, &QPushButton::clicked, this, &frmVorn6Main::cmdInit_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmVorn6Main::cmdRefresh_Click);
    wireLoad();
    wireCompare();
    wireRouteSheet();
}
