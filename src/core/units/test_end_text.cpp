/*
 * Words two operator messages about outputs under test, the second from a list of ready-made
 * output texts.
 */
#include "core/units/test_end_text.h"

QString TestOutputText(const QString &name, int unit, int channel)
{
    const QString address = QStringLiteral("unit %1, channel %2").arg(unit).arg(channel);
    // Both texts go in through one arg call, so a "%1" inside a name is not replaced by the
    // address.
    return name.isEmpty() ? address : QStringLiteral("%1 (%2)").arg(name, address);
}

QString UnendedTestsText(const QStringList &outputs)
{
    const bool one = outputs.size() == 1;
    return QStringLiteral(
               "The tally system did not confirm the end of the test of %1 %2: %3 may still be lit, "
               "with %4 switched off.\n%5")
        .arg(one ? QStringLiteral("this") : QStringLiteral("these"),
             one ? QStringLiteral("output") : QStringLiteral("outputs"),
             one ? QStringLiteral("it") : QStringLiteral("they"),
             one ? QStringLiteral("its route") : QStringLiteral("their routes"), outputs.join(u'\n'));
}
