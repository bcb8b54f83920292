#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// The longest block a client may send: its lines and their line ends, the empty line that
// ends it not counted.
inline constexpr qsizetype MaxBlockBytes = qsizetype(64) * 1024;

struct FramedBlocks
{
    // Each block as its lines, header first, line ends removed.
    QList<QStringList> blocks;
    // A block grew past the bound: nothing after it is framed.
    bool oversized = false;
};

// A client's receive buffer: cuts the byte stream into blocks. A line ends with LF, CR LF
// is taken as LF; a block ends at an empty line; empty lines between blocks are skipped.
// Bytes are taken as UTF-8.
class BlockFramer
{
public:
    explicit BlockFramer(qsizetype maxBlockBytes = MaxBlockBytes) : m_maxBlockBytes(maxBlockBytes) {}

    // The blocks that the bytes complete, in order; a block may span many calls.
    [[nodiscard]] FramedBlocks feed(const QByteArray &bytes);

private:
    qsizetype m_maxBlockBytes;
    QStringList m_lines;
    QByteArray m_partialLine;
    qsizetype m_blockBytes = 0;
    bool m_oversized = false;
};
