/*
 * Keeps the console's command lines and steps through them. When a path is set, entries() rereads
 * the file and add() builds on that fresh list, so lines another window saved earlier are kept.
 * Both pass lines through Appended, which holds the rules for what is stored. HistoryWalk works on
 * the lines handed to start(), so later additions do not shift a walk.
 */
#include "core/link/command_history.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QStringList CommandHistory::Appended(QStringList lines, const QString &command)
{
    if (command.isEmpty() || command.contains(u'\r') || command.contains(u'\n')) {
        return lines;
    }
    if (lines.isEmpty() || lines.constLast() != command) {
        lines.append(command);
    }
    if (lines.size() > Limit) {
        lines.remove(0, lines.size() - Limit);
    }
    return lines;
}

QStringList CommandHistory::entries()
{
    if (m_filePath.isEmpty()) {
        return m_entries;
    }
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return m_entries;
    }
    QStringList lines;
    // The LF after the last line leaves an empty last piece, which Appended drops; a longer file
    // is cut to the limit here too.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        lines = Appended(lines, line);
    }
    m_entries = lines;
    return m_entries;
}

void CommandHistory::add(const QString &command)
{
    m_entries = Appended(entries(), command);
    if (m_filePath.isEmpty()) {
        return;
    }
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // QSaveFile replaces the old file only at commit, so a failed write leaves the earlier history
    // whole.
    QSaveFile file(m_filePath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        for (const QString &line : std::as_const(m_entries)) {
            file.write(line.toUtf8() + '\n');
        }
        file.commit();
    }
}

void HistoryWalk::start(const QStringList &lines, const QString &draft)
{
    m_lines = lines;
    m_draft = draft;
    // One past the last line stands for the draft: with 3 lines the position is 3, and the first
    // older() returns index 2.
    m_position = lines.size();
}

QString HistoryWalk::older()
{
    if (m_position > 0) {
        --m_position;
    }
    // With no lines at all, position 0 equals the size and the draft comes back.
    return m_position < m_lines.size() ? m_lines.at(m_position) : m_draft;
}

QString HistoryWalk::newer()
{
    if (m_position < m_lines.size()) {
        ++m_position;
    }
    if (m_position < m_lines.size()) {
        return m_lines.at(m_position);
    }
    // Back at the text being typed: the next Up starts again from the newest line.
    m_position = -1;
    return m_draft;
}
