/*
 * Decodes the comma-separated values of the configuration file into names and numbers, and builds
 * the keys its numbered entries are looked up by.
 */
#include "files/config_values.h"

#include "common/number_text.h"

ConfigEntry SplitConfigEntry(const QString &value)
{
    const qsizetype comma1 = value.indexOf(u',');
    const qsizetype comma2 = comma1 < 0 ? -1 : value.indexOf(u',', comma1 + 1);
    if (comma2 < 0) {
        return {};
    }
    ConfigEntry entry;
    entry.name = value.left(comma1);
    // For "Cam,2,15" the commas are at 3 and 5, so mid(4, 1) takes the "2".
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

QList<int16_t> SplitEnabledUnits(const QString &value)
{
    QList<int16_t> units;
    // The split keeps empty pieces, so a unit's place in the list matches its place between the
    // commas.
    for (QStringView piece : QStringView(value).split(u',')) {
        units.append(RoundToInt16(LeadingNumber(piece)));
    }
    return units;
}

QString NumberedKey(const QString &word, int k)
{
    return word + u' ' + QString::number(k);
}
