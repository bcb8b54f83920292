#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class frmVorn6Main;

// The service console "Vorn 6 Advanced Config": a raw command line for the main CPU and
// the raw text of the latest exchange of the whole program. Destroyed when closed.
class frmVerbose final : public QWidget
{
    Q_OBJECT

public:
    explicit frmVerbose(frmVorn6Main &main);

    QLineEdit *txtDirectCommand = nullptr;
    QPushButton *cmdDirectCommand = nullptr;
    QPlainTextEdit *txtIBuffer = nullptr;

    void cmdDirectCommand_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmVorn6Main &m_main;
};
