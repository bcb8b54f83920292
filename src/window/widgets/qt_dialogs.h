#pragma once

#include "core/platform/dialogs.h"

#include <memory>

class QPrinter;
class QWidget;

// Real modal boxes and file dialogs over the main window. Texts are shown as plain
// text: names and answers may come from files or the device. The file dialogs open in
// the folder of the last file chosen in any of them, else the user's documents folder.
class QtDialogs final : public Dialogs
{
public:
    QtDialogs();
    ~QtDialogs() override;
    QtDialogs(const QtDialogs &) = delete;
    QtDialogs &operator=(const QtDialogs &) = delete;

    void setParentWindow(QWidget *parent) { m_parent = parent; }
    MsgAnswer messageBox(const MessageBoxRequest &request) override;
    QString openFileName(const QString &title, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &filter) override;
    QPagedPaintDevice *choosePrinter(const QString &title) override;

private:
    QString startFolder() const;
    QString remember(const QString &path);

    QWidget *m_parent = nullptr;
    QString m_lastFolder;
    std::unique_ptr<QPrinter> m_printer;
};
