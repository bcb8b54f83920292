/*
 * Turns raw configuration values into typed ones: numbered entries, the port number and the list
 * of enabled units. For the units, SplitEnabledUnits sorts each entry into accepted, unusable or
 * repeated, and EnabledUnitsWarning words that split for the operator. Nothing here reads the file
 * or keeps state between calls.
 */
#include "core/files/config_values.h"

#include "core/common/number_text.h"

ConfigEntry SplitConfigEntry(const QString &value)
{
    const qsizetype comma1 = value.indexOf(u',');
    // Without a first comma the second is not sought, so a single test below covers both missing.
    const qsizetype comma2 = comma1 < 0 ? -1 : value.indexOf(u',', comma1 + 1);
    if (comma2 < 0) {
        return {};
    }
    ConfigEntry entry;
    entry.name = value.left(comma1);
    // For "Cam,3,12" the commas are at 3 and 5, so the unit is the one character from position 4,
    // and the channel text starts at 6.
    entry.unit = RoundToInt16(LeadingNumber(QStringView(value).mid(comma1 + 1, comma2 - comma1 - 1)));
    // A further comma ends the channel number like any other character that is no digit.
    entry.channel = RoundToInt16(LeadingNumber(QStringView(value).mid(comma2 + 1)));
    entry.wellFormed = true;
    return entry;
}

uint8_t CommPortNumber(const QString &value)
{
    const uint8_t port = RoundToByte(LeadingNumber(value));
    return port == 0 ? 1 : port;
}

namespace {

constexpr int HighestUnit = 50;
// Entries named in the warning, and the characters shown of each.
constexpr int NamedEntries = 10;
constexpr int ShownEntryLength = 20;

bool isUnitBreak(QChar c)
{
    return c == u',' || c == u';' || c.isSpace();
}

// 1..50 written in decimal digits only, or 0.
int unitNumber(QStringView entry)
{
    // An empty entry also ends as 0, and leading zeros are allowed: "007" is unit 7.
    int unit = 0;
    for (const QChar c : entry) {
        if (c < u'0' || c > u'9') {
            return 0;
        }
        unit = unit * 10 + (c.unicode() - u'0');
        // Testing after each digit keeps the value at 509 or less (50 * 10 + 9), so a long run of
        // digits cannot overflow.
        if (unit > HighestUnit) {
            return 0;
        }
    }
    return unit;
}

void appendOnce(QStringList &list, const QString &entry)
{
    if (!list.contains(entry)) {
        list.append(entry);
    }
}

QString entryList(const QStringList &entries)
{
    QStringList shown;
    for (const QString &entry : entries.mid(0, NamedEntries)) {
        // An entry of 25 characters is shown as its first 20 and an ellipsis.
        shown.append(
            u'"' + (entry.size() > ShownEntryLength ? entry.left(ShownEntryLength) + QChar(0x2026) : entry) +
            u'"');
    }
    QString text = shown.join(QLatin1String(", "));
    // With 13 entries, ten are quoted and " and 3 more" follows.
    if (entries.size() > NamedEntries) {
        text += QStringLiteral(" and %1 more").arg(entries.size() - NamedEntries);
    }
    return text;
}

} // namespace

EnabledUnitsSplit SplitEnabledUnits(const QString &value)
{
    EnabledUnitsSplit split;
    qsizetype start = 0;
    while (start < value.size()) {
        while (start < value.size() && isUnitBreak(value[start])) {
            ++start;
        }
        qsizetype end = start;
        while (end < value.size() && !isUnitBreak(value[end])) {
            ++end;
        }
        // Trailing breaks leave start and end both at the end of the text, which is no entry.
        if (end > start) {
            const QString entry = value.mid(start, end - start);
            const int unit = unitNumber(entry);
            if (unit == 0) {
                appendOnce(split.notUnits, entry);
            } else if (split.units.contains(int16_t(unit))) {
                // Repeats are found by number but kept as written: "1,01" gives unit 1 and a
                // repeated "01".
                appendOnce(split.repeated, entry);
            } else {
                split.units.append(int16_t(unit));
            }
        }
        // The end is at a break or at the end of the text, so the next pass goes on from there and
        // the loop finishes.
        start = end;
    }
    return split;
}

QString EnabledUnitsWarning(const EnabledUnitsSplit &split)
{
    if (split.notUnits.isEmpty() && split.repeated.isEmpty()) {
        return {};
    }
    QStringList lines{QStringLiteral("Entries of EnabledUnits in the Vorn6.ini file were skipped:")};
    if (!split.notUnits.isEmpty()) {
        // The entries are added after arg() has run, so a "%1" typed by the operator is shown as
        // it stands.
        lines.append(QStringLiteral("- not a unit number from 1 to %1: ").arg(HighestUnit) +
                     entryList(split.notUnits));
    }
    if (!split.repeated.isEmpty()) {
        lines.append(QStringLiteral("- listed more than once: ") + entryList(split.repeated));
    }
    QStringList units;
    for (const int16_t unit : split.units) {
        units.append(QString::number(unit));
    }
    lines.append(units.isEmpty()
                     ? QStringLiteral("No unit is enabled.")
                     : QStringLiteral("Units enabled: ") + units.join(QLatin1String(", ")) + u'.');
    return lines.join(QLatin1String("\r\n"));
}

QString NumberedKey(const QString &word, int k)
{
    return word + u' ' + QString::number(k);
}
