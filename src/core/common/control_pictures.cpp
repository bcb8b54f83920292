/*
 * Swaps each control character below 0x20, and DEL, for its picture one for one, so the text keeps
 * its length.
 */
#include "core/common/control_pictures.h"

QString ControlPictures(const QString &text, bool keepLineBreaks)
{
    QString shown = text;
    for (QChar &c : shown) {
        const char16_t u = c.unicode();
        if (keepLineBreaks && (u == u'\r' || u == u'\n' || u == u'\t')) {
            continue;
        }
        if (u < 0x20) {
            // The pictures lie in the same order as the codes: ESC, 0x1B, becomes 0x241B.
            c = QChar(char16_t(0x2400 + u));
        } else if (u == 0x7F) {
            c = QChar(char16_t(0x2421));
        }
    }
    return shown;
}
