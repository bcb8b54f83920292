/*
 * Turns Windows-1252 bytes into UTF-16 one for one, using a table for 0x80..0x9F because the other
 * byte values equal their Unicode code points.
 */
#include "core/files/windows_1252.h"

namespace {

// The characters of the bytes 0x80..0x9F.
constexpr char16_t HighControlRange[32] = {
    u'\u20AC', u'\x81',   u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\x8d',   u'\u017D', u'\x8f',
    u'\x90',   u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\x9d',   u'\u017E', u'\u0178'};

} // namespace

QString FromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        // Plain char may be signed, so byte 0x80 could read as -128 and miss the range test; as
        // unsigned it is 128 and picks table entry 0.
        const auto value = static_cast<unsigned char>(byte);
        *out++ = QChar(value >= 0x80 && value <= 0x9F ? HighControlRange[value - 0x80] : char16_t(value));
    }
    return text;
}
