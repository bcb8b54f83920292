/*
 * Finds numbered entries that the reader could not take as written and builds the warning about
 * them. EntriesWarning hands the outputs and then the inputs to EntryWarnings, which splits each
 * value with SplitConfigEntry, asks fieldProblem about its text and then looks for an address
 * already taken. Addresses are compared within one call, so an output and an input may share one.
 */
#include "core/files/config_entry_checks.h"

#include "core/common/number_text.h"
#include "core/files/config_values.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int HighestAddress = 999;
// Entries named in the box, and the characters shown of each value.
constexpr int NamedEntries = 20;
constexpr int ShownValueLength = 40;

QString shownValue(const QString &value)
{
    return u'"' + (value.size() > ShownValueLength ? value.left(ShownValueLength) + QChar(0x2026) : value) +
           u'"';
}

// The number text, blanks ignored as the reader ignores them, is a whole number 1..999 in
// decimal, or in the reader's &H (hexadecimal) or &O (octal) notation, and nothing else.
bool isAddressNumber(QStringView text)
{
    // Plain digits, as nearly every entry has them, need neither a copy nor a pattern.
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // Three digits cannot exceed 999, so here only zero is turned down.
    if (!text.isEmpty() && text.size() <= 3 && std::all_of(text.cbegin(), text.cend(), digit)) {
        const int value = text.toInt();
        return value >= 1 && value <= HighestAddress;
    }
    QString number;
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n') {
            number += c;
        }
    }
    static const QRegularExpression Whole(QStringLiteral("^(?:[0-9]+|&[Hh][0-9A-Fa-f]+|&[Oo][0-7]+)$"));
    const bool digits = !number.isEmpty() && std::all_of(number.cbegin(), number.cend(), digit);
    // The whole text must match before it is converted: LeadingNumber stops at the first foreign
    // character and would read "12x" as 12.
    if (!digits && !Whole.match(number).hasMatch()) {
        return false;
    }
    // Compared as a double, so a long run of digits fails the range test instead of overflowing.
    // &H3E7 is 999 and passes; &H3E8 is 1000 and does not.
    const double value = LeadingNumber(number);
    return value >= 1 && value <= HighestAddress;
}

// The channel's text ends at a further comma, as the reader's number does.
QStringView channelText(QStringView afterComma2)
{
    // For "Cam,1,2,3" the text after the second comma is "2,3", and the channel is "2".
    const qsizetype comma = afterComma2.indexOf(u',');
    return comma < 0 ? afterComma2 : afterComma2.left(comma);
}

QString address(const ConfigEntry &entry)
{
    return QStringLiteral("%1:%2").arg(entry.unit).arg(entry.channel);
}

// Why entry "value" was guessed at, or "" when it reads as written.
QString fieldProblem(const QString &value, const ConfigEntry &entry)
{
    const qsizetype comma1 = value.indexOf(u',');
    const QString name = value.left(comma1);
    // In "Cam, left",1,2 with its quotes, the name is cut to "Cam and the closing quote lies past
    // the first comma. This is tested first, because the unit text would then be left" and the
    // entry would be reported as having a bad unit.
    if (name.trimmed().startsWith(u'"') && !name.trimmed().mid(1).contains(u'"') &&
        value.indexOf(u'"', comma1 + 1) > comma1) {
        return QStringLiteral("the name opens a quote and holds a comma, and a name cannot hold a "
                              "comma: read as the name %1 at %2")
            .arg(shownValue(entry.name), address(entry));
    }
    // Must come before the cuts below, which count on both commas being there.
    if (!entry.wellFormed) {
        return QStringLiteral("fewer than three fields (name,unit,channel): read as a row without a name "
                              "at 0:0");
    }
    const qsizetype comma2 = value.indexOf(u',', comma1 + 1);
    // In "Cam,1,2" the commas are at 3 and 5, so the unit is the one character from 4.
    const bool unitGood = isAddressNumber(QStringView(value).mid(comma1 + 1, comma2 - comma1 - 1));
    const bool channelGood = isAddressNumber(channelText(QStringView(value).mid(comma2 + 1)));
    if (!unitGood || !channelGood) {
        const QString what = !unitGood && !channelGood ? QStringLiteral("the unit and the channel are")
                             : !unitGood               ? QStringLiteral("the unit is")
                                                       : QStringLiteral("the channel is");
        return QStringLiteral("%1 not a whole number from 1 to %2: read as %3")
            .arg(what)
            .arg(HighestAddress)
            .arg(address(entry));
    }
    return {};
}

} // namespace

QStringList EntryWarnings(const QString &word, const QStringList &values)
{
    QStringList warnings;
    // Maps an address to the number of the first entry that has it. Later entries do not replace
    // it, so a third duplicate also names the first.
    QHash<QPair<int16_t, int16_t>, int> firstAt;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const int k = int(i + 1);
        const QString &value = values.at(i);
        const ConfigEntry entry = SplitConfigEntry(value);
        QString problem = fieldProblem(value, entry);
        // Entries with a problem are neither looked up nor stored, so several rows read as 0:0 are
        // not reported as duplicates of each other.
        if (problem.isEmpty()) {
            const QPair<int16_t, int16_t> key{entry.unit, entry.channel};
            const auto earlier = firstAt.constFind(key);
            if (earlier == firstAt.cend()) {
                firstAt.insert(key, k);
            } else {
                problem = QStringLiteral("the same unit and channel (%1) as %2 %3, the one used for them")
                              .arg(address(entry), word)
                              .arg(earlier.value());
            }
        }
        if (!problem.isEmpty()) {
            warnings.append(QStringLiteral("%1 %2 %3: %4").arg(word).arg(k).arg(shownValue(value), problem));
        }
    }
    return warnings;
}

QString EntriesWarning(const QStringList &outputValues, const QStringList &inputValues)
{
    QStringList entries;
    // A missing output list is itself worth a warning and takes one of the places in the list; an
    // empty input list passes silently.
    if (outputValues.isEmpty()) {
        entries.append(QStringLiteral("no Output 1: the file lists no tally outputs"));
    }
    entries += EntryWarnings(QStringLiteral("Output"), outputValues);
    entries += EntryWarnings(QStringLiteral("Input"), inputValues);
    if (entries.isEmpty()) {
        return {};
    }
    QStringList lines{QStringLiteral("Entries of the Vorn6.ini file that could not be read as written:")};
    for (const QString &entry : entries.mid(0, NamedEntries)) {
        lines.append(QLatin1String("- ") + entry);
    }
    // Keeps the box to a bounded height: 25 entries give 20 lines and "and 5 more".
    if (entries.size() > NamedEntries) {
        lines.append(QStringLiteral("- and %1 more").arg(entries.size() - NamedEntries));
    }
    return lines.join(QLatin1String("\r\n"));
}
