/*
 * Sorts a framed block by comparing its whole first line, case included, with a table of known
 * headers; the other lines are passed on unchecked.
 */
#include "server/videohub/videohub_blocks.h"

#include <array>
#include <utility>

ClientBlock ParseClientBlock(const QStringList &blockLines)
{
    static const std::array<std::pair<const char *, ClientBlock::Kind>, 8> Known{{
        {PingHeader, ClientBlock::Kind::Ping},
        {RoutingHeader, ClientBlock::Kind::Routing},
        {LocksHeader, ClientBlock::Kind::Locks},
        {InputLabelsHeader, ClientBlock::Kind::InputLabels},
        {OutputLabelsHeader, ClientBlock::Kind::OutputLabels},
        {DeviceHeader, ClientBlock::Kind::Device},
        {PreambleHeader, ClientBlock::Kind::Preamble},
        {ConfigurationHeader, ClientBlock::Kind::Configuration},
    }};
    ClientBlock block;
    if (blockLines.isEmpty()) {
        return block;
    }
    block.header = blockLines.first();
    block.lines = blockLines.mid(1);
    // Without a match the kind stays Unknown while header and lines are still filled in, so the
    // caller can see what was sent.
    for (const auto &[header, kind] : Known) {
        if (block.header == QLatin1String(header)) {
            block.kind = kind;
        }
    }
    return block;
}
