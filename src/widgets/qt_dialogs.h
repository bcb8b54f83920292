#pragma once

#include "platform/dialogs.h"

class QWidget;

// Real modal boxes and file dialogs over the main window. Texts are shown as plain
// text: names and answers may come from files or the device.
class QtDialogs final : public Dialogs
{
public:
    void setParentWindow(QWidget *parent) { m_parent = parent; }
    MsgAnswer messageBox(const MessageBoxRequest &request) override;
    QString openFileName(const QString &title, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &filter) override;

private:
    QWidget *m_parent = nullptr;
};
