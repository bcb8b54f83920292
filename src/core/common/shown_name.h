#pragma once

#include <QString>

// A configured name as the window keeps and shows it: each control character (TAB, CR,
// LF, ESC, the C1 controls ...) and each line or paragraph separator becomes one blank, so
// that a name can neither break a list row into columns nor a label or tool tip into lines.
[[nodiscard]] QString ShownName(const QString &name);
