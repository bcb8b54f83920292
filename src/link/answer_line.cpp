/*
 * Cuts the answer line out of a raw device answer.
 */
#include "link/answer_line.h"

QString GetResponse(QStringView StringInput)
{
    const qsizetype start = StringInput.indexOf(u'\n') + 1;
    const qsizetype cr = StringInput.indexOf(u'\r', start);
    // Covers both a missing CR (-1) and an empty line.
    if (cr <= start) {
        return {};
    }
    return StringInput.mid(start, cr - start).toString();
}
