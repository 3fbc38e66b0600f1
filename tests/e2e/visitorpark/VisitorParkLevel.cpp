// visitorpark <run folder> <level file> [dung]: the whole-program visitor test's own park, written
// through the game's own saver over the staged data. A small park of two tiles: the gate in the
// south, a gravel way from it to the north edge crossed by one from west to east, a kiosk and a
// toilet block west of the way from the gate (each with its door, as the build system places
// one), a waste bin between them, a bush and another bin north-west of the crossing, and the
// park's lion enclosure south-east of the
// crossing: its fence keeps clear of both ways, and its lion stands within the visitors' escape
// distance of the way from the gate. With "dung", a dung pile lies on the grass
// north-west of the crossing (kDungOffsetX, kDungOffsetY from the terrain's middle), where the
// tests that ask for it look for it, and north of it a second one that dries away within half a
// game day (kDryingDungOffsetX, kDryingDungOffsetY), clear of the waste bin's visitors.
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
#include <vector>

namespace
{
// Half the width of a way and how far it reaches from the middle, in world units (a cell is 200).
constexpr float kWayHalfWidth = 200.0f;
constexpr float kWayReach = 2000.0f;
// A heading that faces north (+y): three quarters of a turn.
constexpr float kNorth = 4.712389f;
// Half the side of the lion's enclosure: the fence's shortest ring.
constexpr float kEnclosureHalfSide = 400.0f;
// The dung pile's place from the terrain's middle: on grass, clear of both ways and of the lion's
// corner.
constexpr float kDungOffsetX = -350.0f;
constexpr float kDungOffsetY = 350.0f;
// The drying pile: north of the first, as far from the ways and clear of the bush and the bin.
constexpr float kDryingDungOffsetX = -350.0f;
constexpr float kDryingDungOffsetY = 650.0f;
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
    // The gate faces north, so that its newcomers step onto the way; the kiosk and the toilet
    // block face east (heading 0): their doors open towards the way.
    const Placed placed[] = {
        {L"entrance", L"special", middle, middle - kWayReach, kNorth},
        {L"kiosk", L"building", middle - 700.0f, middle - 1000.0f, 0.0f},
        {L"toiletblock", L"building", middle - 450.0f, middle - 1750.0f, 0.0f},
        {L"bush", L"plant", middle - 1000.0f, middle + 500.0f, 0.0f},
        {L"wastebin", L"decoration", middle - 600.0f, middle + 300.0f, 0.0f},
        {L"wastebin", L"decoration", middle - 400.0f, middle - 1400.0f, 0.0f},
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
        // Everything a stand can sell is on sale, as a player opens it.
        if (object->HasBoolList(PROVIDEITEMOPENLIST))
        {
            std::vector<bool>& open = *object->BoolListAt(PROVIDEITEMOPENLIST);
            open.assign(open.size(), true);
        }
        if (!PlaceLevelDoors(object, problems))
        {
            return false;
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
    // No train ride: its loop would lie across the enclosure.
    layout.railRide = false;
    // A small enclosure south-east of the crossing, its fence 300 off the way from the gate and
    // 100 off the way to the east: wherever the lion goes in it (it starts 400 from the way, its
    // meat feeder lies 1000 from it), visitors on the way from the gate come within their escape
    // distance of it, while the gate, the bin and the kiosk's and the toilet block's doors lie
    // beyond it.
    layout.enclosureHalfSide = kEnclosureHalfSide;
    layout.enclosureOffsetX = kWayHalfWidth + 300.0f + kEnclosureHalfSide;
    layout.enclosureOffsetY = -(kWayHalfWidth + 100.0f + kEnclosureHalfSide);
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
