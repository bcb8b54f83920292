#pragma once

#include <QString>

// A tool tip that shows its text as it stands: markup in a name shows its angle
// brackets, runs of blanks stay, CR LF or LF breaks the line. Qt takes any tool tip
// that looks like markup as rich text, so the text is escaped into rich text itself.
[[nodiscard]] QString PlainToolTip(const QString &text);
