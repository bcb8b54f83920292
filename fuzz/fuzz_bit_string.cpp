#include "core/units/bit_string.h"
#include "fuzz/fuzz_check.h"

#include <QString>

#include <cstdint>

// The input as the answer line of "BITS" (8-bit characters from the serial line).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString line = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString bits = ParseGetBits(line);

    FUZZ_CHECK(bits.size() <= line.size());
    FUZZ_CHECK(bits.count(u'0') + bits.count(u'1') == bits.size());
    // Every bit character of the line is a bit, none is made up, and the last one is bit 1.
    FUZZ_CHECK(bits.count(u'0') == line.count(u'0'));
    FUZZ_CHECK(bits.count(u'1') == line.count(u'1'));
    if (!bits.isEmpty()) {
        const qsizetype last = qMax(line.lastIndexOf(u'0'), line.lastIndexOf(u'1'));
        FUZZ_CHECK(bits.front() == line.at(last));
    }
    return 0;
}
