// visitorpark <run folder> <level file>: the whole-program visitor test's own park, written
// through the game's own saver over the staged data. A small park of two tiles: the gate in the
// south, a gravel way from it to the north edge crossed by one from west to east, a kiosk, a
// toilet block and a bush beside the way from the gate, a waste bin at it, and a lion loose in the
// north-east corner of the crossing, close enough to the way for the visitors to see it.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// Half the width of a way and how far it reaches from the middle, in world units (a cell is 200).
constexpr float kWayHalfWidth = 200.0f;
constexpr float kWayReach = 2000.0f;

bool Furnish(std::string& problems)
{
    const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
    if (!PaintLevelSurface(L"pathgravel", middle - kWayHalfWidth, middle - kWayReach, middle + kWayHalfWidth,
                           middle + kWayReach) ||
        !PaintLevelSurface(L"pathgravel", middle - kWayReach, middle - kWayHalfWidth, middle + kWayReach,
                           middle + kWayHalfWidth))
    {
        problems += "the data has no gravel way surface\n";
        return false;
    }
    struct Placed
    {
        const wchar_t* name;
        const wchar_t* folder;
        float x;
        float y;
        float heading;
    };
    const Placed placed[] = {
        {L"entrance", L"special", middle, middle - kWayReach, 0.0f},
        {L"kiosk", L"building", middle - 600.0f, middle - 1300.0f, 0.0f},
        {L"toiletblock", L"building", middle + 700.0f, middle - 700.0f, 0.0f},
        {L"bush", L"plant", middle - 500.0f, middle - 500.0f, 0.0f},
        {L"wastebin", L"decoration", middle + 350.0f, middle - 1000.0f, 0.0f},
        {L"lion", L"animal", middle + 900.0f, middle + 900.0f, 3.9f},
    };
    for (const Placed& entry : placed)
    {
        const GameObjectPtr object =
            PlaceLevelObject(entry.name, entry.folder, entry.x, entry.y, entry.heading, problems);
        if (!object)
        {
            return false;
        }
        // As the build system places things: active, so that the load hands them to the AI, and
        // set down on the ground where they can stand.
        if (object->HasBool(ACTIVE))
        {
            *object->BoolAt(ACTIVE) = true;
        }
        if (object->HasBool(GRAVITYMODE))
        {
            *object->BoolAt(GRAVITYMODE) = true;
        }
        // A bare park has no figures that justify a fee: a free gate lets the campaign's visitors in.
        if (object->HasLong(FEE))
        {
            *object->LongAt(FEE) = 0;
        }
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: visitorpark <run folder> <level file>\n");
        return 2;
    }
    FreePlayLayout layout;
    layout.numTiles = 2;
    layout.exteriorWidth = 2;
    std::string text;
    std::string error;
    if (!BuildFurnishedParkLevelText(argv[1], layout, L"visitorpark.loc", &Furnish, text, error))
    {
        std::fprintf(stderr, "visitorpark: %s", error.c_str());
        return 1;
    }
    std::ofstream file(argv[2], std::ios::binary);
    file << text;
    if (!file.flush())
    {
        std::fprintf(stderr, "visitorpark: %s cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
