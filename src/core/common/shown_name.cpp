/*
 * Overwrites control characters and separators in place; runs of them are not merged, so the
 * length stays the same.
 */
#include "core/common/shown_name.h"

QString ShownName(const QString &name)
{
    QString shown = name;
    for (QChar &c : shown) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph) {
            c = u' ';
        }
    }
    return shown;
}
