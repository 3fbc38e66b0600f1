/*
 * Turns normalised positions and column/row pairs into linear indices by scaling, flooring and a
 * bounds test. Set derives the scales and the count from the size, so a new size has to go through
 * it. GetIndexAt and GetNeighbours both end in IndexOf, which is where coordinates outside the
 * grid become -1.
 */
#include "base/terrain/IAPGrid2D.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr float kGridIntLimit = 1073741824.0f; // 2^30

// The row number is the direction, so reordering the rows also changes the order of GetNeighbours.
const std::int32_t kNeighbourSteps[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
} // namespace

std::int32_t FloorToGridInt(float value)
{
    // Converting a float outside the integer range is undefined, so out-of-range and NaN values
    // are settled before the conversion.
    if (!(value > -kGridIntLimit))
    {
        // NaN lands here too: a comparison with it is false, and the negated test turns that into
        // true.
        return -static_cast<std::int32_t>(kGridIntLimit);
    }
    if (value >= kGridIntLimit)
    {
        return static_cast<std::int32_t>(kGridIntLimit);
    }
    // A plain cast would cut -0.3 to 0, a valid column; floor gives -1, which IndexOf rejects.
    return static_cast<std::int32_t>(std::floor(value));
}

IAPGrid2D::IAPGrid2D(std::int32_t n)
{
    Set(n, n);
}

void IAPGrid2D::Set(std::int32_t columns, std::int32_t rows)
{
    m_Width = columns > 0 ? columns : 0;
    m_Height = rows > 0 ? rows : 0;
    // Multiplied in 64 bits, so 50000 x 50000 = 2500000000 is seen to exceed 2147483647 instead of
    // overflowing.
    if (static_cast<std::int64_t>(m_Width) * m_Height > INT32_MAX)
    {
        // A count that does not fit an index would make every index test lie.
        m_Width = 0;
        m_Height = 0;
    }
    m_ScaleX = static_cast<float>(m_Width - 1);
    m_ScaleY = static_cast<float>(m_Height - 1);
    m_InvScaleX = 1.0f / m_ScaleX;
    m_InvScaleY = 1.0f / m_ScaleY;
    m_HalfStepX = 1.0f / (2.0f * static_cast<float>(m_Width));
    m_HalfStepY = 1.0f / (2.0f * static_cast<float>(m_Height));
    m_Count = m_Width * m_Height;
    m_Wrap = false;
}

std::int32_t IAPGrid2D::IndexOf(std::int32_t x, std::int32_t y, bool cells) const
{
    const std::int32_t columns = cells ? m_Width - 1 : m_Width;
    const std::int32_t rows = cells ? m_Height - 1 : m_Height;
    if (x < 0 || y < 0 || x >= columns || y >= rows)
    {
        return -1;
    }
    return x + y * m_Width;
}

void IAPGrid2D::ToGridCoords(std::int32_t& column, std::int32_t& row, float x, float y, bool floorMode) const
{
    // With 5 columns the scale is 4: x = 0.4 gives 1.6, so cell 1 by floor but point 2 after
    // adding 0.5.
    const float offset = floorMode ? 0.0f : 0.5f;
    column = FloorToGridInt(x * m_ScaleX + offset);
    row = FloorToGridInt(y * m_ScaleY + offset);
}

std::int32_t IAPGrid2D::GetIndexAt(float x, float y, bool cells) const
{
    std::int32_t column = 0;
    std::int32_t row = 0;
    ToGridCoords(column, row, x, y, cells);
    return IndexOf(column, row, cells);
}

std::int32_t IAPGrid2D::NeighbourIndex(std::int32_t direction, std::int32_t x, std::int32_t y) const
{
    if (direction < 0 || direction > 7 || m_Width <= 0 || m_Height <= 0)
    {
        return -1;
    }
    std::int32_t nx = x + kNeighbourSteps[direction][0];
    std::int32_t ny = y + kNeighbourSteps[direction][1];
    if (m_Wrap)
    {
        // The remainder keeps the sign of nx, so the width is added once more: with width 5, -1
        // becomes 4.
        nx = ((nx % m_Width) + m_Width) % m_Width;
        ny = ((ny % m_Height) + m_Height) % m_Height;
    }
    return IndexOf(nx, ny, false);
}

std::int32_t IAPGrid2D::GetNeighbours(std::vector<std::int32_t>& out, std::int32_t index) const
{
    out.clear();
    out.reserve(8);
    // An empty map has a count of 0 and is refused here, before the divisions by the width.
    if (index < 0 || index >= m_Count)
    {
        return 0;
    }
    const std::int32_t x = index % m_Width;
    const std::int32_t y = index / m_Width;
    for (std::int32_t direction = 0; direction < 8; ++direction)
    {
        const std::int32_t neighbour = NeighbourIndex(direction, x, y);
        if (neighbour >= 0)
        {
            out.push_back(neighbour);
        }
    }
    return static_cast<std::int32_t>(out.size());
}
