/*
 * Escapes the text before adding its own tags, which would otherwise be escaped too.
 */
#include "core/common/plain_tool_tip.h"

QString PlainToolTip(const QString &text)
{
    QString escaped = text.toHtmlEscaped();
    // CR LF goes first; replacing LF first would leave the CR behind.
    escaped.replace(QLatin1String("\r\n"), QLatin1String("<br>")).replace(u'\n', QLatin1String("<br>"));
    return QLatin1String("<p style='white-space:pre'>") + escaped + QLatin1String("</p>");
}
