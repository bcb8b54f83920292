#include "link/answer_line.h"

QString GetResponse(QStringView StringInput)
{
    const qsizetype cr = StringInput.indexOf(u'\r', StringInput.indexOf(u'\n') + 1);
    if (cr < 0) {
        return {};
    }
    const qsizetype start = StringInput.first(cr).lastIndexOf(u'\n') + 1;
    return StringInput.mid(start, cr - start).toString();
}
