// fencepark <run folder> <level file>: the fence milestone's own park, written through the game's
// own saver over the staged data. Four tiles of the free-play ground with a bush on the line where
// the test's enclosure has its north side, level ground under the side that takes the gate, and
// money in the account for the fences.
#include "FenceParkLayout.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

namespace
{
// A gate goes only into a part whose two ends stand at one height, and the free-play ground slopes
// gently everywhere: the grid points of a band around the gate's side are set to one height. The band reaches a few
// cells past the side on every hand, so that the ground's smoothing between grid points keeps the side itself flat.
bool LevelGateSide(std::string& problems)
{
    TerrainImpl* terrain = TERRAIN();
    const float y = fencepark::kGateSideY;
    // The height of the side's first corner, the park's middle: the start camera stands where the
    // loader puts it over that point.
    float height = 0.0f;
    if (!terrain->GetHeightAt(nullptr, fencepark::kGateSideFromX, y, height))
    {
        problems += "the ground under the gate's side has no height\n";
        return false;
    }
    constexpr float kReach = 600.0f;
    const std::int32_t n = terrain->GetNumGridPoints();
    const float cell = terrain->GetCellSize();
    const float size = terrain->GetTerrainSize();
    GroundGrid& grid = terrain->GetGroundGrid();
    std::set<std::int32_t> levelled;
    for (std::int32_t r = 0; r < n; ++r)
    {
        for (std::int32_t c = 0; c < n; ++c)
        {
            const float px = static_cast<float>(c) * cell;
            const float py = static_cast<float>(r) * cell;
            if (px >= fencepark::kGateSideFromX - kReach && px <= fencepark::kGateSideToX + kReach &&
                std::fabs(py - y) <= kReach)
            {
                const std::int32_t i = c + r * n;
                grid.Heights()[i] = height / size;
                levelled.insert(i);
            }
        }
    }
    grid.UpdateHeightRange();
    grid.ComputeNormals();
    terrain->InvalidateRefinedHeights(levelled);
    // The check the gate makes, on the side's two ends.
    float from = 0.0f;
    float to = 0.0f;
    terrain->GetHeightAt(nullptr, fencepark::kGateSideFromX, y, from);
    terrain->GetHeightAt(nullptr, fencepark::kGateSideToX, y, to);
    if (std::fabs(from - to) > 0.01f)
    {
        problems += "the gate's side is still not level\n";
        return false;
    }
    return true;
}

bool Furnish(std::string& problems)
{
    if (!LevelGateSide(problems))
    {
        return false;
    }
    const GameObjectPtr bush =
        PlaceLevelObject(L"bush", L"plant", fencepark::kBushX, fencepark::kBushY, 0.0f, problems);
    if (!bush)
    {
        return false;
    }
    // As the build system places things: on the collision mesh (a plant that was never set down
    // there has no mesh position, and the fence's commit does not find it under a part), active,
    // and set down on the ground.
    const Vec3f at = *bush->Vec3At(TRANSLATION);
    COLLISIONSYSTEM()->SetObjectTranslation(bush, NiPoint3(at.x, at.y, at.z));
    if (bush->HasBool(ACTIVE))
    {
        *bush->BoolAt(ACTIVE) = true;
    }
    if (bush->HasBool(GRAVITYMODE))
    {
        *bush->BoolAt(GRAVITYMODE) = true;
    }
    ECOSIM()->SetDeposit(fencepark::kDeposit);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: fencepark <run folder> <level file>\n");
        return 2;
    }
    FreePlayLayout layout;
    layout.numTiles = fencepark::kTiles;
    layout.exteriorWidth = 2;
    layout.railRide = false;
    std::string text;
    std::string error;
    if (!BuildFurnishedParkLevelText(argv[1], layout, L"fencepark.loc", &Furnish, text, error))
    {
        std::fprintf(stderr, "fencepark: %s", error.c_str());
        return 1;
    }
    std::ofstream file(argv[2], std::ios::binary);
    file << text;
    if (!file.flush())
    {
        std::fprintf(stderr, "fencepark: %s cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
