#pragma once

#include "core/platform/dialogs.h"

#include <QDateTime>
#include <QFile>
#include <QString>

// Text from the line with its control characters written out, so that a log shows every
// byte: CR as \r, LF as \n, TAB as \t, a backslash as \\, other control characters and
// bytes above 126 as \xNN.
[[nodiscard]] QString VisibleLineText(const QString &text);

// One exchange in the traffic log: the line sent (its CR LF included) and what came back,
// each after the date and time to the millisecond at which it went or ended:
//   2026-12-18 19:20:01.123 > VER\r\n
//   2026-12-18 19:20:01.180 < VER\r\nMAIN 7.4\r\n.
// An answer that did not end in time is marked "(no answer)" or "(incomplete)".
[[nodiscard]] QString TrafficLogEntry(const QDateTime &sentAt, const QString &sent, const QDateTime &endedAt,
                                      const QString &answer, bool answerComplete);

// Bytes that arrived after an answer's end and were dropped before the next command went
// out, as a line of their own marked "<!", at the time they were dropped:
//   2026-12-18 19:20:01.200 <! 17 fake cpu\r\n.
[[nodiscard]] QString TrafficLogLateEntry(const QDateTime &droppedAt, const QString &bytes);

// The traffic log file: every entry appended and flushed at once, so that the log is
// whole up to the last exchange even when the program ends without warning. A new file is
// made readable by its owner alone (mode 0600); a path that is a symbolic link is refused,
// never followed. Once an entry would take the file past the size limit, the file becomes
// FILE.1 (replacing the one before) and a new FILE is begun.
class TrafficLog
{
public:
    static constexpr qint64 DefaultMaxSize = qint64{16} * 1024 * 1024;

    // Opens path for appending; returns why it cannot be written, or "" when logging.
    [[nodiscard]] QString start(const QString &path, qint64 maxSize = DefaultMaxSize);
    void stop();
    [[nodiscard]] bool isActive() const { return m_file.isOpen(); }
    [[nodiscard]] QString path() const { return m_path; }
    // Appends and flushes; on failure stops logging and returns why, else "".
    [[nodiscard]] QString write(const QString &entry);

private:
    [[nodiscard]] QString open(const QString &path);
    // FILE to FILE.1 and a new FILE; returns why not, or "".
    [[nodiscard]] QString rotate();

    QFile m_file;
    QString m_path;
    qint64 m_maxSize = DefaultMaxSize;
};

// A size given as bytes, or with the suffix K, M or G (KiB, MiB, GiB); -1 when the text is
// none or the size is below 1 KiB.
[[nodiscard]] qint64 ParseLogSize(const QString &text);

// "Traffic Log": the file cannot be written, why, and that nothing more is logged.
[[nodiscard]] MessageBoxRequest TrafficLogFailureBox(const QString &file, const QString &reason);
