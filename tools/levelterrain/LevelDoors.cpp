// The doors of a building placed while a level is built, as the build system makes them when it
// places a building: one per side whose INTERACTORFRONT/RIGHT/BACK/LEFT is set, at the place the
// collision system gives that side's interaction, turned to face out, linked to the building.
// Visitors and animals find a building only through its doors: a building without them serves no
// one.
#include "tools/levelterrain/FreePlayTerrain.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/StringConvert.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectCreateHelpers.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace
{
constexpr KeyId kLevelDoorSides[] = {INTERACTORFRONT, INTERACTORRIGHT, INTERACTORBACK, INTERACTORLEFT};
// The middle slot of a side, right at the building: where the game puts a door.
constexpr std::int32_t kLevelDoorSlot = 1;
constexpr std::int32_t kLevelDoorCloseness = 1;

void SetLevelDoorVec3(GameObject& door, KeyId key, const char* name, const Vec3f& value)
{
    if (door.HasVec3(key))
    {
        *door.Vec3At(key) = value;
    }
    else
    {
        door.AddVec3(name, value);
    }
}
} // namespace

bool PlaceLevelDoors(const GameObjectPtr& building, std::string& error)
{
    if (!building || !building->TestBool(BUILDING) || !building->HasVec3(TRANSLATION))
    {
        return true;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    // The interaction places are measured from the building's place on the ground mesh.
    const Vec3f at = *building->Vec3At(TRANSLATION);
    collision->SetObjectTranslation(building, NiPoint3(at.x, at.y, at.z));
    for (std::int32_t side = 0; side < 4; ++side)
    {
        if (!building->TestBool(kLevelDoorSides[side]))
        {
            continue;
        }
        std::wstring name;
        std::wstring folder;
        AppGameObject::DoorType(building, name, folder);
        const GameObjectPtr door = PlaceLevelObject(name.c_str(), folder.c_str(), at.x, at.y, 0.0f, error);
        if (!door)
        {
            return false;
        }
        PathPosition place;
        float angle = 0.0f;
        if (!collision->ComputeInteractionPosition(place, angle, door, building, side, kLevelDoorSlot,
                                                   kLevelDoorCloseness))
        {
            error += "a door of " + ToNarrow(building->GetName()) + " lies off the ground mesh\n";
            return false;
        }
        collision->SetObjectRotation(door, angle + AppGameObjectCreation::Pi());
        collision->SetObjectMeshPosition(door, place, 0.0f, 0.0f);
        float height = at.z;
        TERRAIN()->GetHeightAt(nullptr, static_cast<float>(place.x), static_cast<float>(place.y), height);
        const Vec3f doorAt(static_cast<float>(place.x), static_cast<float>(place.y), height);
        GameObject& made = *door;
        SetLevelDoorVec3(made, TRANSLATION, "translation", doorAt);
        const float r = AppGameObjectCreation::Vec3Of(door, ROTATION).z;
        const float w = AppGameObjectCreation::Vec3Of(door, DIMENSION).x;
        const float pi = AppGameObjectCreation::Pi();
        SetLevelDoorVec3(made, BACKTRANSLATION, "backtranslation",
                         doorAt + Vec3f(std::cos(-(r + pi)) * w, std::sin(-(r + pi)) * w, 0.0f));
        SetLevelDoorVec3(made, FRONTTRANSLATION, "fronttranslation",
                         doorAt + Vec3f(std::cos(-r) * w, std::sin(-r) * w, 0.0f));
        if (made.HasBool(ACTIVE))
        {
            *made.BoolAt(ACTIVE) = true;
        }
        LinkObjectPtrs(building, door);
    }
    return true;
}
