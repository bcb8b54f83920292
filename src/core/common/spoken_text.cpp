/*
 * Cuts the text at line breaks, tidies each piece by itself and joins those that are not empty.
 * Dropping empty pieces is also what makes CR LF count as one break.
 */
#include "core/common/spoken_text.h"

#include <QStringList>

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// One line with its control characters and runs of blanks made single blanks.
QString spokenLine(QStringView line)
{
    QString spoken;
    spoken.reserve(line.size());
    for (const QChar c : line) {
        const bool blank = c.isSpace() || c.category() == QChar::Other_Control;
        if (!blank) {
            // A blank is added only after a visible character, so leading blanks vanish and at
            // most one is left at the end to chop.
            spoken += c;
        } else if (!spoken.isEmpty() && !spoken.endsWith(u' ')) {
            spoken += u' ';
        }
    }
    if (spoken.endsWith(u' ')) {
        spoken.chop(1);
    }
    return spoken;
}

} // namespace

QString SpokenText(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        // The extra round at i == size ends the last line; the size test must come first, since
        // at() may not be called there.
        if (i == text.size() || isLineBreak(text.at(i))) {
            const QString line = spokenLine(QStringView(text).mid(start, i - start));
            if (!line.isEmpty()) {
                lines.append(line);
            }
            start = i + 1;
        }
    }
    return lines.join(QLatin1String(", "));
}
