/*
 * Creates an object from its data and puts it into the player's hand, or selects the path tool
 * when the data names one. Position, heading and starting age are worked out first, then a
 * recursive builder makes the object with its default child and default attachments and registers
 * it with collision and graphics. Back in the first method the finished object gets its state for
 * being carried, its influence area, its focus and its placement marks. The builder can also be
 * used without the hand, since buildObjectId and rotationAngle are written only by the outer
 * method. A depth limit ends data that nests into itself.
 */
#include "base/Application/ObjectFolders.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/data/GraphicVariables.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/CDateImpl.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/LogFormat.h"
#include "base/utils/MTRand.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/ai/NavigationController.h"
#include "game/ai/StaffWorkArea.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/economy/Inventory.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// The animation a held actor plays.
constexpr AnimCode kHangAnimation = 161;

// The attachment's key: folder, backslash, name, every slash a backslash.
std::wstring AttachmentKey(const std::wstring& folder, const std::wstring& name)
{
    std::wstring key = folder + L"\\" + name;
    // Folder "a/b" and name "c" give a\b\c, the same key as for a folder written with a backslash.
    // The search for attachments already made relies on this.
    std::replace(key.begin(), key.end(), L'/', L'\\');
    return key;
}

// A new MORPHSTATE drawn from GRAPHICARRAY, the index drawn below `draws`; an index past the
// list takes the first. An empty list has no state to give: MORPHSTATE stays.
bool DrawMorphState(GameObject& object, std::uint32_t draws)
{
    const std::vector<std::string>* states = FindVariable<VariableMap::StringList>(object, GRAPHICARRAY);
    std::string* state = FindVariable<VariableMap::String>(object, MORPHSTATE);
    if (!states || !state || states->empty())
    {
        return false;
    }
    std::uint32_t index = MTRAND()->RandomInt(draws);
    // With three states the valid indices are 0 to 2; a drawn 3 becomes 0 instead of reading past
    // the end.
    if (index >= states->size())
    {
        index = 0;
    }
    *state = (*states)[index];
    return true;
}

void RefreshGraphic(const GameObjectPtr& object)
{
    // Only an object the graphic system already holds is taken out and added again, which rebuilds
    // its graphic from the new variables. One not yet added will pick them up when it is.
    if (InitGraphicVariables(*object) && SingletonExists<GraphicSystemImpl>() && GRAPHICSYSTEM()->HasObject(object))
    {
        GRAPHICSYSTEM()->RemoveObject(object->GetId());
        GRAPHICSYSTEM()->AddObject(object);
    }
}
} // namespace

// True means that the request was handled, not that an object is in hand: the tool path and the
// waypoint path can end without one. The tests up to the data lookup return before anything is
// changed, while later failures come after the undo step and area display have been ended.
bool BuildSystemImpl::CreateObjectFromData(const std::wstring& name, std::uint32_t wayParentId)
{
    if (buildFolder.empty() || !SingletonExists<DataImpl>() || !DataObjectExists(name, buildFolder))
    {
        return false;
    }
    const DataObjectRef ref(name, buildFolder);
    const GameObjectPtr data = ref.GetObject();
    if (!data)
    {
        return false;
    }
    if (IsEditorDialogOpen())
    {
        GROUNDVIEWER()->SetOverlayKind(GroundViewer::kOverlayInfluence);
    }
    FOCUSSYSTEM()->StopAreaVisualisation();
    // Closes a step still open before either path below begins, so the new object does not fall
    // into the step of the previous action.
    EndUndoStep();

    if (DataHasParameter(name, buildFolder, "buildtool"))
    {
        toolName = ToWide(Config::GetString("buildtool", ref, nullptr, ""));
        ClearInfluenceDisplay();
        buildObjectId = BUILDTOOLS()->SelectTool(toolName, buildFolder, name);
        // The tool may have made no object; rotationAngle then keeps its value.
        if (const GameObjectPtr made = GAMEOBJECTMANAGER()->ObjectOrNull(buildObjectId))
        {
            rotationAngle = GetRotationZ(made);
        }
        return true;
    }

    NiPoint3 p;
    // In drag mode 1 the new object takes the place of the one in hand. Otherwise it goes to the
    // mouse, which must be over the ground.
    if (dragMode == 1)
    {
        const GameObjectPtr current = GAMEOBJECTMANAGER()->ObjectOrNull(buildObjectId);
        if (!current)
        {
            return false;
        }
        p = Vec3Or0(current, TRANSLATION);
    }
    else
    {
        if (!SingletonExists<GraphicSystemImpl>() || !GRAPHICSYSTEM()->mouseOnGround)
        {
            return false;
        }
        p = GRAPHICSYSTEM()->mouseWorldPosition;
    }
    // A NaN or infinite coordinate would spread through snapping and heading into the collision
    // system, so nothing is created from one.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
    {
        return false;
    }
    if (buildFolder == GetFolder("animal") && SingletonExists<TerrainImpl>())
    {
        // Lifts an animal clear of the water: at height 20 over water 30 deep it starts at 30 +
        // 100 + 20 = 150, before heightOffset is added.
        p.z = TERRAIN()->GetWaterDepthAt(p.x, p.y) + 100.0f + p.z;
    }
    p.z += heightOffset;

    std::int64_t life = 0;
    if (DataHasParameter(name, buildFolder, "defaultage"))
    {
        const std::int32_t age = Config::GetLong("defaultage", ref, nullptr, 0);
        const std::int64_t ticksPerDay = std::max<std::int64_t>(1, GLOBALDATE()->m_TicksPerDay);
        // One unit of age is 360 days: age 2 at 1000 ticks per day gives 720000 ticks. Widening to
        // 64 bits before the product avoids an overflow, and the lower bound of 1 keeps the age
        // from vanishing when the date has no ticks per day.
        life = static_cast<std::int64_t>(age) * 360 * ticksPerDay;
    }

    const bool snapFlag = DataHasParameter(name, buildFolder, "gridsnap");
    // Water sources snap in position even with the grid off, but not in heading, which further
    // down asks only for gridsnap or the active grid.
    if (DataHasParameter(name, buildFolder, "watersource") || snapFlag || gridSnapActive)
    {
        // Read only where the type states them: a read of a missing key would add it to the data.
        const bool hasInterval = DataHasParameter(name, buildFolder, "gridsnapinterval");
        const float ownInterval =
            hasInterval ? Config::GetFloat("gridsnapinterval", ref, nullptr, gridSnapInterval) : gridSnapInterval;
        const bool hasSize = DataHasParameter(name, buildFolder, "size");
        const Vec3f size = hasSize ? Config::GetVec3("size", ref, nullptr, Vec3f()) : Vec3f();
        // The snap takes half extents, so a size of 400 by 200 passes 200 and 100. A type without
        // a size passes null instead of zeros.
        const float half[2] = {size.x * 0.5f, size.y * 0.5f};
        SnapToGrid(p, hasSize ? half : nullptr, hasInterval ? ownInterval : gridSnapInterval, false);
    }

    float h = 0.0f;
    const GameObjectPtr camera = SingletonExists<CameraSystemImpl>()
                                     ? GAMEOBJECTMANAGER()->ObjectOrNull(CAMERASYSTEM()->m_masterId)
                                     : GameObjectPtr();
    if (camera)
    {
        const Vec3f c = Vec3Or0(camera, TRANSLATION);
        // Starts from the direction between the object and the camera and takes off 0.15 of pi,
        // which is 27 degrees. Without a camera the heading stays 0.
        h = ApproxAngle(c.x - p.x, c.y - p.y) - 0.15f * std::numbers::pi_v<float>;
    }
    // Replaces the heading from the camera, so it has to come after it and before the rounding.
    if (DataHasParameter(name, buildFolder, "randomdirection"))
    {
        h = static_cast<float>(MTRAND()->RandomRealUpTo(kFullTurn));
    }
    if (snapFlag || gridSnapActive)
    {
        h = RoundToQuarterTurn(h);
    }
    // A type with a side interactor but none in front is turned a quarter, left adding and right
    // subtracting; with both sides the turns cancel. A quarter turn after the rounding keeps a
    // snapped heading on the quarter grid.
    if (!DataHasParameter(name, buildFolder, "interactorfront"))
    {
        if (DataHasParameter(name, buildFolder, "interactorleft"))
        {
            h += std::numbers::pi_v<float> / 2.0f;
        }
        if (DataHasParameter(name, buildFolder, "interactorright"))
        {
            h -= std::numbers::pi_v<float> / 2.0f;
        }
    }

    const std::uint32_t id = CreateDefaultChildren(name, buildFolder, p, h, life);
    buildObjectId = id;
    rotationAngle = 0.0f;
    const GameObjectPtr o = GAMEOBJECTMANAGER()->ObjectOrNull(id);
    if (!o)
    {
        // The id was stored before the lookup, so a failed creation has to clear it again, along
        // with the marks of the previous object.
        buildObjectId = 0;
        UpdatePlacementMarks(false, GameObjectPtr(), GameObjectPtr());
        return false;
    }
    rotationAngle = GetRotationZ(o);
    if (o->TestBool(ACTOR))
    {
        if (AnimCode* animation = FindVariable<VariableMap::AnimCode>(o, ANIMATION))
        {
            *animation = kHangAnimation;
        }
        // The same code goes into ANIMATION and the stored target, so the navigation does not hold
        // a different one.
        NavigationController::StoreTargetAnim(o, kHangAnimation);
    }
    if (o->TestBool(WAYPOINT))
    {
        if (wayParentId == 0)
        {
            // A waypoint is built only onto an existing way.
            DropBuildObject(0);
            return true;
        }
        if (std::uint32_t* parent = FindVariable<VariableMap::ULong>(o, WAYPARENTID))
        {
            *parent = wayParentId;
        }
    }
    if (o->TestBool(RANDOMMORPHSTATE) && o->HasStringList(GRAPHICARRAY) && o->HasString(MORPHSTATE))
    {
        const std::uint32_t count =
            static_cast<std::uint32_t>(FindVariable<VariableMap::StringList>(o, GRAPHICARRAY)->size());
        // The builder has already added the object to the graphic system, so a new state has to be
        // followed by a refresh to be seen.
        if (DrawMorphState(*o, count))
        {
            RefreshGraphic(o);
        }
    }
    if (o->TestBool(STAFF))
    {
        // The member's work area comes with it and follows it while it is carried.
        CreateEmitterTargetObject(o);
        PlaceLinkedObject(o);
    }
    // A feeder starts with DECAY and TIME at 1, whatever its data states.
    if (o->TestBool(FEEDER))
    {
        if (float* decay = FindVariable<VariableMap::Float>(o, DECAY))
        {
            *decay = 1.0f;
        }
        if (float* time = FindVariable<VariableMap::Float>(o, TIME))
        {
            *time = 1.0f;
        }
    }
    ShowInfluenceArea(o);
    FocusObject(o, false, o->TestBool(OBSTACLE), true);
    // Comes last, when state, area and focus belong to the new object.
    UpdatePlacementMarks(true, o, GameObjectPtr());
    return true;
}

std::uint32_t BuildSystemImpl::CreateDefaultChildren(const std::wstring& name, const std::wstring& folder,
                                                     NiPoint3 position, float heading, std::int64_t life)
{
    return CreateDefaultChildrenAt(name, folder, position, heading, life, 0);
}

// Makes one object and, through itself, its default child. Returns the new id, or 0 when the
// nesting is too deep or the data gives no object. A child finishes its own call first, so it is
// in collision and graphics before its parent.
std::uint32_t BuildSystemImpl::CreateDefaultChildrenAt(const std::wstring& name, const std::wstring& folder,
                                                       NiPoint3 position, float heading, std::int64_t life, int depth)
{
    // Depth counts from 0 and the limit itself is still built. Without this test a type naming
    // itself as its default child would recurse without end.
    if (depth > kMaxDefaultDepth)
    {
        LogConsoleFormat(LOGSOURCE(), L"BuildSystem: default children of # nest deeper than #; # is not created",
                         folder, kMaxDefaultDepth, name);
        return 0;
    }
    GameObjectPtr o;
    if (SingletonExists<DataImpl>() && DataObjectExists(name, folder))
    {
        GAMEOBJECTMANAGER()->CreateObject(o, name, folder, 0);
    }
    if (!o)
    {
        return 0;
    }
    // Life is written only for animals and plants; other kinds ignore the age passed in.
    if (o->TestBool(ANIMAL) || o->TestBool(PLANT))
    {
        if (std::int64_t* count = FindVariable<VariableMap::Int64>(o, LIFECOUNT))
        {
            *count = life;
        }
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    // Position and heading must be set before the child is made, because the child reads both back
    // from this object.
    collision->SetObjectTranslation(o, position);
    collision->SetObjectRotation(o, heading);
    if (const std::string* child = FindVariable<VariableMap::String>(o, DEFAULTCHILD))
    {
        std::wstring childName;
        std::wstring childFolder;
        SplitFilePathA(childName, childFolder, *child);
        // The child is given life 0, so a parent's default age is not passed on.
        const std::uint32_t childId =
            CreateDefaultChildrenAt(childName, childFolder, Vec3Or0(o, TRANSLATION), GetRotationZ(o), 0, depth + 1);
        // A missing child is logged and the parent is kept.
        if (childId == 0)
        {
            LogDebugFormat(LOGSOURCE(), L"Invalid defaultchild (#) of #", *child, name);
        }
        else
        {
            AdoptDefaultChild(o, GAMEOBJECTMANAGER()->ObjectOrNull(childId));
        }
    }
    CreateDefaultAttachmentsAt(o, depth);
    UpdateBoundingCenter(*o);
    // Registered after the child and the attachments are in place, so collision and graphics
    // receive the complete object.
    collision->AddGameObject(o);
    if (SingletonExists<GraphicSystemImpl>())
    {
        GRAPHICSYSTEM()->AddObject(o);
    }
    return o->GetId();
}

bool BuildSystemImpl::CreateDefaultAttachments(const GameObjectPtr& owner)
{
    return CreateDefaultAttachmentsAt(owner, 0);
}

// Returns false only without an owner or without the list. Too deep a nesting and entries that
// fail still give true. What has been made is recorded on the owner, so a second call adds just
// the entries not yet there.
bool BuildSystemImpl::CreateDefaultAttachmentsAt(const GameObjectPtr& owner, int depth)
{
    if (!owner || !owner->HasStringList(DEFAULTATTACHMENTLIST))
    {
        return false;
    }
    if (depth > kMaxDefaultDepth)
    {
        LogConsoleFormat(LOGSOURCE(), L"BuildSystem: default attachments of # nest deeper than #; none are created",
                         owner->GetName(), kMaxDefaultDepth);
        return true;
    }
    // A copy: the attachments made below change the owner's variables.
    const std::vector<std::string> entries = *FindVariable<VariableMap::StringList>(owner, DEFAULTATTACHMENTLIST);
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (const std::string& entry : entries)
    {
        std::wstring n;
        std::wstring f;
        SplitFilePathA(n, f, entry);
        if (f.empty())
        {
            // What the entry makes lies in the owner's folder, and is recorded under it.
            f = owner->GetFolder();
        }
        // Looked up again for each entry, because the list may be created or grow during the loop.
        // It also means that an entry listed twice is normally made once.
        const std::vector<std::wstring>* made =
            FindVariable<VariableMap::WStringList>(owner, DEFAULTBASEATTACHMENTLIST);
        if (made && std::find(made->begin(), made->end(), AttachmentKey(f, n)) != made->end())
        {
            continue;
        }
        GameObjectPtr a;
        if (SingletonExists<DataImpl>() && DataObjectExists(n, f))
        {
            manager->CreateObject(a, n, f, 0);
        }
        if (!a)
        {
            LogDebugFormat(LOGSOURCE(), L"Invalid entry (#) in defaultattachmentlist of #", entry, owner->GetName());
            continue;
        }
        if (a->TestBool(AUTOSTARTER))
        {
            if (bool* started = FindVariable<VariableMap::Bool>(a, STARTED))
            {
                *started = true;
            }
        }
        if (a->TestBool(RANDOMMORPHSTATE) && a->HasStringList(GRAPHICARRAY) && a->HasString(MORPHSTATE))
        {
            const std::size_t count = FindVariable<VariableMap::StringList>(a, GRAPHICARRAY)->size();
            // The test for 0 comes first because count is unsigned and 0 - 1 would wrap to a huge
            // number. Setting the graphic variables is enough here, as the attachment enters the
            // graphic system only further down.
            if (count > 0 && DrawMorphState(*a, static_cast<std::uint32_t>(count - 1)))
            {
                InitGraphicVariables(*a);
            }
        }
        if (owner->TestBool(INVENTORY))
        {
            if (std::vector<std::uint32_t>* items = FindVariable<VariableMap::ULongList>(owner, INVENTORYLIST))
            {
                const bool listed = std::find(items->begin(), items->end(), a->GetId()) != items->end();
                // Searched before the new item is put on the list, so the search looks for an
                // earlier copy and not for this one.
                const bool uniqueHeld =
                    a->TestBool(UNIQUE) && Inventory::FindItem(owner->GetId(), a->GetName(), a->GetFolder()) != 0;
                if (!Inventory::CanUseItem(owner->GetId(), a->GetName(), a->GetFolder(), false) || listed || uniqueHeld)
                {
                    // Not taken: it would stay in the park unattached and be saved with it.
                    manager->RemoveObject(a->GetId());
                    // Skips the record below as well, so a later call tries this entry again.
                    continue;
                }
                items->push_back(a->GetId());
                owner->SetULongListChanged(INVENTORYLIST);
                // An item that cannot be equipped stays in the inventory without being attached.
                if (Inventory::CanEquipOn(owner->GetId(), a->GetId()))
                {
                    // An item can take several slots, and each is freed of another holder before
                    // the attachment. An item for slots A and B thus unequips the holder of A and
                    // the holder of B; an empty slot name is passed over.
                    for (const std::string& slot : OBJECTSUBORDINATOR()->GetChildSlots(a->GetId()))
                    {
                        if (slot.empty())
                        {
                            continue;
                        }
                        const std::uint32_t holder = OBJECTSUBORDINATOR()->FindChildInSlot(owner->GetId(), slot);
                        if (holder != 0 && holder != a->GetId())
                        {
                            Inventory::UnequipItem(owner->GetId(), holder, 0, false, a->GetId(), true);
                        }
                    }
                    OBJECTSUBORDINATOR()->Attach(owner->GetId(), a->GetId());
                }
            }
        }
        else
        {
            // An owner without an inventory takes its attachments directly, with no test of use or
            // uniqueness.
            OBJECTSUBORDINATOR()->Attach(owner->GetId(), a->GetId());
        }
        if (!owner->HasWStringList(DEFAULTBASEATTACHMENTLIST))
        {
            owner->AddWStringList("defaultbaseattachmentlist", {});
        }
        // Recorded under the name and folder the object itself reports; these have to match the
        // entry's for the search above to find it. The list is fetched after it may have been
        // added, so the pointer is valid.
        FindVariable<VariableMap::WStringList>(owner, DEFAULTBASEATTACHMENTLIST)
            ->push_back(AttachmentKey(a->GetFolder(), a->GetName()));
        if (SingletonExists<GraphicSystemImpl>())
        {
            GRAPHICSYSTEM()->AddObject(a);
        }
        // Attachments may bring their own. The raised depth stops a type that lists itself.
        CreateDefaultAttachmentsAt(a, depth + 1);
    }
    return true;
}
