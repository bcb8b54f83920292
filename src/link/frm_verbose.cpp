#include "link/frm_verbose.h"

#include "app/frm_vorn6_main.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

frmVerbose::frmVerbose(frmVorn6Main &main) : QWidget(nullptr, Qt::Window), m_main(main)
{
    setObjectName(QStringLiteral("frmVerbose"));
    setWindowTitle(QStringLiteral("Vorn 6 Advanced Config"));
    resize(480, 360);

    txtDirectCommand = new QLineEdit(this);
    txtDirectCommand->setObjectName(QStringLiteral("txtDirectCommand"));
    txtDirectCommand->setGeometry(12, 12, 360, 26);

    cmdDirectCommand = new QPushButton(QStringLiteral("send"), this);
    cmdDirectCommand->setObjectName(QStringLiteral("cmdDirectCommand"));
    cmdDirectCommand->setGeometry(384, 12, 84, 26);

    txtIBuffer = new QPlainTextEdit(this);
    txtIBuffer->setObjectName(QStringLiteral("txtIBuffer"));
    txtIBuffer->setGeometry(12, 48, 456, 300);
    txtIBuffer->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtIBuffer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtIBuffer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}
