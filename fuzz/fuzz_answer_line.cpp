#include "core/link/answer_line.h"
#include "fuzz/fuzz_check.h"

#include <QString>

#include <cstdint>

// The input as the characters collected from the serial line (8-bit, as the transport
// reads them).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString collected = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString line = GetResponse(collected);

    FUZZ_CHECK(!line.contains(u'\r'));
    FUZZ_CHECK(collected.contains(line));

    // The line is the text between the first LF and the next CR.
    const qsizetype start = collected.indexOf(u'\n') + 1;
    const qsizetype cr = collected.indexOf(u'\r', start);
    if (cr < 0) {
        FUZZ_CHECK(line.isEmpty());
    } else {
        FUZZ_CHECK(QStringView(collected).mid(start, cr - start) == line);
    }
    return 0;
}
