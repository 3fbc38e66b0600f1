// visitorpark <run folder> <level file> [dung]: the whole-program visitor test's own park, written
// through the game's own saver over the staged data. A small park of two tiles: the gate in the
// south, a gravel way from it to the north edge crossed by one from west to east, a kiosk, a
// toilet block and a bush beside the way from the gate, a waste bin at it, and a lion loose in the
// north-east corner of the crossing, close enough to the way for the visitors to see it. With
// "dung", a dung pile lies on the grass north-west of the crossing (kDungOffsetX, kDungOffsetY
// from the terrain's middle), where the tests that ask for it look for it, and west of it a second
// one that dries away within half a game day (kDryingDungOffsetX, kDryingDungOffsetY).
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <string>

namespace
{
// Half the width of a way and how far it reaches from the middle, in world units (a cell is 200).
constexpr float kWayHalfWidth = 200.0f;
constexpr float kWayReach = 2000.0f;
// The dung pile's place from the terrain's middle: on grass, clear of both ways and of the lion's
// corner.
constexpr float kDungOffsetX = -350.0f;
constexpr float kDungOffsetY = 350.0f;
// The drying pile: west of the first, as far from the ways and clear of the bush.
constexpr float kDryingDungOffsetX = -650.0f;
constexpr float kDryingDungOffsetY = 350.0f;
// Its wear as laid: at the dung's own drying speed (a tenth a game day) it is gone in half a day,
// long before the first day's end, while the other, laid fresh, lasts ten days.
constexpr float kDryingDungDecay = 0.95f;

bool g_withDung = false;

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
        // The drying pile: laid near the end of its wear.
        bool drying = false;
    };
    const Placed placed[] = {
        {L"entrance", L"special", middle, middle - kWayReach, 0.0f},
        {L"kiosk", L"building", middle - 600.0f, middle - 1300.0f, 0.0f},
        {L"toiletblock", L"building", middle + 700.0f, middle - 700.0f, 0.0f},
        {L"bush", L"plant", middle - 500.0f, middle - 500.0f, 0.0f},
        {L"wastebin", L"decoration", middle + 350.0f, middle - 1000.0f, 0.0f},
        {L"lion", L"animal", middle + 900.0f, middle + 900.0f, 3.9f},
        {L"dung", L"special", middle + kDungOffsetX, middle + kDungOffsetY, 0.0f},
        {L"dung", L"special", middle + kDryingDungOffsetX, middle + kDryingDungOffsetY, 0.0f, true},
    };
    for (const Placed& entry : placed)
    {
        if (!g_withDung && std::wcscmp(entry.name, L"dung") == 0)
        {
            continue;
        }
        const GameObjectPtr object =
            PlaceLevelObject(entry.name, entry.folder, entry.x, entry.y, entry.heading, problems);
        if (!object)
        {
            return false;
        }
        // The drying pile starts near the end of its wear (DECAY is the object's and saved with
        // the park). Both piles dry at their type's DECAYSPEED: a type parameter, which the park
        // does not save, so no pile can be held from drying here; the lasting one, laid fresh,
        // outlasts the tests' two days at a tenth a day, though rain would wash it away.
        if (entry.drying)
        {
            if (!object->HasFloat(DECAY))
            {
                problems += "the dung pile carries no wear\n";
                return false;
            }
            *object->FloatAt(DECAY) = kDryingDungDecay;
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
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "dung") == 0))
    {
        std::fprintf(stderr, "usage: visitorpark <run folder> <level file> [dung]\n");
        return 2;
    }
    g_withDung = argc == 4;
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
