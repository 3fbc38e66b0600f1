// fencepark <run folder> <level file>: the fence milestone's own park, written through the game's
// own saver over the staged data. Four tiles of the free-play ground with a bush on the line where
// the test's enclosure has its north side, and money in the account for the fences.
#include "FenceParkLayout.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/terrain/TerrainImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
bool Furnish(std::string& problems)
{
    const GameObjectPtr bush =
        PlaceLevelObject(L"bush", L"plant", fencepark::kBushX, fencepark::kBushY, 0.0f, problems);
    if (!bush)
    {
        return false;
    }
    // As the build system places things: active, and set down on the ground.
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
