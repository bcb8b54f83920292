#pragma once

#include <QString>

// A text as a screen reader is given it: each line break (CR LF, CR, LF, or a line or
// paragraph separator) becomes ", ", every other control character a blank, runs of
// blanks one blank, and nothing stands before the first word or after the last.
[[nodiscard]] QString SpokenText(const QString &text);
