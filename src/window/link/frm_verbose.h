#pragma once

#include "core/link/command_history.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class frmVorn6Main;

// The service console "Vorn 6 Advanced Config": a raw command line for the main CPU and
// the raw text of the latest exchange of the whole program. Destroyed when closed.
// Up and Down in the command box walk the earlier command lines; "Log to File…" starts
// and stops the traffic log of the whole program.
class frmVerbose final : public QWidget
{
    Q_OBJECT

public:
    explicit frmVerbose(frmVorn6Main &main);

    QLineEdit *txtDirectCommand = nullptr;
    QPushButton *cmdDirectCommand = nullptr;
    QPlainTextEdit *txtIBuffer = nullptr;
    QPushButton *cmdLogToFile = nullptr;
    QLabel *lblLogFile = nullptr;

    void cmdDirectCommand_Click();
    void cmdLogToFile_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTrafficLog();

    frmVorn6Main &m_main;
    HistoryWalk m_walk;
};
