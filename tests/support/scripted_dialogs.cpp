#include "support/scripted_dialogs.h"

#include <QTest>

MsgAnswer ScriptedDialogs::messageBox(const MessageBoxRequest &request)
{
    m_shown.append(request);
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

void ScriptedDialogs::clearRecord()
{
    m_shown.clear();
    m_fileDialogs.clear();
}
