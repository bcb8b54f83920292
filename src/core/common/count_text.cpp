/*
 * Joins a number and its noun; just 1 takes the singular, so 0 and -1 take the plural.
 */
#include "core/common/count_text.h"

QString CountText(qint64 count, QStringView one, QStringView many)
{
    QString text = QString::number(count) + u' ';
    text.append(count == 1 ? one : many);
    return text;
}
