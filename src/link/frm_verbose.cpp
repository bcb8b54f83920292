/*
 * Builds a separate window for sending typed commands to the device through the main window's
 * SendCommand. The send button and the Return key share one slot, and the window has no link of
 * its own. It keeps a reference to the main window, which must outlive it, and on closing hands
 * focus back and unticks Check2 there.
 */
#include "link/frm_verbose.h"

#include "app/frm_vorn6_main.h"
#include "panels/multi_column_list.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

frmVerbose::frmVerbose(frmVorn6Main &main) : QWidget(nullptr, Qt::Window), m_main(main)
{
    setObjectName(QStringLiteral("frmVerbose"));
    setWindowTitle(QStringLiteral("Vorn 6 Advanced Config"));
    // Closing deletes the object, so it must be created with new and not used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(480, 360);

    txtDirectCommand = new QLineEdit(this);
    txtDirectCommand->setObjectName(QStringLiteral("txtDirectCommand"));
    txtDirectCommand->setGeometry(12, 12, 360, 26);
    txtDirectCommand->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    cmdDirectCommand = new QPushButton(QStringLiteral("send"), this);
    cmdDirectCommand->setObjectName(QStringLiteral("cmdDirectCommand"));
    cmdDirectCommand->setGeometry(384, 12, 84, 26);
    cmdDirectCommand->setAutoDefault(false);

    txtIBuffer = new QPlainTextEdit(this);
    txtIBuffer->setObjectName(QStringLiteral("txtIBuffer"));
    txtIBuffer->setGeometry(12, 48, 456, 300);
    txtIBuffer->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtIBuffer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtIBuffer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtIBuffer->setReadOnly(true);
    txtIBuffer->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    connect(cmdDirectCommand, &QPushButton::clicked, this, &frmVerbose::cmdDirectCommand_Click);
    connect(txtDirectCommand, &QLineEdit::returnPressed, this, &frmVerbose::cmdDirectCommand_Click);

    // Centres on the area free of panels and taskbars: with 1920x1040 at the origin, the window
    // lands at 720,340.
    QRect frame = rect();
    frame.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    move(frame.topLeft());
}

// The line goes out exactly as typed and stays in the box for repeating or editing.
void frmVerbose::cmdDirectCommand_Click()
{
    m_main.SendCommand(txtDirectCommand->text());
}

void frmVerbose::closeEvent(QCloseEvent *event)
{
    m_main.List1->setFocus();
    // setChecked emits toggled only if the box was still ticked.
    m_main.Check2->setChecked(false);
    event->accept();
}
