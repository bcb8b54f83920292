/*
 * Words the age of a table's routes as one sentence on the last reading and, when something
 * replaced the routes after it, a second one naming that.
 */
#include "core/files/table_time_text.h"

namespace {
QString timeText(const QDateTime &at)
{
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
} // namespace

QString TableTimeText(const QDateTime &readAt, const QString &change, const QDateTime &changedAt)
{
    // A reading after the change holds the device's routes again.
    const bool changedSince = !change.isEmpty() && (!readAt.isValid() || changedAt > readAt);
    QString text =
        readAt.isValid()
            ? QStringLiteral("This table was last read from the device at %1.").arg(timeText(readAt))
            : QStringLiteral("This table has not been read from the device since the program started.");
    if (changedSince) {
        // Both values go in at one pass, so a percent sign in change is left as it is.
        text += QStringLiteral(" At %1 it was %2.").arg(timeText(changedAt), change);
    }
    return text;
}
