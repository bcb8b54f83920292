#pragma once

#include <QString>
#include <QStringView>

// The answer line of a device answer: the text between the first LF and the next CR
// (from the start when there is no LF); "" when no CR follows. Further LFs before that CR
// belong to the line, as the device's answers have always been read.
[[nodiscard]] QString GetResponse(QStringView StringInput);
