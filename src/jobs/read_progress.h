#pragma once

#include <QElapsedTimer>
#include <QObject>

class TallySession;

// The whole-table reading's progress on stderr: the entry count with a bar, redrawn in
// place, when stderr is a terminal; one "entry n" line per entry when asked for on
// anything else (a log); nothing otherwise.
class ReadProgress final : public QObject
{
    Q_OBJECT

public:
    ReadProgress(TallySession &session, bool verbose);
    // Ends the bar's line, so that the next message starts on a line of its own.
    ~ReadProgress() override;

private:
    void show(int entry);

    bool m_terminal = false;
    bool m_lines = false;
    bool m_barShown = false;
    int m_lastEntry = 0;
    QElapsedTimer m_sinceDrawn;
};
