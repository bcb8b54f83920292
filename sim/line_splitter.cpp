/*
 * Gathers bytes into command lines, holding a CR back until the next byte or finishCr() shows
 * whether it ends the line alone.
 */
#include "sim/line_splitter.h"

#include <utility>

std::optional<LineSplitter::Line> LineSplitter::push(char byte)
{
    if (m_crPending) {
        m_crPending = false;
        if (byte == '\n') {
            return Line{std::exchange(m_text, {}), QByteArrayLiteral("\r\n")};
        }
        Line done{std::exchange(m_text, {}), QByteArrayLiteral("\r")};
        // With "A\r\rB" the second CR returns "A" and becomes pending itself, so B then returns an
        // empty line and starts the next text.
        if (byte == '\r') {
            m_crPending = true;
        } else {
            m_text.append(byte);
        }
        return done;
    }
    if (byte == '\r') {
        m_crPending = true;
        return std::nullopt;
    }
    if (byte == '\n') {
        return Line{std::exchange(m_text, {}), QByteArrayLiteral("\n")};
    }
    m_text.append(byte);
    return std::nullopt;
}

std::optional<LineSplitter::Line> LineSplitter::finishCr()
{
    if (!m_crPending) {
        return std::nullopt;
    }
    m_crPending = false;
    return Line{std::exchange(m_text, {}), QByteArrayLiteral("\r")};
}
