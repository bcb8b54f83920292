#include "link/answer_line.h"

QString GetResponse(QStringView StringInput)
{
    const qsizetype lf = StringInput.indexOf(u'\n');
    const qsizetype start = lf < 0 ? 0 : lf + 1;
    const qsizetype cr = StringInput.indexOf(u'\r', start);
    if (cr <= start) {
        return {};
    }
    return StringInput.mid(start, cr - start).toString();
}
