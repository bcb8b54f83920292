#pragma once

#include "core/platform/dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

// Answers the program's modal boxes in place of the operator, from queues filled by the
// test, and records every box it was shown. A box or file dialog that no answer was
// queued for fails the test and is answered with its default button (or "").
class ScriptedDialogs final : public Dialogs
{
public:
    struct FileRequest
    {
        QString title;
        QString filter;
    };

    void answer(MsgAnswer answer) { m_answers.enqueue(answer); }
    // Runs while each box is up, before it is answered: what the window shows under it.
    std::function<void(const MessageBoxRequest &)> whileShown;
    void chooseFile(const QString &path) { m_paths.enqueue(path); }
    // The printer the next print dialog chooses, kept by the test.
    void choosePrinter(QPagedPaintDevice *printer) { m_printers.enqueue(printer); }

    MsgAnswer messageBox(const MessageBoxRequest &request) override;
    QString openFileName(const QString &title, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &filter) override;
    QPagedPaintDevice *choosePrinter(const QString &title) override;

    [[nodiscard]] const QList<MessageBoxRequest> &shown() const { return m_shown; }
    [[nodiscard]] const QList<FileRequest> &fileDialogs() const { return m_fileDialogs; }
    [[nodiscard]] const QStringList &printDialogs() const { return m_printDialogs; }
    [[nodiscard]] bool allAnswersUsed() const
    {
        return m_answers.isEmpty() && m_paths.isEmpty() && m_printers.isEmpty();
    }
    // The answers still queued, in order: "answer Yes", "file \"/tmp/a.vn6\"".
    [[nodiscard]] QStringList unusedAnswers() const;
    void clearRecord();

private:
    QString nextPath(const QString &title, const QString &filter);

    QQueue<MsgAnswer> m_answers;
    QQueue<QString> m_paths;
    QList<MessageBoxRequest> m_shown;
    QList<FileRequest> m_fileDialogs;
    QQueue<QPagedPaintDevice *> m_printers;
    QStringList m_printDialogs;
};
