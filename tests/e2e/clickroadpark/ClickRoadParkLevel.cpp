// clickroadpark <run folder> <level file>: the bundled free-play park with a kiosk and a park bench
// in the start camera's view, written through the game's own saver over the staged data. The park
// is made as the bundled one is, and the two are placed last, so every object the bundled park holds
// keeps its id.
#include "ClickRoadParkLayout.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
bool Furnish(std::string& problems)
{
    using namespace clickroadpark;
    if (!PlaceLevelKiosk(kKioskX, kKioskY, problems))
    {
        return false;
    }
    const GameObjectPtr bench = PlaceLevelObject(L"parkbench", L"decoration", kBenchX, kBenchY, 0.0f, problems);
    if (!bench)
    {
        return false;
    }
    // Active as the build system leaves it, so that the load puts it into the collision world.
    if (!bench->HasBool(ACTIVE))
    {
        problems += "the bench cannot be activated\n";
        return false;
    }
    *bench->BoolAt(ACTIVE) = true;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: clickroadpark <run folder> <level file>\n");
        return 2;
    }
    FreePlayLayout layout;
    layout.kiosk = true;
    layout.stationDoor = true;
    std::string text;
    std::string error;
    if (!BuildFurnishedParkLevelText(argv[1], layout, L"freeplay.loc", &Furnish, text, error))
    {
        std::fprintf(stderr, "clickroadpark: %s", error.c_str());
        return 1;
    }
    std::ofstream file(argv[2], std::ios::binary);
    file << text;
    if (!file.flush())
    {
        std::fprintf(stderr, "clickroadpark: %s cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
