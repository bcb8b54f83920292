/*
 * Plays the operator's part for modal boxes: each override first records the request, then takes
 * the oldest entry of its queue. An empty queue marks the running test as failed but still returns
 * a value, because QTest::qFail does not leave the function and the calling code goes on. Message
 * answers, file paths and printers wait in separate queues, so order matters only within each
 * kind.
 */
#include "support/scripted_dialogs.h"

#include <QTest>

MsgAnswer ScriptedDialogs::messageBox(const MessageBoxRequest &request)
{
    m_shown.append(request);
    // Runs before the queue is looked at, so the callback can still queue the answer for this very
    // box.
    if (whileShown) {
        whileShown(request);
    }
    if (m_answers.isEmpty()) {
        const QByteArray what =
            "unexpected message box \"" + request.title.toUtf8() + "\": " + request.text.toUtf8();
        QTest::qFail(what.constData(), __FILE__, __LINE__);
        return request.defaultButton;
    }
    return m_answers.dequeue();
}

QString ScriptedDialogs::openFileName(const QString &title, const QString &filter)
{
    return nextPath(title, filter);
}

QString ScriptedDialogs::saveFileName(const QString &title, const QString &filter)
{
    return nextPath(title, filter);
}

QPagedPaintDevice *ScriptedDialogs::choosePrinter(const QString &title)
{
    m_printDialogs.append(title);
    if (m_printers.isEmpty()) {
        const QByteArray what = "unexpected print dialog \"" + title.toUtf8() + "\"";
        QTest::qFail(what.constData(), __FILE__, __LINE__);
        return nullptr;
    }
    return m_printers.dequeue();
}

// Open and save dialogs draw on the same queue, so a queued path goes to whichever of the two
// comes first.
QString ScriptedDialogs::nextPath(const QString &title, const QString &filter)
{
    m_fileDialogs.append({title, filter});
    if (m_paths.isEmpty()) {
        const QByteArray what = "unexpected file dialog \"" + title.toUtf8() + "\"";
        QTest::qFail(what.constData(), __FILE__, __LINE__);
        return {};
    }
    return m_paths.dequeue();
}

// Lists message answers, then files, then printers, whatever order they were queued in across
// kinds. Printers are bare pointers with nothing to print, so they are only counted: one Yes and
// two printers give "answer Yes", "2 printers".
QStringList ScriptedDialogs::unusedAnswers() const
{
    QStringList unused;
    for (const MsgAnswer answer : m_answers) {
        switch (answer) {
        case MsgAnswer::Ok:
            unused.append(QStringLiteral("answer Ok"));
            break;
        case MsgAnswer::Cancel:
            unused.append(QStringLiteral("answer Cancel"));
            break;
        case MsgAnswer::Yes:
            unused.append(QStringLiteral("answer Yes"));
            break;
        case MsgAnswer::No:
            unused.append(QStringLiteral("answer No"));
            break;
        case MsgAnswer::Save:
            unused.append(QStringLiteral("answer Save"));
            break;
        case MsgAnswer::Discard:
            unused.append(QStringLiteral("answer Discard"));
            break;
        }
    }
    for (const QString &path : m_paths) {
        unused.append(QStringLiteral("file \"") + path + u'"');
    }
    if (!m_printers.isEmpty()) {
        unused.append(QStringLiteral("%1 printers").arg(m_printers.size()));
    }
    return unused;
}

// Forgets only what was shown; answers still queued stay in force for later boxes.
void ScriptedDialogs::clearRecord()
{
    m_shown.clear();
    m_fileDialogs.clear();
    m_printDialogs.clear();
}
