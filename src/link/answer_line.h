#pragma once

#include <QString>
#include <QStringView>

// The answer line of a device answer: the text between the first LF and the next CR
// (from the start when there is no LF); "" when no CR follows. A stray LF before that CR
// starts the line anew, so the line never holds a line break.
[[nodiscard]] QString GetResponse(QStringView StringInput);
