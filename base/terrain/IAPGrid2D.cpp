#include "base/terrain/IAPGrid2D.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr float kGridIntLimit = 1073741824.0f; // 2^30

const std::int32_t kNeighbourSteps[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
} // namespace

std::int32_t FloorToGridInt(float value)
{
    // Converting a float outside the integer range is undefined, so out-of-range and NaN values
    // are settled before the conversion.
    if (!(value > -kGridIntLimit))
    {
        return -static_cast<std::int32_t>(kGridIntLimit);
    }
    if (value >= kGridIntLimit)
    {
        return static_cast<std::int32_t>(kGridIntLimit);
    }
    return static_cast<std::int32_t>(std::floor(value));
}

IAPGrid2D::IAPGrid2D(std::int32_t n)
{
    Set(n, n);
}

void IAPGrid2D::Set(std::int32_t columns, std::int32_t rows)
{
    width = columns > 0 ? columns : 0;
    height = rows > 0 ? rows : 0;
    if (static_cast<std::int64_t>(width) * height > INT32_MAX)
    {
        // A count that does not fit an index would make every index test lie.
        width = 0;
        height = 0;
    }
    scaleX = static_cast<float>(width - 1);
    scaleY = static_cast<float>(height - 1);
    invScaleX = 1.0f / scaleX;
    invScaleY = 1.0f / scaleY;
    halfStepX = 1.0f / (2.0f * static_cast<float>(width));
    halfStepY = 1.0f / (2.0f * static_cast<float>(height));
    count = width * height;
    wrap = false;
}

std::int32_t IAPGrid2D::IndexOf(std::int32_t x, std::int32_t y, bool cells) const
{
    const std::int32_t columns = cells ? width - 1 : width;
    const std::int32_t rows = cells ? height - 1 : height;
    if (x < 0 || y < 0 || x >= columns || y >= rows)
    {
        return -1;
    }
    return x + y * width;
}

void IAPGrid2D::ToGridCoords(std::int32_t& column, std::int32_t& row, float x, float y, bool floorMode) const
{
    const float offset = floorMode ? 0.0f : 0.5f;
    column = FloorToGridInt(x * scaleX + offset);
    row = FloorToGridInt(y * scaleY + offset);
}

std::int32_t IAPGrid2D::NeighbourIndex(std::int32_t direction, std::int32_t x, std::int32_t y) const
{
    if (direction < 0 || direction > 7 || width <= 0 || height <= 0)
    {
        return -1;
    }
    std::int32_t nx = x + kNeighbourSteps[direction][0];
    std::int32_t ny = y + kNeighbourSteps[direction][1];
    if (wrap)
    {
        nx = ((nx % width) + width) % width;
        ny = ((ny % height) + height) % height;
    }
    return IndexOf(nx, ny, false);
}

std::int32_t IAPGrid2D::GetNeighbours(std::vector<std::int32_t>& out, std::int32_t index) const
{
    out.clear();
    out.reserve(8);
    if (index < 0 || index >= count)
    {
        return 0;
    }
    const std::int32_t x = index % width;
    const std::int32_t y = index / width;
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
