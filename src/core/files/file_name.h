#pragma once

#include <QString>

// The file name part of a path, as the file label shows it: the text after the last
// "/" or "\" (names from other systems are cut alike), at most 50 characters; empty
// when the path holds no separator or its only one is the first character.
[[nodiscard]] QString ParseFilename(const QString &TallyFile);
