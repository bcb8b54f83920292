#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

// The one text-to-number conversion of the system, used for configuration values,
// fields of device answers and typed input: blanks, tabs and line feeds are ignored,
// then a decimal number with optional sign, fraction and exponent (E or D), or a
// hexadecimal (&H) or octal (&O) number, is read up to the first other character.
// Text without a number gives 0.
[[nodiscard]] double LeadingNumber(QStringView text);

// True when that conversion reads the whole text (blanks, tabs and line feeds aside) as
// one number written with ASCII digits: a typed entry that is not wholly a number is a
// typing mistake, not 0.
[[nodiscard]] bool ReadsAsNumber(QStringView text);

// Nearest whole number, halves to the even neighbour, held to the range of the target
// type (a value beyond it takes the nearest end; NaN gives 0).
[[nodiscard]] int16_t RoundToInt16(double value);
[[nodiscard]] uint8_t RoundToByte(double value);

// A number as the device's command words take it: one blank before a number that is
// not negative, the minus sign in that place for a negative one (" 3", "-3").
[[nodiscard]] QString NumberText(qint64 value);
