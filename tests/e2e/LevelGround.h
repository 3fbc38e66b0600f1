#pragma once
// What the whole-program tests read of a park: the level's terrain as the game reads it (to find
// world points of its ground) and the colours of a window capture around a pixel.
#include "XDisplay.h"

#include "engine/main/math/NiPoint3.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace e2e
{
struct LevelGround
{
    std::vector<std::wstring> surfaceNames;
    std::int32_t gridPoints = 0;
    float cellSize = 0.0f;
    std::vector<float> heights;
    std::vector<std::int32_t> surfaces;
    // The water in each cell's ground (0 to 1); empty when the file holds none.
    std::vector<float> irrigation;

    float Size() const { return cellSize * static_cast<float>(gridPoints - 1); }
    std::size_t Index(std::int32_t column, std::int32_t row) const
    {
        return static_cast<std::size_t>(column + row * gridPoints);
    }
    // The world point of the grid point: heights are kept in units of the terrain's side.
    NiPoint3 Point(std::int32_t column, std::int32_t row) const
    {
        return NiPoint3(cellSize * static_cast<float>(column), cellSize * static_cast<float>(row),
                        heights[Index(column, row)] * Size());
    }
    // The point in the middle of the cell whose lower corner is the grid point, at the mean
    // height of its corners.
    NiPoint3 CellMiddle(std::int32_t column, std::int32_t row) const;
    // The ground's height at a world point, between the grid points' heights (the two triangles of
    // a cell are not told apart: the points a test reads lie on cell corners or edges).
    float HeightAt(float x, float y) const;
    std::wstring SurfaceAt(std::int32_t column, std::int32_t row) const
    {
        const std::int32_t surface = surfaces[Index(column, row)];
        return surface >= 0 && static_cast<std::size_t>(surface) < surfaceNames.size()
                   ? surfaceNames[static_cast<std::size_t>(surface)]
                   : std::wstring();
    }
};

// The terrain of a level or saved park file.
::testing::AssertionResult ReadLevelGround(const std::filesystem::path& file, LevelGround& ground);

using Colour = std::array<double, 3>;

// The mean colour of the 5 x 5 pixels around the point.
Colour MeanAround(const RgbPicture& picture, int cx, int cy);
// The largest channel difference of two colours.
double ColourDistance(const Colour& a, const Colour& b);
} // namespace e2e
