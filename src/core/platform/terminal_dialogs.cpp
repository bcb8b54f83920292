/*
 * Answers message boxes and file dialogs for a job that has no window, and makes text fit to print
 * on a terminal. A box is first reported through BoxLine and ReportOnTerminal, then JobAnswer
 * picks the reply from its buttons and from the titles collected by takeOn, which must therefore
 * be called before the question comes up.
 */
#include "core/platform/terminal_dialogs.h"

#include "core/platform/terminal.h"

QString TerminalText(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    bool lastWasBreak = false;
    for (const QChar c : text) {
        const bool lineBreak = c == u'\r' || c == u'\n';
        const char16_t u = c.unicode();
        const bool control = u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0);
        // A run of breaks gives one blank: "a\r\n\r\nb" becomes "a b". Other control characters
        // give one blank each.
        if (lineBreak && lastWasBreak) {
            continue;
        }
        plain += control ? QChar(u' ') : c;
        lastWasBreak = lineBreak;
    }
    return plain;
}

QByteArray RawAnswerForTerminal(const QString &answer)
{
    QByteArray shown;
    shown.reserve(answer.size());
    for (const QChar c : answer) {
        const char16_t u = c.unicode();
        const bool control = (u < 0x20 && u != u'\r' && u != u'\n' && u != u'\t') || (u >= 0x7F && u <= 0x9F);
        if (control) {
            // Padded to two digits: BEL is written \x07, ESC \x1B.
            shown += "\\x" + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        } else {
            // One Latin-1 byte per character; a character above 0xFF is shown as a question mark.
            shown += char(u <= 0xFF ? u : '?');
        }
    }
    return shown;
}

QString BoxLine(const MessageBoxRequest &request)
{
    return TerminalText(request.title) + QLatin1String(": ") + TerminalText(request.text);
}

MsgAnswer JobAnswer(const MessageBoxRequest &request, const QStringList &jobQuestions)
{
    const bool jobs = jobQuestions.contains(request.title);
    switch (request.buttons) {
    case MsgButtons::Ok:
        return MsgAnswer::Ok;
    case MsgButtons::OkCancel:
        return jobs ? MsgAnswer::Ok : MsgAnswer::Cancel;
    case MsgButtons::YesNo:
        return jobs ? MsgAnswer::Yes : MsgAnswer::No;
    case MsgButtons::SaveDiscardCancel:
        // A job's table is the device's or a file's, never work of an operator's.
        return MsgAnswer::Discard;
    }
    return MsgAnswer::Cancel;
}

MsgAnswer TerminalDialogs::messageBox(const MessageBoxRequest &request)
{
    ReportOnTerminal(BoxLine(request));
    return JobAnswer(request, m_jobQuestions);
}

QString TerminalDialogs::openFileName(const QString &, const QString &)
{
    return {};
}

QString TerminalDialogs::saveFileName(const QString &, const QString &)
{
    return {};
}
