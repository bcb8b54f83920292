#pragma once

#include <QString>
#include <QStringList>

// The console's earlier command lines, oldest first: the last 100, never the same line
// twice in a row. Kept in a file when one is given (the user's data directory), so that
// every console window and every later run sees them; without a file, for this run only.
class CommandHistory
{
public:
    static constexpr qsizetype Limit = 100;

    explicit CommandHistory(const QString &filePath = {}) : m_filePath(filePath) {}

    // The lines as the file holds them now (another window may have added some).
    [[nodiscard]] QStringList entries();
    // Adds a line sent from a console. Empty lines and lines that hold a line break are
    // not kept; a file that cannot be written leaves the history of this run.
    void add(const QString &command);

    // The lines after adding command to lines, as add keeps them.
    [[nodiscard]] static QStringList Appended(QStringList lines, const QString &command);

private:
    QString m_filePath;
    QStringList m_entries;
};

// Walking the history with Up and Down from the text being typed: Up gives the next
// older line, Down the next newer one and, past the newest, the text being typed again,
// which ends the walk.
class HistoryWalk
{
public:
    void start(const QStringList &lines, const QString &draft);
    [[nodiscard]] bool isWalking() const { return m_position >= 0; }
    // An edit of the text ends the walk: the next Up starts from the newest line again.
    void reset() { m_position = -1; }
    [[nodiscard]] QString older();
    [[nodiscard]] QString newer();

private:
    QStringList m_lines;
    QString m_draft;
    qsizetype m_position = -1;
};
