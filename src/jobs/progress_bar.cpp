/*
 * Draws an entry count as a text bar.
 */
#include "jobs/progress_bar.h"

namespace {
constexpr int TableCapacity = 999;
} // namespace

QString ProgressBarText(int entry, int width)
{
    // Rounds down, so 500 at width 30 fills 15; qBound stops counts above 999 from overfilling the
    // bar.
    const int filled = qBound(0, int(qint64(entry) * width / TableCapacity), width);
    return QStringLiteral("entry %1 [%2%3] of at most %4")
        .arg(entry)
        .arg(QString(filled, u'#'), QString(width - filled, u'.'))
        .arg(TableCapacity);
}
