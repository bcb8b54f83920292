/*
 * Collects the 0 and 1 characters of an answer backwards, so "10 0" gives "001".
 */
#include "core/units/bit_string.h"

QString ParseGetBits(QStringView Response)
{
    QString bits;
    bits.reserve(Response.size());
    for (auto it = Response.rbegin(); it != Response.rend(); ++it) {
        if (*it == u'0' || *it == u'1') {
            bits += *it;
        }
    }
    return bits;
}
