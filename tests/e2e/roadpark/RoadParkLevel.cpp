// roadpark <run folder> <level file>: the bundled free-play park with a gate, written through the
// game's own saver over the staged data. The park is made as the bundled one is (same layout, same
// objects in the same order), and the gate is placed last, so every object the bundled park holds
// keeps its id. A new park has no figures that justify a fee: the gate lets visitors in for free.
#include "RoadParkLayout.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
bool PlaceGate(std::string& problems)
{
    const GameObjectPtr gate =
        PlaceLevelObject(L"entrance", L"special", roadpark::kGateX, roadpark::kGateY, 0.0f, problems);
    if (!gate)
    {
        return false;
    }
    // As the build system places things: active, so that the load hands it to the AI, and set
    // down on the ground.
    if (!gate->HasBool(ACTIVE) || !gate->HasLong(FEE))
    {
        problems += "the gate cannot be activated or has no fee\n";
        return false;
    }
    *gate->BoolAt(ACTIVE) = true;
    if (gate->HasBool(GRAVITYMODE))
    {
        *gate->BoolAt(GRAVITYMODE) = true;
    }
    *gate->LongAt(FEE) = 0;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: roadpark <run folder> <level file>\n");
        return 2;
    }
    std::string text;
    std::string error;
    if (!BuildFurnishedParkLevelText(argv[1], FreePlayLayout{}, L"freeplay.loc", &PlaceGate, text, error))
    {
        std::fprintf(stderr, "roadpark: %s", error.c_str());
        return 1;
    }
    std::ofstream file(argv[2], std::ios::binary);
    file << text;
    if (!file.flush())
    {
        std::fprintf(stderr, "roadpark: %s cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
