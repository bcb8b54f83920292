#include "core/routing/address_rows.h"

#include <limits>

namespace {

quint32 addressKey(int16_t unit, int16_t channel)
{
    return quint32(quint16(unit)) << 16 | quint16(channel);
}

bool fitsInt16(int value)
{
    return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
}

} // namespace

int AddressRows::find(const FixedTable<int16_t> &units, const FixedTable<int16_t> &channels, int first,
                      int last, int unit, int channel)
{
    if (!m_built || units.revision() != m_unitsRevision || channels.revision() != m_channelsRevision ||
        first != m_first || last != m_last) {
        rebuild(units, channels, first, last);
    }
    // No table entry holds a number beyond 16 bits.
    if (!fitsInt16(unit) || !fitsInt16(channel)) {
        return -1;
    }
    return m_rows.value(addressKey(int16_t(unit), int16_t(channel)), -1);
}

void AddressRows::rebuild(const FixedTable<int16_t> &units, const FixedTable<int16_t> &channels, int first,
                          int last)
{
    m_rows.clear();
    // From the last row up, so that the lowest row of an address is the one kept.
    for (int row = last; row >= first; --row) {
        m_rows.insert(addressKey(units.value(row), channels.value(row)), row);
    }
    m_built = true;
    m_unitsRevision = units.revision();
    m_channelsRevision = channels.revision();
    m_first = first;
    m_last = last;
}
