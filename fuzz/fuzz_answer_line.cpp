#include "fuzz/fuzz_check.h"
#include "link/answer_line.h"

#include <QString>

#include <cstdint>

// The input as the characters collected from the serial line (8-bit, as the transport
// reads them).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString collected = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString line = GetResponse(collected);

    FUZZ_CHECK(!line.contains(u'\r'));
    FUZZ_CHECK(!line.contains(u'\n'));
    FUZZ_CHECK(collected.contains(line));

    // The line is the whole line that the first CR after the first LF ends.
    const qsizetype cr = collected.indexOf(u'\r', collected.indexOf(u'\n') + 1);
    if (cr < 0) {
        FUZZ_CHECK(line.isEmpty());
    } else {
        FUZZ_CHECK(QStringView(collected).first(cr).endsWith(line));
        const qsizetype start = cr - line.size();
        FUZZ_CHECK(start == 0 || collected.at(start - 1) == u'\n');
    }
    return 0;
}
