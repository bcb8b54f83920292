#pragma once

#include <QList>
#include <QString>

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

// The "EnabledUnits" value split at its commas, every piece read as a unit number:
// "1,2,5" gives 1, 2, 5; "3," gives 3, 0; "" gives the single unit 0.
[[nodiscard]] QList<int16_t> SplitEnabledUnits(const QString &value);

// The key of numbered entry k: "Output 12", "Input 3".
[[nodiscard]] QString NumberedKey(const QString &word, int k);
