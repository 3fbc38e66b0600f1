// Creating a game object: the manager makes it from its type, then the object gets what the game
// decides at birth (random looks, camera view, skills, prices, money, colours), is placed, checked
// against the one-avatar rule and its object set, announced, activated and equipped.
#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/LocationServiceLocationManager.h"
#include "base/Network/NetMessages/ClientObjectMessages.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "engine/main/math/NiPoint3.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectCreateHelpers.h"
#include "game/objects/AppGameObjectCreateSteps.h"
#include "game/objects/AppGameObjectHooks.h"

using namespace AppGameObjectCreation;

namespace
{
// Adds a variable the object lacks by its key id, as GameObject::Add* would by name: creation runs
// for every bought item and placed object, and a name look-up per variable was a large share of it.
template <VariableMap M> void AddCreationVariable(GameObject& target, KeyId key, const VariableValue<M>& value)
{
    // A value the object already has wins over the default: a type that brings its own ZOOM keeps
    // it, and the 2.0 from AddCreationVariables is dropped.
    if (target.HasVariable<M>(key))
    {
        return;
    }
    target.MarkVariableChanged(key);
    target.EmplaceVariable<M>(key).first->value = value;
}

// What creation writes of the variable schema, for objects whose type and schema lack it (the
// schema hook not installed): the placement, the camera's view and the shown name.
void AddCreationVariables(const GameObjectPtr& object)
{
    using M = VariableMap;
    GameObject& target = *object;
    // Starts as false so that Activate later finds a change to make and tells the peers.
    AddCreationVariable<M::Bool>(target, ACTIVE, false);
    AddCreationVariable<M::Position>(target, POSITION, PathPosition{});
    for (const KeyId key : {TRANSLATION, ROTATION, OFFSET, HEADING})
    {
        AddCreationVariable<M::Vec3>(target, key, Vec3f());
    }
    AddCreationVariable<M::Float>(target, FINEPOSX, 0.0f);
    AddCreationVariable<M::Float>(target, FINEPOSY, 0.0f);
    AddCreationVariable<M::Int>(target, CELL, -1);
    AddCreationVariable<M::ULong>(target, PARENTID, 0u);
    // CAMERA is read from the object as the manager made it, so the view variables are added only
    // to cameras.
    if (target.TestBool(CAMERA))
    {
        AddCreationVariable<M::Float>(target, PITCH, 0.0f);
        for (const KeyId key : {ZOOM, ZOOMEGOVIEW, ZOOMGODVIEW})
        {
            AddCreationVariable<M::Float>(target, key, 2.0f);
        }
    }
    AddCreationVariable<M::WString>(target, OBJECTNAME, target.GetName());
}

// One avatar at a time: beside it only the avatar the player is placing with the build tool.
bool AvatarAllowed()
{
    // Entries that are null or whose AVATAR is no longer true do not count.
    std::size_t avatars = 0;
    for (const auto& [id, flagged] : GAMEOBJECTMANAGER()->GetFlaggedObjects(AVATAR))
    {
        avatars += flagged && flagged->TestBool(AVATAR) ? 1 : 0;
    }
    if (avatars <= 1)
    {
        return true;
    }
    bool previewIsAvatar = false;
    if (const std::uint32_t previewId = BuildObjectId())
    {
        const GameObjectPtr preview = GAMEOBJECTMANAGER()->ObjectOrNull(previewId);
        previewIsAvatar = preview && preview->TestBool(AVATAR);
    }
    // One counted avatar always passes, two pass only while the object being placed is itself an
    // avatar, and three never do. A build object id of 0 means that nothing is being placed, so
    // two are then refused.
    return avatars <= 2 && previewIsAvatar;
}

// Needs OBJECTSETNAME, which the caller tests; the folder may be missing and is then empty. On
// failure the id list is left untouched, and CreateObject destroys the object.
bool LoadObjectSet(const GameObjectPtr& object)
{
    const std::wstring folder = object->HasString(OBJECTSETFOLDER) ? ToWide(*object->StringAt(OBJECTSETFOLDER)) : L"";
    std::vector<std::uint32_t> ids;
    if (!LoadObjectSetMembers(ids, ToWide(*object->StringAt(OBJECTSETNAME)), folder))
    {
        return false;
    }
    if (object->HasULongList(OBJECTSETIDLIST))
    {
        *object->ULongListAt(OBJECTSETIDLIST) = ids;
    }
    else
    {
        object->AddULongList("objectsetidlist", ids);
    }
    return true;
}

// Sends the ids, the name and the folder, but none of the variables set during creation.
void AnnounceToClients(const GameObjectPtr& object)
{
    LocationServiceLocationManager* manager = LOCATIONSERVICELOCATIONMANAGER();
    ClientCreateLocationObject message;
    message.locationId = manager->GetConnectionId();
    message.objectId = object->GetId();
    message.objectName = object->GetName();
    message.folderName = object->GetFolder();
    manager->SendToClients(message, true, nullptr);
}

// Makes the object named in the parent's DEFAULTCHILD at the parent's place and heading, then
// links the two through PARENTID and CHILDIDLIST. It goes through CreateObject, so the child gets
// the full treatment, including a default child of its own. The caller must have checked that
// DEFAULTCHILD exists.
void CreateDefaultChild(const GameObjectPtr& parent, bool activate, std::uint32_t childId)
{
    std::string folder;
    std::string name;
    SplitDefinitionPath(*parent->StringAt(DEFAULTCHILD), folder, name);
    // The manager makes an empty object for a type the data store lacks: such a child is refused.
    if (name.empty() || !DataObjectExists(ToWide(name), ToWide(folder)))
    {
        LogDebugFormat(LOGSOURCE(), L"Invalid entry (#) in defaultchild of #", *parent->StringAt(DEFAULTCHILD),
                       parent->GetName());
        return;
    }
    // A parent without these variables puts the child at the origin with heading 0.
    const Vec3f at = parent->HasVec3(TRANSLATION) ? *parent->Vec3At(TRANSLATION) : Vec3f();
    const float heading = parent->HasVec3(ROTATION) ? parent->Vec3At(ROTATION)->z : 0.0f;
    GameObjectPtr child;
    AppGameObject::CreateObject(child, ToWide(name), ToWide(folder), NiPoint3(at.x, at.y, at.z), heading, activate, 1,
                                childId, 0);
    // Creation can refuse the child, for instance by the avatar rule; the parent then stays as it
    // is, without a link.
    if (!child)
    {
        return;
    }
    if (child->HasULong(PARENTID))
    {
        *child->ULongAt(PARENTID) = parent->GetId();
    }
    else
    {
        child->AddULong("parentid", parent->GetId());
    }
    // The list must exist before the push below, as the parent's type may not bring one.
    if (!parent->HasULongList(CHILDIDLIST))
    {
        parent->AddULongList("childidlist", {});
    }
    parent->ULongListAt(CHILDIDLIST)->push_back(child->GetId());
}
} // namespace

namespace AppGameObject
{
// Works on a local pointer and writes out only at an exit: the finished object, or null when the
// avatar rule or the object set refuses it. Both refusals come before AnnounceToClients and
// Activate, so neither has run for a refused object. Callers must test the result for null.
GameObjectPtr& CreateObject(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder,
                            const NiPoint3& position, float heading, bool activate, std::int64_t lifeCount,
                            std::uint32_t id, std::uint32_t childId)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, name, folder, id);
    // Comes first because later steps write many variables only if they exist.
    AddCreationVariables(object);
    ChooseRandomTexture(object);
    ChooseRandomMorphState(object);
    // The life count counts for animals and plants alone; for other objects the argument is
    // ignored.
    if ((object->TestBool(ANIMAL) || object->TestBool(PLANT)) && object->HasInt64(LIFECOUNT))
    {
        *object->Int64At(LIFECOUNT) = lifeCount;
    }
    if (object->TestBool(CAMERA))
    {
        SetUpCamera(object);
    }
    ApplyDefaultSkills(object);
    if (object->HasLong(FEE) && object->HasLong(DEFAULTFEE))
    {
        *object->LongAt(FEE) = *object->LongAt(DEFAULTFEE);
    }
    OpenProvidedItems(object);
    SizeUpgrades(object);

    NiPoint3 place = position;
    // The type's height replaces the caller's: position (5, 6, 0) with a DEFAULTHEIGHT of 2.5 is
    // placed at (5, 6, 2.5).
    if (object->HasFloat(DEFAULTHEIGHT))
    {
        place.z = *object->FloatAt(DEFAULTHEIGHT);
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    collision->SetObjectTranslation(object, place);
    // A heading of exactly -1 asks for the type's own direction, given in degrees: 90 becomes 90
    // times DegreeFactor(), and a type without one gets 0. An actual heading of -1 can therefore
    // not be requested.
    if (heading == -1.0f)
    {
        heading = object->HasFloat(DEFAULTDIRECTION) ? *object->FloatAt(DEFAULTDIRECTION) * DegreeFactor() : 0.0f;
    }
    collision->SetObjectRotation(object, heading);

    // Set before Activate, so that RegisterWithSystems finds STARTED and starts the effects. When
    // the object is not activated here, the flag waits for a later activation.
    if (object->TestBool(AUTOSTARTER) && object->HasBool(STARTED))
    {
        *object->BoolAt(STARTED) = true;
    }
    if (object->TestBool(MOUNTABLE) && object->HasBool(SLIDEMODE))
    {
        *object->BoolAt(SLIDEMODE) = true;
    }
    if (object->HasLong(DEFAULTMONEY) && object->HasLong(MONEY))
    {
        *object->LongAt(MONEY) = *object->LongAt(DEFAULTMONEY);
    }
    if (object->TestBool(STAFF) && object->HasLong(SALARY))
    {
        *object->LongAt(SALARY) = ECOSIM()->Salary(object);
    }

    if (object->TestBool(AVATAR))
    {
        if (object->HasBool(SLIDEMODE))
        {
            *object->BoolAt(SLIDEMODE) = true;
        }
        if (!HasAppModeFlag(kAppModeClient | kAppModeLocationService))
        {
            // The new object already exists when the avatars are counted, so it has to be
            // destroyed again when the rule refuses it.
            if (!AvatarAllowed())
            {
                DestroyObject(object->GetId(), false, false, true);
                LogDebugFormat(LOGSOURCE(), L"Only one Avatar at time allowed");
                out = GameObjectPtr();
                return out;
            }
            if (object->HasULong(USERID))
            {
                *object->ULongAt(USERID) = USERMANAGER()->GetCurrentUserId();
            }
        }
    }
    if (object->TestBool(DECORATION))
    {
        RefreshWayEditorTargets();
    }
    // The set is loaded only when a name is given; an object set without a name is kept, with no
    // members loaded.
    if (object->TestBool(OBJECTSET) && object->HasString(OBJECTSETNAME) && !LoadObjectSet(object))
    {
        DestroyObject(object->GetId(), false, false, true);
        out = GameObjectPtr();
        return out;
    }
    ApplyInitialColours(object);
    ChooseDiffuseColour(object);
    // The announcement must go out before Activate, which sends the change of ACTIVE for the same
    // id: the clients hear of the object first and of its change after. Cameras are not announced.
    if (HasAppModeFlag(kAppModeLocationService) && !object->TestBool(CAMERA))
    {
        AnnounceToClients(object);
    }
    if (activate)
    {
        Activate(object, true);
    }
    // The child does not exist yet when Activate walks the children above, so it gets the activate
    // flag and is activated by its own CreateObject call.
    if (object->HasString(DEFAULTCHILD))
    {
        CreateDefaultChild(object, activate, childId);
    }
    CreateDefaultAttachments(object, activate);
    CreateDefaultInventory(object);
    out = object;
    return out;
}
} // namespace AppGameObject
