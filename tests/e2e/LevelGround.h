#pragma once
// A level file's terrain as the game reads it, for tests that find where a ground point of the
// level lies in the window.
#include "engine/main/math/NiPoint3.h"

#include <gtest/gtest.h>

#include <cstddef>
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

// The terrain of a level or saved game (packed or not).
::testing::AssertionResult ReadLevelGround(const std::filesystem::path& file, LevelGround& ground);
} // namespace e2e
