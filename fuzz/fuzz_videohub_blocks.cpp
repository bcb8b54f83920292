#include "fuzz/fuzz_check.h"
#include "server/videohub/videohub_blocks.h"
#include "server/videohub/videohub_framing.h"
#include "server/videohub/videohub_locks.h"
#include "server/videohub/videohub_ports.h"

#include <QByteArray>

#include <algorithm>

#include <cstdint>

namespace {

constexpr qsizetype Bound = 64;

bool HasControl(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

// The input as the bytes a Videohub client sends: its first byte says where the bytes are cut
// into two reads.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    const qsizetype cut = qsizetype(data[0]) % (bytes.size() + 1);

    BlockFramer whole(Bound);
    const FramedBlocks once = whole.feed(bytes);
    BlockFramer split(Bound);
    FramedBlocks twice = split.feed(bytes.left(cut));
    const FramedBlocks rest = split.feed(bytes.mid(cut));
    twice.blocks += rest.blocks;
    // How the bytes came in reads does not change the blocks.
    FUZZ_CHECK(!twice.oversized || rest.oversized);
    FUZZ_CHECK(once.oversized == rest.oversized);
    FUZZ_CHECK(once.blocks == twice.blocks);

    LockTable locks;
    locks.apply({{1, 'O'}}, 2);
    for (const QStringList &lines : once.blocks) {
        FUZZ_CHECK(!lines.isEmpty());
        for (const QString &line : lines) {
            FUZZ_CHECK(!line.isEmpty() && !line.contains(u'\n'));
        }

        const ClientBlock block = ParseClientBlock(lines);
        FUZZ_CHECK(block.lines.size() == lines.size() - 1);
        // Three outputs, two inputs: a take is whole or refused, in range, never the stand-in.
        const TakeCheck take = CheckTake(block.lines, 3, 2, locks, 1);
        FUZZ_CHECK(take.refusal.isEmpty() == (take.routes.size() == block.lines.size()));
        FUZZ_CHECK(take.refusal.isEmpty() || take.routes.isEmpty());
        FUZZ_CHECK(!HasControl(take.refusal));
        for (const RouteTake &route : take.routes) {
            FUZZ_CHECK(route.outputRow >= 1 && route.outputRow <= 3 && route.outputRow != 2);
            FUZZ_CHECK(route.inputRow >= 0 && route.inputRow <= 2);
        }
        const LockCheck lock = CheckLocks(block.lines, 3, locks, 1);
        FUZZ_CHECK(lock.refusal.isEmpty() == (lock.requests.size() == block.lines.size()));
        FUZZ_CHECK(!HasControl(lock.refusal));
    }
    return 0;
}
