#pragma once

#include <QString>
#include <QStringList>

// The words of a text as the find bar compares them: runs of letters and runs of digits,
// so that "Cam3" is the two words "Cam" and "3"; everything else separates words.
[[nodiscard]] QStringList SearchWords(const QString &text);

// True when every word of the query is found in the output's number and name: a word of
// letters as the start of one of their words, in any case ("cam" finds "Camera"), a
// number as one of their numbers ("3" finds "Cam 3" and "Cam3", not "Cam 13"). A query
// without words matches nothing.
[[nodiscard]] bool OutputMatchesQuery(const QString &query, int number, const QString &name);
