#include "core/files/config_values.h"
#include "fuzz/fuzz_check.h"

#include <QString>

#include <cstdint>

namespace {

QList<int16_t> unitsOnce(const QList<int16_t> &units)
{
    QList<int16_t> once;
    for (const int16_t unit : units) {
        if (!once.contains(unit)) {
            once.append(unit);
        }
    }
    return once;
}

} // namespace

// The input as the "EnabledUnits" value of the configuration file (UTF-8).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString value = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const EnabledUnitsSplit split = SplitEnabledUnits(value);

    // Only units 1..50, each once; a warning exactly when something was left out.
    FUZZ_CHECK(unitsOnce(split.units) == split.units);
    for (const int16_t unit : split.units) {
        FUZZ_CHECK(unit >= 1 && unit <= 50);
    }
    FUZZ_CHECK(EnabledUnitsWarning(split).isEmpty() ==
               (split.notUnits.isEmpty() && split.repeated.isEmpty()));

    // A semicolon and a blank break the list as a comma does.
    QString commas = value;
    commas.replace(u';', u',').replace(u' ', u',');
    const EnabledUnitsSplit same = SplitEnabledUnits(commas);
    FUZZ_CHECK(same.units == split.units && same.notUnits == split.notUnits &&
               same.repeated == split.repeated);

    // The units of a value broken in two are those of its parts, each once.
    const QString head = value.left(value.size() / 2);
    const QString tail = value.mid(value.size() / 2);
    FUZZ_CHECK(SplitEnabledUnits(head + u',' + tail).units ==
               unitsOnce(SplitEnabledUnits(head).units + SplitEnabledUnits(tail).units));
    return 0;
}
