#include "files/config_values.h"
#include "fuzz/fuzz_check.h"

#include <QString>

#include <cstdint>

// The input as the "EnabledUnits" value of the configuration file (UTF-8).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString value = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<int16_t> units = SplitEnabledUnits(value);

    // One unit per piece between commas, however many pieces are empty.
    FUZZ_CHECK(units.size() == value.count(u',') + 1);

    // The list of a value joined at a comma is the lists of its two parts.
    const QString head = value.left(value.size() / 2);
    const QString tail = value.mid(value.size() / 2);
    FUZZ_CHECK(SplitEnabledUnits(head + u',' + tail) == SplitEnabledUnits(head) + SplitEnabledUnits(tail));
    return 0;
}
