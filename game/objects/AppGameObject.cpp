#include "game/objects/AppGameObject.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/CameraSystemImpl.h"
#include "base/graphic/GraphicSystemImpl.h"
#include "base/graphic/LightSystemImpl.h"
#include "engine/main/math/NiPoint3.h"
#include "game/economy/EcoSimImpl.h"
#include "game/objects/AppGameObjectHooks.h"

#include <cmath>

namespace
{
// pi / 180 with pi computed as the game does it, in single precision.
float DegreeFactor()
{
    static const float g_factor = 4.0f * std::atan(1.0f) / 180.0f;
    return g_factor;
}

// The ids of an id list, copied: destroying and activating change the lists while they are walked.
std::vector<std::uint32_t> IdList(const GameObjectPtr& object, KeyId key)
{
    return object->HasULongList(key) ? *object->ULongListAt(key) : std::vector<std::uint32_t>();
}

float FloatOr(const GameObjectPtr& object, KeyId key, float fallback)
{
    return object->HasFloat(key) ? *object->FloatAt(key) : fallback;
}

// The camera's view from its type's defaults: pitch, offset behind and above the target, zoom.
void SetUpCamera(const GameObjectPtr& camera)
{
    const float pitch = FloatOr(camera, DEFAULTPITCH, 0.0f) * DegreeFactor();
    if (camera->HasFloat(PITCH))
    {
        *camera->FloatAt(PITCH) = pitch;
    }
    const float maxDistance = FloatOr(camera, MAXDISTANCE, 0.0f);
    if (camera->HasVec3(OFFSET))
    {
        Vec3f& offset = *camera->Vec3At(OFFSET);
        offset.x = -maxDistance;
        offset.z =
            (maxDistance - FloatOr(camera, MINDISTANCE, 0.0f)) * std::tan(-pitch) + FloatOr(camera, VIEWHEIGHT, 0.0f);
    }
    if (camera->HasVec3(HEADING))
    {
        camera->Vec3At(HEADING)->y = pitch;
    }
    const std::pair<KeyId, KeyId> zooms[] = {
        {ZOOM, DEFAULTZOOM}, {ZOOMEGOVIEW, DEFAULTZOOMEGOVIEW}, {ZOOMGODVIEW, DEFAULTZOOMGODVIEW}};
    for (const auto& [zoom, fallback] : zooms)
    {
        if (camera->HasFloat(zoom) && camera->HasFloat(fallback))
        {
            *camera->FloatAt(zoom) = *camera->FloatAt(fallback);
        }
    }
}

// What creation writes of the variable schema, for the objects that lack it: the placement,
// the camera's view and the shown name (the object's own name until the language texts give
// one). The full schema comes with the game object layer.
void AddCreationVariables(const GameObjectPtr& object)
{
    GameObject& target = *object;
    if (!target.HasBool(ACTIVE))
    {
        target.AddBool("active", false);
    }
    if (!target.HasPosition(POSITION))
    {
        target.AddPosition("position", PathPosition{});
    }
    for (const char* name : {"translation", "rotation", "offset", "heading"})
    {
        if (!target.HasVec3ByName(name))
        {
            target.AddVec3(name, Vec3f());
        }
    }
    for (const char* name : {"fineposx", "fineposy"})
    {
        if (!target.HasFloatByName(name))
        {
            target.AddFloat(name, 0.0f);
        }
    }
    if (!target.HasInt(CELL))
    {
        target.AddInt("cell", -1);
    }
    if (!target.HasULong(PARENTID))
    {
        target.AddULong("parentid", 0u);
    }
    if (target.TestBool(CAMERA))
    {
        if (!target.HasFloat(PITCH))
        {
            target.AddFloat("pitch", 0.0f);
        }
        for (const char* name : {"zoom", "zoomegoview", "zoomgodview"})
        {
            if (!target.HasFloatByName(name))
            {
                target.AddFloat(name, 2.0f);
            }
        }
    }
    if (!target.HasWString(OBJECTNAME))
    {
        target.AddWString("objectname", target.GetName());
    }
}

} // namespace

namespace AppGameObject
{
GameObjectPtr& CreateObject(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder,
                            const NiPoint3& position, float heading, bool activate, std::int64_t lifeCount,
                            std::uint32_t id, std::uint32_t /*childId*/)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, name, folder, id);
    AddCreationVariables(object);
    if ((object->TestBool(ANIMAL) || object->TestBool(PLANT)) && object->HasInt64(LIFECOUNT))
    {
        *object->Int64At(LIFECOUNT) = lifeCount;
    }
    if (object->TestBool(CAMERA))
    {
        SetUpCamera(object);
    }
    NiPoint3 place = position;
    if (object->HasFloat(DEFAULTHEIGHT))
    {
        place.z = *object->FloatAt(DEFAULTHEIGHT);
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    collision->SetObjectTranslation(object, place);
    if (heading == -1.0f)
    {
        heading = object->HasFloat(DEFAULTDIRECTION) ? *object->FloatAt(DEFAULTDIRECTION) * DegreeFactor() : 0.0f;
    }
    collision->SetObjectRotation(object, heading);
    if (activate)
    {
        Activate(object, true);
    }
    out = object;
    return out;
}

void DestroyObjectRecursive(std::uint32_t id, std::vector<std::uint32_t>* linkedIdsOut,
                            std::vector<bool>* linkDirectionsOut, bool sell, bool useSellValue, bool withLinked)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const GameObjectPtr object = manager->ObjectOrNull(id);
    if (!object)
    {
        return;
    }
    const std::vector<std::uint32_t> linked = IdList(object, LINKEDOBJECTS);
    const std::vector<bool> directions =
        object->HasBoolList(LINKEDDIRECTIONS) ? *object->BoolListAt(LINKEDDIRECTIONS) : std::vector<bool>();
    if (linkedIdsOut)
    {
        *linkedIdsOut = linked;
    }
    if (linkDirectionsOut)
    {
        *linkDirectionsOut = directions;
    }
    if (sell)
    {
        ECOSIM()->BookObjectPrice(object, object->TestBool(ANIMAL) ? "animalsale" : "facilitysale", false,
                                  useSellValue);
    }
    // The undo system copies the object as it stands, links and children included.
    if (const auto record = GetAppGameObjectHooks().recordDestroyedObject)
    {
        record(object, sell);
    }
    UnlinkAll(object, true);

    for (KeyId list : {CHILDIDLIST, LIMBIDLIST, LAYERIDLIST})
    {
        for (std::uint32_t child : IdList(object, list))
        {
            DestroyObjectRecursive(child, nullptr, nullptr, false, false, true);
        }
    }
    OBJECTSUBORDINATOR()->Detach(id);
    if (object->TestBool(INVENTORY))
    {
        for (std::uint32_t item : IdList(object, INVENTORYLIST))
        {
            DestroyObjectRecursive(item, nullptr, nullptr, false, false, true);
        }
    }
    // The object leaves with the links it had.
    if (object->HasULongList(LINKEDOBJECTS))
    {
        *object->ULongListAt(LINKEDOBJECTS) = linked;
        if (object->HasBoolList(LINKEDDIRECTIONS))
        {
            *object->BoolListAt(LINKEDDIRECTIONS) = directions;
        }
    }
    // The removal hook unregisters the object as it leaves the manager; without it (tests, tools
    // that install only the data store's hooks) the layer does it here.
    if (GetGameObjectHooks().objectRemoved != &OnRemoveObject)
    {
        UnregisterFromSystems(object);
    }
    manager->RemoveObject(id);

    // Linked pieces that need more links than they have left go with it.
    if (withLinked)
    {
        for (std::uint32_t other : linked)
        {
            const GameObjectPtr partner = manager->ObjectOrNull(other);
            if (!partner || !partner->HasULong(MINNUMLINKS))
            {
                continue;
            }
            const std::size_t links =
                partner->HasULongList(LINKEDOBJECTS) ? partner->ULongListAt(LINKEDOBJECTS)->size() : 0;
            if (links < *partner->ULongAt(MINNUMLINKS))
            {
                DestroyObjectRecursive(other, nullptr, nullptr, sell, useSellValue, withLinked);
            }
        }
    }
}
} // namespace AppGameObject

void AddAppGameObjectHooks(GameObjectHooks& hooks)
{
    hooks.objectRemoved = &AppGameObject::OnRemoveObject;
    hooks.registerVariables = &AppGameObject::RegisterVariablesHook;
}
