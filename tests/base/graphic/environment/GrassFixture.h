#pragma once
// A small park for the grass tests: a 17 x 17 point terrain of 200-unit cells whose every cell
// shows surface 0, a ground surface table of three surfaces ("grass" row 0, "sand" row 1 without
// decay, "rock" with no ground object and so no grass), the "decals" settings of the environment
// folder and an atlas of 4 columns and 2 rows measured without a picture.
#include "TempFolder.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectPtr.h"
#include "engine/main/core/NiPointer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

class GrassRenderer;
class NiCamera;
class TerrainImpl;
struct SurfaceData;

class GrassFixture : public ::testing::Test
{
protected:
    static constexpr float kCell = 200.0f;
    static constexpr std::int32_t kPoints = 17;
    static constexpr std::uint32_t kCells = kPoints * kPoints;
    static constexpr std::int32_t kGrass = 0;
    static constexpr std::int32_t kSand = 1;
    static constexpr std::int32_t kRock = 2;

    void SetUp() override;
    void TearDown() override;

    // The data store over the temporary folder with these "decals" lines (none: no object) and
    // the option "TextureQuality" (empty: no options).
    void StartStore(const std::string& decals, const std::string& quality = "");
    // Settings, decal table, atlas measures (512 x 256 texels), variants and blockers as
    // LoadDecals makes them, without a picture to load.
    void PrepareShared(GrassRenderer& renderer);
    SurfaceData& Cell(std::int32_t cell);
    // A grass-hiding object (OBSTACLE, HIDEGRASS, GROUNDFIXED unless told otherwise) of 100 x 100
    // units whose corner lies at (x, y).
    static GameObjectPtr MakeBlocker(float x, float y, bool hidesGrass = true);
    // A camera at the height looking straight down, with a frustum wide enough for the terrain.
    static NiPointer<NiCamera> DownwardCamera(float x, float y, float height);
    // A camera at (x, y, z) looking along +x, slightly down.
    static NiPointer<NiCamera> ForwardCamera(float x, float y, float z);

    testsupport::TempFolder temp;
    TerrainImpl* terrain = nullptr;

private:
    GameObjectHooks m_savedHooks = GameObjectHooks::Get();
};
