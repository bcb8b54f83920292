/*
 * Cuts a byte stream into blocks, carrying the unfinished line, the finished lines and the block's
 * size from one call to the next.
 */
#include "server/videohub/videohub_framing.h"

FramedBlocks BlockFramer::feed(const QByteArray &bytes)
{
    FramedBlocks framed;
    qsizetype start = 0;
    // Once a block is too long this stays so: later calls frame nothing and report oversized
    // again, while blocks completed earlier in the same call are still returned.
    while (!m_oversized) {
        const qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) {
            m_partialLine += bytes.mid(start);
            // The line's LF is still to come; "\r" alone may be the empty line that ends the block.
            m_oversized = m_partialLine != "\r" && m_blockBytes + m_partialLine.size() + 1 > m_maxBlockBytes;
            break;
        }
        QByteArray line = m_partialLine + bytes.mid(start, end - start);
        m_partialLine.clear();
        start = end + 1;
        // Counted before the CR is cut off, so "PING:" sent with CR LF counts 7 bytes.
        const qsizetype lineBytes = line.size() + 1;
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (!line.isEmpty()) {
            m_blockBytes += lineBytes;
            if (m_blockBytes > m_maxBlockBytes) {
                m_oversized = true;
                break;
            }
            m_lines.append(QString::fromUtf8(line));
        } else if (!m_lines.isEmpty()) {
            framed.blocks.append(m_lines);
            m_lines.clear();
            m_blockBytes = 0;
        }
    }
    framed.oversized = m_oversized;
    return framed;
}
