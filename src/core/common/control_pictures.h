#pragma once

#include <QString>

// Text from the device for a label or the console: control characters are shown as their
// Unicode control pictures (ESC as U+241B, CR as U+240D, DEL as U+2421 ...), never as the
// boxes of a font that has no glyph for them. keepLineBreaks: CR, LF and TAB stay as they
// are, for the console's lines.
[[nodiscard]] QString ControlPictures(const QString &text, bool keepLineBreaks);
