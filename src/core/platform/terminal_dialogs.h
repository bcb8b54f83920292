#pragma once

#include "core/platform/dialogs.h"

#include <QStringList>

// The text of a box, a device answer or a configured name made safe for a terminal: line
// breaks and other control characters become blanks, so nothing in them can move the
// cursor, start an escape sequence or make one message look like two.
[[nodiscard]] QString TerminalText(const QString &text);

// A device's whole answer for a terminal: CR, LF and TAB as they are, every other control
// character (C0, DEL, C1) written out as \xNN, so that an escape sequence in it cannot change
// the terminal (its title, its screen, its keys).
[[nodiscard]] QByteArray RawAnswerForTerminal(const QString &answer);

// The one line on stderr that stands for a box: its title, ": ", its text.
[[nodiscard]] QString BoxLine(const MessageBoxRequest &request);

// The answer a job without an operator gives: Yes or OK to a question whose title the job
// has taken on as its own (a backup replaces its file, a restore the system's table);
// every other question the answer that overwrites, clears and retries nothing (No,
// Cancel); a box with OK alone, OK; Save, Discard, Cancel before closing, Discard, so that
// a job never keeps itself running.
[[nodiscard]] MsgAnswer JobAnswer(const MessageBoxRequest &request, const QStringList &jobQuestions);

// The boxes of a job run without a window: each one becomes its line on stderr and gets
// the job's answer. A job names its files on the command line: a file dialog is answered
// as cancelled.
class TerminalDialogs final : public Dialogs
{
public:
    // Questions with this title are the job's own and are answered Yes or OK.
    void takeOn(const QString &title) { m_jobQuestions.append(title); }

    MsgAnswer messageBox(const MessageBoxRequest &request) override;
    QString openFileName(const QString &title, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &filter) override;

private:
    QStringList m_jobQuestions;
};
