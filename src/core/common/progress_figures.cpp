/*
 * Turns a count of finished steps and the time spent into a percentage and an estimate, and those
 * into texts of falling length. A figure of -1 stands for unknown, and the texts leave such a
 * figure out.
 */
#include "core/common/progress_figures.h"

namespace {

// "0:04", "12:30", "1:02:05".
QString durationText(int seconds)
{
    const int hours = seconds / 3600;
    const int minutes = seconds / 60 % 60;
    const QString rest = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0) {
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(rest);
    }
    return QStringLiteral("%1:%2").arg(minutes).arg(rest);
}

} // namespace

ProgressFigures ProgressAt(int done, int total, qint64 elapsedMs)
{
    ProgressFigures figures{qMax(done, 0), qMax(total, 0), -1, -1};
    if (figures.total == 0) {
        return figures;
    }
    // More done than the total counts as complete here, which keeps the percentage at 100 or less
    // and the time left from going negative.
    const int shown = qMin(figures.done, figures.total);
    figures.percent = int(qint64(shown) * 100 / figures.total);
    if (shown > 0 && elapsedMs >= 0) {
        // With 3 of 10 done in 6000 ms, 6000 * 7 / 3 leaves 14000 ms.
        const qint64 leftMs = elapsedMs * (figures.total - shown) / shown;
        // Rounds up, so 1 ms left still shows as one second.
        figures.secondsLeft = int((leftMs + 999) / 1000);
    }
    return figures;
}

QStringList ProgressShareTexts(const ProgressFigures &figures)
{
    if (figures.percent < 0) {
        return {};
    }
    const QString share = QString::number(figures.percent) + QLatin1String(" %");
    if (figures.secondsLeft < 0) {
        return {share};
    }
    const QString left = durationText(figures.secondsLeft);
    return {share + QLatin1String(", ") + left + QLatin1String(" left"), share + u' ' + left,
            left + QLatin1String(" left"), share};
}
