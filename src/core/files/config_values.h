#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// One numbered entry of the configuration file, "name,unit,channel". An entry with
// fewer than two commas is blank: empty name, unit 0, channel 0.
struct ConfigEntry
{
    QString name;
    int16_t unit = 0;
    int16_t channel = 0;
    bool wellFormed = false;
};

[[nodiscard]] ConfigEntry SplitConfigEntry(const QString &value);

// The "CommPort" value: the nearest port number 0..255, and 1 in place of 0.
[[nodiscard]] uint8_t CommPortNumber(const QString &value);

// The "EnabledUnits" value split at commas, semicolons and blanks (tabs and line breaks
// too; a run of them is one break). An entry that is a whole unit number 1..50 is a unit,
// taken the first time it is listed. Entries that are no such number ("x", "0", "2.5",
// "99999") and units listed again are left out and kept as written, each once, so that the
// operator can be told: "1, 2,x,3;4,,1" gives the units 1, 2, 3, 4, "x" and a repeated "1".
struct EnabledUnitsSplit
{
    QList<int16_t> units;
    QStringList notUnits;
    QStringList repeated;
};

[[nodiscard]] EnabledUnitsSplit SplitEnabledUnits(const QString &value);

// What the operator is told about the entries of "EnabledUnits" that were left out, or ""
// when every entry was a unit listed once.
[[nodiscard]] QString EnabledUnitsWarning(const EnabledUnitsSplit &split);

// The key of numbered entry k: "Output 12", "Input 3".
[[nodiscard]] QString NumberedKey(const QString &word, int k);
