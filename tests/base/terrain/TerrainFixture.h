#pragma once
// A terrain over a private data folder: "init" holds the terrain settings, a few terraform tool
// settings and the types they need. Debug and console lines are collected; the terrain hooks are
// the test's own (a viewer that records its redraw requests and turns the cells the test names,
// and a small surface table). Everything is put back after each test.
#include "TempFolder.h"
#include "base/terrain/TerrainImpl.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

class TerrainFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes init/<relative>.
    void WriteData(const std::string& relative, const std::string& text) const;
    // A fresh data store over the folder (the settings files written by SetUp and the test).
    void StartStore();
    // TERRAIN() initialised with water configured; asserts success.
    TerrainImpl* MakeTerrain(std::int32_t numTiles, std::int32_t cellsPerTileSide, float cellSize,
                             std::uint16_t resolution);
    // Sets every stored height from a world-height function of the world position and tells the
    // grid and the refined cache.
    template <class F> void ShapeGround(TerrainImpl* terrain, F worldHeight)
    {
        const std::int32_t n = terrain->GetNumGridPoints();
        const float cell = terrain->GetTerrainSize() / static_cast<float>(n - 1);
        std::set<std::int32_t> all;
        for (std::int32_t i = 0; i < n * n; ++i)
        {
            terrain->GetGroundGrid().Heights()[i] =
                worldHeight(static_cast<float>(i % n) * cell, static_cast<float>(i / n) * cell) /
                terrain->GetTerrainSize();
            all.insert(i);
        }
        terrain->GetGroundGrid().UpdateHeightRange();
        terrain->GetGroundGrid().ComputeNormals();
        terrain->InvalidateRefinedHeights(all);
    }

    int CountDebug(const std::wstring& text) const;
    int CountConsole(const std::wstring& text) const;
    void ClearLogs();

    testsupport::TempFolder folder;
};

// The test viewer and surface table of the terrain hooks.
struct TestGround
{
    static std::set<std::int32_t> turnedCells;
    // Per change: which entry was called ("surfaces", "heights", "overlay", "exterior").
    static std::vector<std::string> calls;
    static std::uint32_t surfaceCount;
    static bool singleRock;
};
