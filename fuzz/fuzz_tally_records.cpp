#include "core/files/tally_records.h"
#include "fuzz/fuzz_check.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>

// The input as the bytes of a tally matrix file, written by the program or by hand.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList records = TallyRecords(bytes);

    qsizetype characters = 0;
    QStringList plain;
    for (const QString &record : records) {
        FUZZ_CHECK(!record.isEmpty());
        FUZZ_CHECK(!record.contains(u'\n'));
        characters += record.size();
        if (!record.contains(u',') && !record.startsWith(u'"') && !record.startsWith(u' ')) {
            plain.append(record);
        }
    }
    FUZZ_CHECK(characters <= bytes.size());

    // What the reader gives back, the writer's file gives again, unless it needs quotes.
    FUZZ_CHECK(TallyRecords(TallyFileBytes(plain)) == plain);
    return 0;
}
