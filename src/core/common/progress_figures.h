#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// How far a long piece of work has come (the whole-table reading, a load): done of total,
// total 0 while not known; with a known total the share done and the time left, the rate so
// far kept for the rest. Percent and seconds left are -1 where they are not known.
struct ProgressFigures
{
    int done = 0;
    int total = 0;
    int percent = -1;
    int secondsLeft = -1;
};

[[nodiscard]] ProgressFigures ProgressAt(int done, int total, qint64 elapsedMs);

// The share done and the time left as text, longest first, for a bar to show the first
// that fits: "35 %, 0:04 left", "35 % 0:04", "0:04 left", "35 %"; only "35 %" until the
// time left is known; none without a total.
[[nodiscard]] QStringList ProgressShareTexts(const ProgressFigures &figures);
