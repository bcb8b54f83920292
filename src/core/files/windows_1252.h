#pragma once

#include <QByteArrayView>
#include <QString>

// Text of the Windows-1252 code page, the one older Windows editors save in: every byte
// value is a character. 0x80..0x9F are the code page's punctuation and letters ("€" 0x80,
// "„" 0x84, "™" 0x99); the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the C1 control of the same value; every other byte is the character
// of the same value.
[[nodiscard]] QString FromWindows1252(QByteArrayView bytes);
