// The doors of buildings: one per side whose INTERACTORFRONT/RIGHT/BACK/LEFT is set, placed where
// the collision system puts the interaction place of that side, linked to the building.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectCreateHelpers.h"
#include "game/objects/AppGameObjectHooks.h"

#include <cmath>
#include <string>

namespace
{
constexpr KeyId kSideFlags[] = {INTERACTORFRONT, INTERACTORRIGHT, INTERACTORBACK, INTERACTORLEFT};
// The interaction place of a side: its middle slot, right at the building.
constexpr std::int32_t kDoorSlot = 1;
constexpr std::int32_t kDoorCloseness = 1;

void SetVec3(const GameObjectPtr& object, KeyId key, const char* name, const Vec3f& value)
{
    if (object->HasVec3(key))
    {
        *object->Vec3At(key) = value;
    }
    else
    {
        object->AddVec3(name, value);
    }
}
} // namespace

namespace AppGameObject
{
void DoorType(const GameObjectPtr& building, std::wstring& name, std::wstring& folder)
{
    name = L"door";
    folder = building->GetFolder();
    if (!building->HasStringList(DOORLIST) || building->StringListAt(DOORLIST)->empty())
    {
        return;
    }
    std::wstring entryFolder;
    AppGameObjectCreation::SplitDefinitionPath(ToWide(building->StringListAt(DOORLIST)->front()), entryFolder, name);
    if (!entryFolder.empty())
    {
        folder = entryFolder;
    }
}

void CreateDoors(const GameObjectPtr& building, bool recordUndo)
{
    if (!building || !building->TestBool(BUILDING))
    {
        return;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    for (std::int32_t side = 0; side < 4; ++side)
    {
        if (!building->TestBool(kSideFlags[side]))
        {
            continue;
        }
        UpdateEntranceHeight(building);
        std::wstring name;
        std::wstring folder;
        DoorType(building, name, folder);
        // The manager makes an object of any name: a type the data lacks would be a door of no
        // shape.
        if (!DataObjectExists(LowerCase(name), LowerCase(folder)))
        {
            LogConsoleFormat(LOGSOURCE(), L"No door type #\\# for #: no door", folder, name, building->GetName());
            continue;
        }
        Vec3f raised = AppGameObjectCreation::Vec3Of(building, TRANSLATION);
        if (building->HasFloat(ENTRANCEHEIGHT))
        {
            raised.z += *building->FloatAt(ENTRANCEHEIGHT);
        }
        GameObjectPtr door;
        CreateObject(door, name, folder, raised, 0.0f, true, 0, 0, 0);
        if (!door)
        {
            continue;
        }
        PathPosition place;
        float angle = 0.0f;
        if (!collision->ComputeInteractionPosition(place, angle, door, building, side, kDoorSlot, kDoorCloseness))
        {
            // Never placed, never recorded: it goes as if it had not been made.
            DestroyObject(door->GetId(), false, false, false);
            continue;
        }
        collision->SetObjectRotation(door, angle + AppGameObjectCreation::Pi());
        collision->SetObjectMeshPosition(door, place, 0.0f, 0.0f);
        // The place in world units, whether or not the door is filed in the cells yet.
        Vec3f at(static_cast<float>(place.x), static_cast<float>(place.y),
                 AppGameObjectCreation::Vec3Of(door, TRANSLATION).z);
        SetVec3(door, TRANSLATION, "translation", at);
        const float r = AppGameObjectCreation::Vec3Of(door, ROTATION).z;
        const float w = AppGameObjectCreation::Vec3Of(door, DIMENSION).x;
        Vec3f back = at + Vec3f(std::cos(-(r + AppGameObjectCreation::Pi())) * w,
                                std::sin(-(r + AppGameObjectCreation::Pi())) * w, 0.0f);
        const Vec3f front = at + Vec3f(std::cos(-r) * w, std::sin(-r) * w, 0.0f);
        if (door->HasFloat(STAIRHEIGHT))
        {
            const float stair = *door->FloatAt(STAIRHEIGHT);
            back.z += stair;
            at.z += stair / 2.0f;
            SetVec3(door, TRANSLATION, "translation", at);
        }
        SetVec3(door, BACKTRANSLATION, "backtranslation", back);
        SetVec3(door, FRONTTRANSLATION, "fronttranslation", front);
        if ((building->TestBool(FENCE) || building->TestBool(JAMBLESSRAIL)) && (side == 0 || side == 2))
        {
            // A gate in a fence part sits in the part's line, half the part less the door from
            // the middle.
            const Vec3f partBack = AppGameObjectCreation::Vec3Of(building, BACKTRANSLATION);
            const Vec3f partFront = AppGameObjectCreation::Vec3Of(building, FRONTTRANSLATION);
            const Vec3f along = partFront - partBack;
            const float length = along.Length();
            if (length > 1e-6f)
            {
                const Vec3f u = along * (1.0f / length);
                const float a = length / 2.0f - w;
                const Vec3f moved = side == 0 ? raised + u * a : raised - u * a;
                collision->SetObjectTranslation(door, moved);
                SetVec3(door, TRANSLATION, "translation", moved);
            }
        }
        LinkObjectPtrs(building, door);
        if (recordUndo)
        {
            RecordCreatedObject(door);
        }
    }
}
} // namespace AppGameObject
