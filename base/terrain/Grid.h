#pragma once
// One value of type T per point of a grid, addressed by the row-major index of its index map.
// The terrain keeps three: heights (float), normals (NiPoint3) and surface records.
#include "base/terrain/IAPGrid2D.h"

#include <cstdint>
#include <vector>

// Writes "Access to invalid cell[#] was tried!" to the debug log.
void ReportInvalidGridAccess(std::int32_t index);

template <class T> class Grid
{
public:
    virtual ~Grid() = default;

    // Sizes the map (not wrapping) and fills every element with the value. Always true.
    bool Resize(std::int32_t columns, std::int32_t rows, const T& value)
    {
        m_map.Set(columns, rows);
        m_elements.clear();
        m_elements.shrink_to_fit();
        m_elements.assign(static_cast<std::size_t>(m_map.m_Count), value);
        return true;
    }

    // The element of an index. An index outside the grid is logged and served by a default
    // element that is made afresh for every such access, so a write through it never reaches a
    // later invalid read (one per thread, valid until that thread's next invalid access).
    T& At(std::int32_t index)
    {
        if (index < 0 || index >= m_map.m_Count)
        {
            return InvalidElement(index);
        }
        return m_elements[static_cast<std::size_t>(index)];
    }
    const T& At(std::int32_t index) const { return const_cast<Grid*>(this)->At(index); }

    // Unchecked access for loops that stay inside the grid.
    T& operator[](std::int32_t index) { return m_elements[static_cast<std::size_t>(index)]; }
    const T& operator[](std::int32_t index) const { return m_elements[static_cast<std::size_t>(index)]; }
    bool Contains(std::int32_t index) const { return index >= 0 && index < m_map.m_Count; }

    const IAPGrid2D& Map() const { return m_map; }
    std::int32_t Count() const { return m_map.m_Count; }
    std::size_t MemoryBytes() const { return m_elements.capacity() * sizeof(T); }

private:
    static T& InvalidElement(std::int32_t index)
    {
        ReportInvalidGridAccess(index);
        thread_local T fallback;
        fallback = T{};
        return fallback;
    }

    IAPGrid2D m_map;
    std::vector<T> m_elements;
};
