#pragma once

#include <QtGlobal>

#include <array>
#include <cstddef>

// A table of the main window with a fixed number of slots (0 .. Size-1). Every access is
// checked: reading outside gives the empty value, writing outside changes nothing.
template <typename T, int Size = 1000> class FixedTable
{
public:
    [[nodiscard]] static constexpr int size() { return Size; }
    [[nodiscard]] static constexpr bool contains(int index) { return index >= 0 && index < Size; }

    [[nodiscard]] T value(int index) const { return contains(index) ? m_slots[std::size_t(index)] : T{}; }

    void set(int index, const T &item)
    {
        if (contains(index)) {
            m_slots[std::size_t(index)] = item;
            ++m_revision;
        }
    }

    // Counts the writes, so that a lookup built from the table knows when it is stale.
    [[nodiscard]] quint64 revision() const { return m_revision; }

private:
    std::array<T, Size> m_slots{};
    quint64 m_revision = 0;
};
