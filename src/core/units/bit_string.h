#pragma once

#include <QString>
#include <QStringView>

// The status bits of a unit from the answer line of "BITS": every "0" and "1" of the line,
// last one first, so that the last bit character of the answer becomes bit 1. All other
// characters (blanks, separators, letters) are skipped. Lines of any length are decoded.
[[nodiscard]] QString ParseGetBits(QStringView Response);
