#pragma once

#include <QString>

#include <cstdint>

// The main CPU's version text taken from the collected answer to "VER": from the first
// "MAIN" up to, not including, the last collected character. found is false (and the
// text "MAINV0") when the answer holds no "MAIN" or is 4 characters or shorter.
struct VersionCut
{
    QString text;
    bool found = false;
};

[[nodiscard]] VersionCut CutVersion(const QString &buffer);

// The identity line: version, program version, system name and port, three blanks
// between them ("MAIN V3   V 7. 4   Studio A   Com 1").
[[nodiscard]] QString InfoStringText(const QString &mainCpuVersion, const QString &systemName, uint8_t port);

// The program version with its credit line ("Version  7. 4. 2" ...).
[[nodiscard]] QString ProgramVersionText();
