/*
 * Files item ids under the grid cells their boxes reach, so that a lookup reads only nearby lists.
 * Insert and Remove both derive the cells, or the choice of the large list, from the box they are
 * given, so an item must be removed with the box it was inserted with.
 */
#include "platform/pathfinding/CellLists.h"

#include <algorithm>

namespace pathfinding
{
namespace
{
constexpr std::int64_t kMaxCellsPerItem = 256;

// Fills the gap with the last id, so the order within a list is not kept; an absent id changes
// nothing.
void RemoveFromList(std::vector<std::uint32_t>& list, std::uint32_t id)
{
    const auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end())
    {
        *it = list.back();
        list.pop_back();
    }
}
} // namespace

CellLists::CellLists(const Box& area, int shift) : m_shift(shift)
{
    if (area.maxX < area.minX || area.maxY < area.minY)
    {
        return;
    }
    // The origin is counted in cells, and the shift rounds down for negative coordinates too, so
    // cell borders fall on multiples of 2^shift and not on the area's corner.
    m_originX = area.minX >> m_shift;
    m_originY = area.minY >> m_shift;
    m_width = (area.maxX >> m_shift) - m_originX + 1;
    m_height = (area.maxY >> m_shift) - m_originY + 1;
    m_cells.resize(std::size_t(m_width * m_height));
}

std::int64_t CellLists::Column(std::int64_t x) const
{
    // The inner max keeps the clamp's bounds in order when the grid has no columns.
    return std::clamp<std::int64_t>((x >> m_shift) - m_originX, 0, std::max<std::int64_t>(m_width - 1, 0));
}

std::int64_t CellLists::Row(std::int64_t y) const
{
    return std::clamp<std::int64_t>((y >> m_shift) - m_originY, 0, std::max<std::int64_t>(m_height - 1, 0));
}

Box CellLists::CellBox(std::int64_t column, std::int64_t row) const
{
    const std::int64_t x = (column + m_originX) << m_shift;
    const std::int64_t y = (row + m_originY) << m_shift;
    const std::int64_t size = std::int64_t(1) << m_shift;
    return {x, y, x + size - 1, y + size - 1};
}

bool CellLists::IsLarge(const Box& box) const
{
    // Counted after clamping: 16 by 16 cells are still filed one by one, 17 by 16 make the item
    // large.
    return (Column(box.maxX) - Column(box.minX) + 1) * (Row(box.maxY) - Row(box.minY) + 1) > kMaxCellsPerItem;
}

void CellLists::Insert(std::uint32_t id, const Box& box)
{
    // Without cells, as after default construction, every item goes to the large list.
    if (m_cells.empty())
    {
        m_large.push_back(id);
        return;
    }
    if (IsLarge(box))
    {
        m_large.push_back(id);
        return;
    }
    for (std::int64_t row = Row(box.minY); row <= Row(box.maxY); ++row)
    {
        for (std::int64_t column = Column(box.minX); column <= Column(box.maxX); ++column)
        {
            m_cells[std::size_t(column + row * m_width)].push_back(id);
        }
    }
}

void CellLists::Remove(std::uint32_t id, const Box& box)
{
    if (m_cells.empty() || IsLarge(box))
    {
        RemoveFromList(m_large, id);
        return;
    }
    for (std::int64_t row = Row(box.minY); row <= Row(box.maxY); ++row)
    {
        for (std::int64_t column = Column(box.minX); column <= Column(box.maxX); ++column)
        {
            RemoveFromList(m_cells[std::size_t(column + row * m_width)], id);
        }
    }
}
} // namespace pathfinding
