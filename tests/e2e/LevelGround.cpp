/*
 * Unpacks a level or park file, reads the terrain from its document into flat arrays with one
 * entry per grid point, and works out ground heights from them. It also averages and compares
 * colours of a captured picture. HeightAt and CellMiddle need a ground that ReadLevelGround has
 * filled, because they index its arrays without a check and count on at least two grid points a
 * side.
 */
#include "LevelGround.h"

#include "TempFolder.h"

#include "base/utils/Compression.h"
#include "base/utils/XMLDocument.h"
#include "game/location/TerrainBlock.h"

#include <algorithm>
#include <cmath>

namespace e2e
{
float LevelGround::HeightAt(float x, float y) const
{
    // In units of cells: with a cell size of 2, x = 5 gives u = 2.5, so column 2 and fu 0.5. A
    // point outside the terrain is moved to its nearest edge.
    const float u = std::clamp(x / cellSize, 0.0f, static_cast<float>(gridPoints - 1));
    const float v = std::clamp(y / cellSize, 0.0f, static_cast<float>(gridPoints - 1));
    // On the far edge u is gridPoints - 1, and column + 1 would leave the grid. With 5 grid
    // points, u = 4 gives column 3 and fu 1, which takes the last point's height alone.
    const auto column = std::min(static_cast<std::int32_t>(u), gridPoints - 2);
    const auto row = std::min(static_cast<std::int32_t>(v), gridPoints - 2);
    const float fu = u - static_cast<float>(column);
    const float fv = v - static_cast<float>(row);
    const auto h = [&](std::int32_t c, std::int32_t r) { return heights[Index(c, r)] * Size(); };
    return (h(column, row) * (1 - fu) + h(column + 1, row) * fu) * (1 - fv) +
           (h(column, row + 1) * (1 - fu) + h(column + 1, row + 1) * fu) * fv;
}

NiPoint3 LevelGround::CellMiddle(std::int32_t column, std::int32_t row) const
{
    const float height =
        (Point(column, row).z + Point(column + 1, row).z + Point(column, row + 1).z + Point(column + 1, row + 1).z) /
        4.0f;
    return NiPoint3(cellSize * (static_cast<float>(column) + 0.5f), cellSize * (static_cast<float>(row) + 0.5f),
                    height);
}

::testing::AssertionResult ReadLevelGround(const std::filesystem::path& file, LevelGround& ground)
{
    const std::string packed = testsupport::ReadFile(file);
    std::vector<std::uint8_t> bytes(packed.begin(), packed.end());
    if (bytes.empty() || !UnpackIfPacked(bytes))
    {
        return ::testing::AssertionFailure() << "cannot read " << file;
    }
    XMLDocument document;
    if (!document.Tree().ReadText(std::string(bytes.begin(), bytes.end())))
    {
        return ::testing::AssertionFailure() << "no document in " << file;
    }
    TerrainBlock block;
    // HeightAt needs a whole cell, hence two grid points a side. The ground is written only after
    // this check, so a failed read leaves it as it was.
    if (!ReadTerrainBlock(document, 0, block) || !block.hasGround || !block.heights.Present() ||
        !block.surfaces.Present() || block.gridPoints < 2)
    {
        return ::testing::AssertionFailure() << "no terrain in " << file;
    }
    ground.surfaceNames = block.surfaceNames;
    ground.gridPoints = block.gridPoints;
    ground.cellSize = block.cellSize;
    const std::size_t cells = static_cast<std::size_t>(block.gridPoints) * static_cast<std::size_t>(block.gridPoints);
    // The block's values start at firstIndex and may cover only part of the grid; the points they
    // leave out keep 0.
    ground.heights.assign(cells, 0.0f);
    ground.surfaces.assign(cells, 0);
    for (std::size_t j = 0; j < block.heights.count; ++j)
    {
        ground.heights[block.heights.firstIndex + j] = block.heights.At<float>(j);
    }
    for (std::size_t j = 0; j < block.surfaces.count; ++j)
    {
        ground.surfaces[block.surfaces.firstIndex + j] = block.surfaces.At<std::int32_t>(j);
    }
    // Cleared first, so that a ground used for an earlier file does not keep that file's water.
    ground.irrigation.clear();
    if (block.irrigation.Present())
    {
        ground.irrigation.assign(cells, 0.0f);
        for (std::size_t j = 0; j < block.irrigation.count; ++j)
        {
            ground.irrigation[block.irrigation.firstIndex + j] = block.irrigation.At<float>(j);
        }
    }
    return ::testing::AssertionSuccess();
}

Colour MeanAround(const RgbPicture& picture, int cx, int cy)
{
    Colour sum = {0, 0, 0};
    int count = 0;
    for (int y = cy - 2; y <= cy + 2; ++y)
    {
        for (int x = cx - 2; x <= cx + 2; ++x)
        {
            unsigned char pixel[3];
            // A pixel the picture does not give is left out of the sum and the count alike, so it
            // does not darken the mean. With no pixel at all the result is black.
            if (picture.At(x, y, pixel))
            {
                for (int i = 0; i < 3; ++i)
                {
                    sum[static_cast<std::size_t>(i)] += pixel[i];
                }
                ++count;
            }
        }
    }
    for (double& channel : sum)
    {
        channel = count ? channel / count : 0.0;
    }
    return sum;
}

// The channels are not added up: (10, 20, 30) and (12, 15, 30) are 5 apart, not 7.
double ColourDistance(const Colour& a, const Colour& b)
{
    double largest = 0.0;
    for (std::size_t i = 0; i < 3; ++i)
    {
        largest = std::max(largest, std::abs(a[i] - b[i]));
    }
    return largest;
}
} // namespace e2e
