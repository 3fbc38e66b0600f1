// staffpark <run folder> <level file>: the bundled free-play park with work for each kind of staff,
// written through the game's own saver over the staged data. The park is made as the bundled one
// is (same layout, same objects in the same order); then come a patch of dry lawn, the park clock,
// a dropped cup, a worn-down toilet block with its doors, the train station broken down, the
// lion's flu and the five members of staff (two of them mechanics), each with its work area (its
// first link) and wanting work from the start, as staff that have stood idle do. See
// StaffParkLayout.h for the places.
#include "StaffParkLayout.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "game/objects/AppGameObject.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The need of work (53): its satisfaction at 0 makes a member look for work at once.
constexpr NeedCode kWorkNeed = 53;

// As the build system places things: active, so that the load hands it to the AI, and set down.
void SetDown(const GameObjectPtr& object)
{
    if (object->HasBool(ACTIVE))
    {
        *object->BoolAt(ACTIVE) = true;
    }
    if (object->HasBool(GRAVITYMODE))
    {
        *object->BoolAt(GRAVITYMODE) = true;
    }
}

GameObjectPtr Place(const wchar_t* name, const wchar_t* folder, float x, float y, float heading, std::string& problems)
{
    const GameObjectPtr object = PlaceLevelObject(name, folder, x, y, heading, problems);
    if (object)
    {
        SetDown(object);
    }
    return object;
}

// A member of staff of the kind at (x, y) with its work area there, its tools in its inventory and
// its work wanted.
bool PlaceMember(const wchar_t* kind, float x, float y, std::string& problems)
{
    const GameObjectPtr member = Place(kind, L"staff", x, y, 0.0f, problems);
    const GameObjectPtr area = Place(L"workarea", L"staffhome", x, y, 0.0f, problems);
    if (!member || !area)
    {
        return false;
    }
    AppGameObject::CreateDefaultInventory(member);
    float* work = member->FloatAtByName(NeedCodes::MakeKeyName("sat", kWorkNeed).c_str());
    if (!work || !member->HasULongList(LINKEDOBJECTS) || !area->HasULongList(LINKEDOBJECTS))
    {
        problems += "a member of staff has no need of work or cannot be linked to its work area\n";
        return false;
    }
    *work = 0.0f;
    LinkObjectPtrs(member, area);
    return true;
}

bool Furnish(std::string& problems)
{
    using namespace staffpark;
    if (!PaintLevelSurface(L"lawndry", kLawnX - kLawnHalf, kLawnY - kLawnHalf, kLawnX + kLawnHalf, kLawnY + kLawnHalf))
    {
        problems += "the data has no dry lawn surface\n";
        return false;
    }
    if (!Place(L"parkclock", L"decoration", kClockX, kClockY, kClockHeading, problems) ||
        !Place(L"colacup", L"item", kCupX, kCupY, 0.0f, problems))
    {
        return false;
    }
    // A toilet block worn down, with the doors the mechanic comes through, and the park's own
    // ride, the train's station, broken down.
    const GameObjectPtr toilets = Place(L"toiletblock", L"building", kToiletsX, kToiletsY, 0.0f, problems);
    GameObjectPtr lion;
    GameObjectPtr station;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        if (object && object->GetName() == L"lion")
        {
            lion = object;
        }
        if (object && object->GetName() == L"trainstation")
        {
            station = object;
        }
    }
    if (!toilets || !lion || !station)
    {
        problems += "the toilet block cannot be placed or the bundled park has no lion or train station\n";
        return false;
    }
    if (!toilets->HasFloat(DECAY) || !station->HasFloat(DECAY) || !lion->HasString(DISEASE))
    {
        problems += "the toilet block or the train station carries no wear or the lion no disease\n";
        return false;
    }
    *toilets->FloatAt(DECAY) = kToiletsWear;
    *station->FloatAt(DECAY) = kStationWear;
    *lion->StringAt(DISEASE) = kLionDisease;
    const Vec3f stationAt = *station->Vec3At(TRANSLATION);
    if (!PlaceLevelDoors(toilets, problems))
    {
        return false;
    }
    return PlaceMember(L"cleaner", kCupX - 300.0f, kCupY, problems) &&
           PlaceMember(L"gardener", kLawnX - kLawnHalf - 300.0f, kLawnY, problems) &&
           PlaceMember(L"mechanic", kToiletsX, kToiletsY + kMechanicOffsetY, problems) &&
           PlaceMember(L"mechanic", stationAt.x + kStationMechanicOffsetX, stationAt.y, problems) &&
           PlaceMember(L"veterinarian", kEnclosureX, kEnclosureY + 300.0f, problems);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: staffpark <run folder> <level file>\n");
        return 2;
    }
    std::string text;
    std::string error;
    // The train station with its door, as the shipped park has it, for the mechanic to come through.
    FreePlayLayout layout;
    layout.stationDoor = true;
    if (!BuildFurnishedParkLevelText(argv[1], layout, L"freeplay.loc", &Furnish, text, error))
    {
        std::fprintf(stderr, "staffpark: %s", error.c_str());
        return 1;
    }
    std::ofstream file(argv[2], std::ios::binary);
    file << text;
    if (!file.flush())
    {
        std::fprintf(stderr, "staffpark: %s cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
