#include "core/files/config_values.h"
#include "fuzz/fuzz_check.h"

#include <QString>

#include <cstdint>

// The input as a numbered "name,unit,channel" entry or the "CommPort" value of the
// configuration file (UTF-8).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString value = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const ConfigEntry entry = SplitConfigEntry(value);

    FUZZ_CHECK(entry.wellFormed == (value.count(u',') >= 2));
    if (entry.wellFormed) {
        // The name is everything before the first comma, as written.
        FUZZ_CHECK(value.startsWith(entry.name + u','));
        FUZZ_CHECK(!entry.name.contains(u','));
    } else {
        FUZZ_CHECK(entry.name.isEmpty() && entry.unit == 0 && entry.channel == 0);
    }

    const uint8_t port = CommPortNumber(value);
    FUZZ_CHECK(port >= 1);
    return 0;
}
