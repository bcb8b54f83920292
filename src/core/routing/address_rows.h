#pragma once

#include "core/common/fixed_table.h"

#include <QHash>

#include <cstdint>

// The first row of every (unit, channel) address in rows first..last of a pair of address
// tables, so that the row searches of a table read or a file load find a row at once
// instead of scanning all rows for every entry. Rebuilt whenever the tables have been
// written or the range has changed since it was built, so it never answers from a stale
// table.
class AddressRows
{
public:
    // The lowest row in first..last whose unit and channel match, or -1.
    [[nodiscard]] int find(const FixedTable<int16_t> &units, const FixedTable<int16_t> &channels, int first,
                           int last, int unit, int channel);

private:
    void rebuild(const FixedTable<int16_t> &units, const FixedTable<int16_t> &channels, int first, int last);

    QHash<quint32, int> m_rows;
    bool m_built = false;
    quint64 m_unitsRevision = 0;
    quint64 m_channelsRevision = 0;
    int m_first = 0;
    int m_last = 0;
};
