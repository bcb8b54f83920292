/*
 * Splits texts into words of letters or digits and tests an output against a find query.
 * OutputMatchesQuery puts query and output through the same SearchWords, then wants each query
 * word matched by some output word, in no fixed order.
 */
#include "window/panels/output_query.h"

namespace {

enum class CharKind
{
    Other,
    Letter,
    Digit
};

CharKind kindOf(QChar c)
{
    if (c.isDigit()) {
        return CharKind::Digit;
    }
    return c.isLetter() ? CharKind::Letter : CharKind::Other;
}

// Numbers compare by value, so that "03" finds "3"; digits past what a number holds
// compare as text.
bool sameNumber(const QString &a, const QString &b)
{
    bool aOk = false;
    bool bOk = false;
    const qulonglong x = a.toULongLong(&aOk);
    const qulonglong y = b.toULongLong(&bOk);
    return aOk && bOk ? x == y : a == b;
}

} // namespace

QStringList SearchWords(const QString &text)
{
    QStringList words;
    QString word;
    CharKind kind = CharKind::Other;
    for (const QChar c : text) {
        const CharKind k = kindOf(c);
        // A change of kind ends the word: "Cam03-L" gives "Cam", "03" and "L".
        if (k != kind && !word.isEmpty()) {
            words.append(word);
            word.clear();
        }
        kind = k;
        if (k != CharKind::Other) {
            word.append(c);
        }
    }
    if (!word.isEmpty()) {
        words.append(word);
    }
    return words;
}

bool OutputMatchesQuery(const QString &query, int number, const QString &name)
{
    const QStringList wanted = SearchWords(query);
    if (wanted.isEmpty()) {
        return false;
    }
    // The space keeps the number a word of its own: output 3 named "2nd" gives "3", "2" and "nd",
    // where without it the first word would be "32".
    const QStringList words = SearchWords(QString::number(number) + u' ' + name);
    for (const QString &w : wanted) {
        // SearchWords adds no empty word, so front() has a character to read.
        const bool isNumber = w.front().isDigit();
        bool found = false;
        for (const QString &word : words) {
            if (isNumber ? word.front().isDigit() && sameNumber(word, w)
                         : word.startsWith(w, Qt::CaseInsensitive)) {
                found = true;
                break;
            }
        }
        if (!found) {
            return false;
        }
    }
    return true;
}
