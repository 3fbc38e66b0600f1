// The click of a path tool: ending a drag, starting a way or a fence-like drag, and placing gates;
// the placement test of the tool object under the cursor.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/build/BuildControllerSet.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CFenceBuildController.h"
#include "game/build/CPathBuildController.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/build/CSnapSystemImplShared.h"
#include "game/economy/EcoSimImpl.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectCreateSteps.h"
#include "game/objects/AppGameObjectHooks.h"

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

using snapsystem::Is;
using snapsystem::IsAny;

namespace
{
constexpr float kApplyPi = std::numbers::pi_v<float>;
// A gate's default jambs are made only while it stands at most this far above the ground.
constexpr float kDefaultJambMaxHeight = 100.0f;
// A building gate may stand at most this far above the ground.
constexpr float kBuildingGateMaxHeight = 5.0f;
// Fence part ends whose heights differ by more than this slope: no gate goes in.
constexpr float kMaxPartSlope = 0.05f;

bool IsFenceLikeTool(const std::wstring& tool)
{
    return tool == L"fencetool" || tool == L"bridgetool" || tool == L"catwalktool" || tool == L"railtool" ||
           tool == L"bridgewaytool";
}

float ToolFloatOr0(const GameObjectPtr& object, KeyId key)
{
    const float* value = FindVariable<VariableMap::Float>(object, key);
    return value ? *value : 0.0f;
}

const std::string* FirstListEntry(const GameObjectPtr& object, KeyId key)
{
    const std::vector<std::string>* list = FindVariable<VariableMap::StringList>(object, key);
    return list && !list->empty() ? &list->front() : nullptr;
}

// The object leaves the collision system, the graphics and the game object manager.
void DiscardToolObject(const GameObjectPtr& tool)
{
    if (SingletonExists<CollisionSystemImpl>())
    {
        COLLISIONSYSTEM()->RemoveGameObject(tool->GetId());
    }
    if (SingletonExists<GraphicSystemImpl>())
    {
        GRAPHICSYSTEM()->RemoveObject(tool->GetId());
    }
    GAMEOBJECTMANAGER()->RemoveObject(tool->GetId());
}

// The ids that do not count as colliders of a tool object snapped onto the target: the target
// itself and, on a jambless rail, its neighbouring pieces and the pillars between them.
std::set<std::uint32_t> IgnoredColliders(const GameObjectPtr& target)
{
    std::set<std::uint32_t> ignored;
    if (!target)
    {
        return ignored;
    }
    ignored.insert(target->GetId());
    if (target->TestBool(JAMBLESSRAIL))
    {
        ignored.insert(FindLinkedObjectByDirection(target, JAMBLESSRAIL, true));
        ignored.insert(FindLinkedObjectByDirection(target, PILLAR, true));
        const std::uint32_t previous = FindLinkedObjectByDirection(target, JAMBLESSRAIL, false);
        ignored.insert(previous);
        const GameObjectPtr previousPiece = snapsystem::FindObject(previous);
        if (previousPiece)
        {
            ignored.insert(FindLinkedObjectByDirection(previousPiece, PILLAR, true));
        }
    }
    ignored.erase(0);
    return ignored;
}

// The first object, in id order, that blocks the tool object where it stands; null when none.
GameObjectPtr FindToolCollider(const GameObjectPtr& obj, const GameObjectPtr& target)
{
    if (!SingletonExists<CollisionSystemImpl>())
    {
        return GameObjectPtr();
    }
    const std::string* type = FindVariable<VariableMap::String>(obj, COLLISIONTYPE);
    CollisionSystemImpl::IdSet found;
    if (!COLLISIONSYSTEM()->CollectOverlappingAgents(type ? *type : std::string(), obj, found, true))
    {
        return GameObjectPtr();
    }
    const std::set<std::uint32_t> ignored = IgnoredColliders(target);
    const bool jambOnJamb = obj->TestBool(JAMB) && Is(target, JAMB);
    for (const std::uint32_t id : found)
    {
        if (id == obj->GetId() || ignored.count(id) != 0)
        {
            continue;
        }
        const GameObjectPtr other = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (!other || (jambOnJamb && other->TestBool(GATE)))
        {
            continue;
        }
        if (BuildSystemImpl::IsBlockingObject(obj, other) && BuildSystemImpl::OverlapsVertically(obj, other))
        {
            return other;
        }
    }
    return GameObjectPtr();
}

// Whether the point lies strictly inside the terrain, more than the margin from every edge.
bool LiesOffTheBorder(const NiPoint3& t, float margin)
{
    const float side = SingletonExists<TerrainImpl>() ? TERRAIN()->GetTerrainSize() : 0.0f;
    return t.x > margin && t.x < side - margin && t.y > margin && t.y < side - margin;
}

// The heading a default jamb stands with beside a gate of the heading.
float DefaultJambHeading(float gateHeading)
{
    const float heading = gateHeading - kApplyPi / 2.0f;
    return BUILDSYSTEM()->snapRotation90 ? RoundToQuarterTurn(heading) : heading;
}
// The two jambs a lone gate with DEFAULTJAMB gets at its ends, linked to it; none while it stands
// more than kDefaultJambMaxHeight above the ground or without an emitter list to name them.
void CreateDefaultJambs(const GameObjectPtr& gate)
{
    const std::string* defaultJamb = FindVariable<VariableMap::String>(gate, DEFAULTJAMB);
    if (!defaultJamb || (!gate->HasStringList(EMITTERTARGET) && !gate->HasStringList(EMITTERFOLDER)))
    {
        return;
    }
    const NiPoint3 t = Vec3Or0(gate, TRANSLATION);
    float ground = 0.0f;
    // Ground that cannot be read counts as too far below.
    if (!snapsystem::GroundHeightAt(t.x, t.y, ground) || t.z > ground + kDefaultJambMaxHeight)
    {
        return;
    }
    std::wstring name = ToWide(*defaultJamb) + L"_j";
    if (const std::string* emitter = FirstListEntry(gate, EMITTERTARGET))
    {
        name = ToWide(*emitter);
    }
    std::wstring folder = gate->GetFolder();
    if (const std::string* emitterFolder = FirstListEntry(gate, EMITTERFOLDER))
    {
        folder = ToWide(*emitterFolder);
    }
    const NiPoint3 offset = Vec3Or0(gate, EMITTEROFFSET);
    const float heading = snapsystem::HeadingOf(gate);
    const float reach = Vec3Or0(gate, DIMENSION).x + offset.x;
    // Along the gate as its heading runs (towards (cos, -sin)), the emitter's sideways offset a
    // quarter turn from it, as a snapped object's.
    const NiPoint3 u = snapsystem::HeadingVector(heading);
    const NiPoint3 v(-u.y, u.x, 0.0f);
    for (const float side : {-1.0f, 1.0f})
    {
        const float x = t.x + side * reach * u.x - offset.y * v.x;
        const float y = t.y + side * reach * u.y - offset.y * v.y;
        float height = 0.0f;
        snapsystem::GroundHeightAt(x, y, height);
        GameObjectPtr jamb;
        if (!BuildTypeExists(name, folder))
        {
            LogDebugFormat(LOGSOURCE(), L"# in # not found", name, folder);
            return;
        }
        AppGameObject::CreateObject(jamb, name, folder, NiPoint3(std::floor(x + 0.5f), std::floor(y + 0.5f), height),
                                    DefaultJambHeading(heading), true, 0, 0, 0);
        if (!jamb)
        {
            LogDebugFormat(LOGSOURCE(), L"# in # not found", name, folder);
            continue;
        }
        LinkObjects(gate->GetId(), jamb->GetId());
        RecordCreation(jamb, false, false);
    }
}

// The gate's DEFAULTCHILD ("folder\name"), made as its child and shown.
void CreateGateChild(const GameObjectPtr& gate)
{
    const std::string* entry = FindVariable<VariableMap::String>(gate, DEFAULTCHILD);
    if (!entry)
    {
        return;
    }
    std::wstring name;
    std::wstring folder;
    SplitFilePathA(name, folder, *entry);
    const GameObjectPtr child = BuildTypeExists(name, folder) ? NewBuildObjectOfType(name, folder) : GameObjectPtr();
    if (!child)
    {
        LogDebugFormat(LOGSOURCE(), L"Invalid defaultchild (#) of #", *entry, gate->GetName());
        return;
    }
    if (std::uint32_t* parent = FindVariable<VariableMap::ULong>(child, PARENTID))
    {
        *parent = gate->GetId();
    }
    else
    {
        child->AddULong("parentid", gate->GetId());
    }
    if (!gate->HasULongList(CHILDIDLIST))
    {
        gate->AddULongList("childidlist", {});
    }
    gate->ULongListAt(CHILDIDLIST)->push_back(child->GetId());
    if (SingletonExists<GraphicSystemImpl>())
    {
        GRAPHICSYSTEM()->AddObject(child);
    }
}

// A vendor gate's item fees and open flags, one per provided item (the lists are sized to the
// items first, so a shorter list from the data is never written past), and its upgrades' flags.
void OpenVendorLists(const GameObjectPtr& gate)
{
    const std::vector<std::string>* items = FindVariable<VariableMap::StringList>(gate, PROVIDEITEMLIST);
    if (gate->TestBool(VENDOR) && items && !items->empty())
    {
        if (!gate->HasLongList(PROVIDEITEMFEELIST))
        {
            gate->AddLongList("provideitemfeelist", {});
        }
        if (!gate->HasBoolList(PROVIDEITEMOPENLIST))
        {
            gate->AddBoolList("provideitemopenlist", {});
        }
        gate->LongListAt(PROVIDEITEMFEELIST)->resize(items->size(), 0);
        gate->BoolListAt(PROVIDEITEMOPENLIST)->resize(items->size(), false);
        AppGameObjectCreation::OpenProvidedItems(gate);
    }
    const std::vector<std::string>* upgrades = FindVariable<VariableMap::StringList>(gate, UPGRADELIST);
    if (upgrades && !upgrades->empty())
    {
        if (!gate->HasBoolList(UPGRADEOPENLIST))
        {
            gate->AddBoolList("upgradeopenlist", {});
        }
        AppGameObjectCreation::SizeUpgrades(gate);
    }
}

// The pie menu's add-rail command on a placed rail gate: the gate is the selected object, and a
// rail starts at its front end.
void StartRailFromGate(const GameObjectPtr& gate)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    build->SelectObject(gate);
    const Vec3f* front = FindVariable<VariableMap::Vec3>(gate, FRONTTRANSLATION);
    build->pendingStart = front ? *front : Vec3Or0(gate, TRANSLATION);
    build->pendingStartValid = true;
    build->AddRailFromObject(gate);
    // The start served this rail only.
    build->pendingStartValid = false;
}

// A fence-like drag from the tool object: onto a free end of a fence or rail, onto a jamb it
// stands on, or on the ground.
bool StartFenceDrag(CBuildToolsImpl& tools, const GameObjectPtr& build, const GameObjectPtr& tool, std::uint32_t start)
{
    BuildControllerSet* controllerSet = tools.controllerSet.get();
    CSnapSystemImpl* snap = SNAPSYSTEM();
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    controllerSet->SelectForObject(build);
    // The tool object goes once the drag runs; a drag that does not start keeps it following the
    // cursor.
    const auto beginDrag = [&]
    {
        if (!controllerSet->BeginDrag())
        {
            controllerSet->Deselect();
            return false;
        }
        AppGameObject::DestroyDoors(tool);
        DiscardToolObject(tool);
        tools.toolObjectId = 0;
        return true;
    };

    // Onto a free end of a fence or rail.
    if (IsAny(snapsystem::FindObject(start), {FENCE, JAMBLESSRAIL}))
    {
        collision->SetObjectTranslation(build, snap->snapPoint);
        if (Vec3f* translation = FindVariable<VariableMap::Vec3>(build, TRANSLATION))
        {
            translation->z = snap->snapPoint.z;
        }
        if (!tool->TestBool(JAMB))
        {
            const float turn = snap->startSide == SnapSide::kBack ? kApplyPi : 0.0f;
            collision->SetObjectRotation(build, snapsystem::HeadingOf(tool) + turn);
        }
        return beginDrag();
    }

    // Onto a jamb the tool object stands on.
    bool blocked = false;
    CollisionSystemImpl::IdSet overlapping;
    collision->FindOverlappingObjects(tool, overlapping, false, true);
    for (const std::uint32_t id : overlapping)
    {
        const GameObjectPtr other = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (!other || other == build || other == tool || !BuildSystemImpl::OverlapsVertically(tool, other))
        {
            continue;
        }
        blocked = true;
        if (!other->TestBool(JAMB) || !snap->CanConnect(tools.toolObjectId, id))
        {
            continue;
        }
        NiPoint3 at = Vec3Or0(other, TRANSLATION);
        at.z -= ToolFloatOr0(tool, DEEPNESS);
        if (!collision->SetObjectTranslation(tool, at) || !collision->SetObjectTranslation(build, at))
        {
            controllerSet->Deselect();
            return false;
        }
        collision->SetObjectRotation(build, snapsystem::HeadingOf(other));
        snap->startObjectId = start;
        return beginDrag();
    }
    if (blocked)
    {
        controllerSet->Deselect();
        return false;
    }

    // On the ground.
    NiPoint3 at = Vec3Or0(tool, TRANSLATION);
    float ground = 0.0f;
    if (snapsystem::GroundHeightAt(at.x, at.y, ground))
    {
        at.z = ground;
    }
    at.z -= ToolFloatOr0(build, DEEPNESS);
    if (!collision->SetObjectTranslation(build, at))
    {
        controllerSet->Deselect();
        return false;
    }
    return beginDrag();
}

// The tool object's gate placed: alone with its default jambs, onto a rail, or as a rail gate;
// then the next gate follows the cursor.
bool PlaceGate(CBuildToolsImpl& tools, std::uint32_t& buildObjectId, const GameObjectPtr& tool, std::uint32_t start)
{
    const GameObjectPtr target = snapsystem::FindObject(start);
    if (SingletonExists<CollisionSystemImpl>())
    {
        COLLISIONSYSTEM()->RemoveGameObject(tool->GetId());
    }
    CBuildToolsImpl::RemoveFromGraphics(tool);
    AppGameObject::Activate(tool, true);
    RecordCreation(tool, true, true);
    ECOSIM()->BookObjectPrice(tool, "construction", true, false);

    bool railGate = false;
    if (Is(target, FENCE) && !target->TestBool(JAMBLESSRAIL))
    {
        // Into a fence part: the part is split at the gate's two ends.
        if (tool->TestBool(JAMBLESSRAIL))
        {
            LinkObjects(target->GetId(), tool->GetId());
        }
        else
        {
            tools.InsertJambIntoFence(nullptr, tool, target);
        }
    }
    else if (Is(target, JAMBLESSRAIL))
    {
        LinkObjectPtrs(target, tool);
    }
    else if (tool->TestBool(RAIL) && tool->HasStringList(EMITTERTARGET))
    {
        const std::string* emitter = FirstListEntry(tool, EMITTERTARGET);
        const std::string* folder = FirstListEntry(tool, EMITTERFOLDER);
        if (emitter)
        {
            tools.CreateSnappedObject(ToWide(*emitter), folder ? ToWide(*folder) : tool->GetFolder(), tool);
        }
        railGate = true;
    }
    else
    {
        CreateDefaultJambs(tool);
    }

    // The gate stands; the next one follows the cursor.
    tools.toolObjectId = 0;
    AppGameObject::CreateDoors(tool, true);
    OBJECTSUBORDINATOR()->UpdateChildTransforms(tool);
    AppGameObject::CreateDefaultInventory(tool);
    CreateGateChild(tool);
    if (std::int32_t* fee = FindVariable<VariableMap::Long>(tool, FEE))
    {
        if (const std::int32_t* defaultFee = FindVariable<VariableMap::Long>(tool, DEFAULTFEE))
        {
            *fee = *defaultFee;
        }
    }
    OpenVendorLists(tool);

    if (railGate)
    {
        buildObjectId = 0;
        EndUndoStep();
        StartRailFromGate(tool);
        return true;
    }
    // Copies: selecting writes the tool's names anew.
    const std::wstring name = tools.currentTool;
    const std::wstring folder = tools.toolFolder;
    const std::wstring key = tools.toolKey;
    buildObjectId = tools.SelectTool(name, folder, key);
    EndUndoStep();
    BeginUndoStep();
    return true;
}
} // namespace

bool CBuildToolsImpl::ApplyTool(std::uint32_t& buildObjectId, const GameObjectPtr& objectUnderCursor)
{
    if (!controllerSet)
    {
        return false;
    }
    if (const CPathBuildController* current = controllerSet->GetCurrent(); current && current->dragStarted)
    {
        return controllerSet->EndDrag();
    }
    if (!SingletonExists<GraphicSystemImpl>() || !GRAPHICSYSTEM()->mouseOnGround)
    {
        return false;
    }
    const NiPoint3 pick = GRAPHICSYSTEM()->mouseWorldPosition;
    const GameObjectPtr build = snapsystem::FindObject(buildObjectId);
    if (!build)
    {
        return false;
    }
    if (currentTool == L"waytool")
    {
        if (!COLLISIONSYSTEM()->SetObjectTranslation(build, pick))
        {
            return false;
        }
        if (SingletonExists<CCellPartitionSystemImpl>() && CELLPARTITIONSYSTEM()->IsOutsideBuildArea(build))
        {
            return false;
        }
        controllerSet->SelectForObject(build);
        controllerSet->BeginDrag();
        return true;
    }
    if (!IsFenceLikeTool(currentTool))
    {
        return false;
    }
    const GameObjectPtr tool = snapsystem::FindObject(toolObjectId);
    if (!tool)
    {
        return false;
    }
    CSnapSystemImpl* snap = SNAPSYSTEM();
    snap->startObjectId = 0;
    snap->endObjectId = 0;
    snap->startSide = SnapSide::kNone;
    snap->endSide = SnapSide::kNone;
    NiPoint3 point = Vec3Or0(tool, TRANSLATION);
    const std::uint32_t caught = snap->SnapToObject(tool, objectUnderCursor, point, false, true);
    if (!CanPlaceToolObject(tool, snapsystem::FindObject(caught)))
    {
        controllerSet->Deselect();
        return false;
    }
    std::uint32_t start = snap->startObjectId;
    if (IsAny(build, {JAMBLESSRAIL, BRIDGEWAY}))
    {
        std::int32_t around = 0;
        snap->AttachToNeighbour(toolObjectId, around);
        start = snap->startObjectId;
    }
    if (tool->TestBool(GATE))
    {
        return PlaceGate(*this, buildObjectId, tool, start);
    }
    return StartFenceDrag(*this, build, tool, start);
}

bool CBuildToolsImpl::CanPlaceToolObject(const GameObjectPtr& obj, const GameObjectPtr& target)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    if (!obj)
    {
        return false;
    }
    const auto refuse = [build](PlacementHint hint, std::int64_t value = 0)
    {
        build->ShowHint(hint, value);
        return false;
    };
    std::int32_t limit = 0;
    if (ECOSIM()->IsAccountBlocked("construction", limit))
    {
        return refuse(PlacementHint::kBlockedAcquirement, limit);
    }
    if (obj->TestBool(TERRAFORMER) && !CheckObjectGround(obj))
    {
        return refuse(PlacementHint::kBuildOnFlatGround);
    }
    const NiPoint3 t = Vec3Or0(obj, TRANSLATION);
    const NiPoint3 dimension = Vec3Or0(obj, DIMENSION);
    if (const float* maxDepth = FindVariable<VariableMap::Float>(obj, MAXWATERDEPTH);
        maxDepth && SingletonExists<TerrainImpl>() && TERRAIN()->GetWaterDepthAt(t.x, t.y) > *maxDepth)
    {
        return refuse(PlacementHint::kWaterTooDeep);
    }
    if (obj->TestBool(RAILDECORATION))
    {
        if (!Is(target, JAMBLESSRAIL))
        {
            return refuse(PlacementHint::kRailDecoration);
        }
        if (dimension.x > Vec3Or0(target, DIMENSION).x)
        {
            return refuse(PlacementHint::kNotEnoughSpace);
        }
    }
    if (obj->TestBool(GATE) && IsAny(target, {FENCE, JAMBLESSRAIL}))
    {
        if (dimension.x > Vec3Or0(target, DIMENSION).x)
        {
            return refuse(PlacementHint::kNotEnoughSpace);
        }
        const Vec3f* front = FindVariable<VariableMap::Vec3>(target, FRONTTRANSLATION);
        const Vec3f* back = FindVariable<VariableMap::Vec3>(target, BACKTRANSLATION);
        if (front && back && std::fabs(front->z - back->z) > kMaxPartSlope)
        {
            return refuse(PlacementHint::kBuildOnGround);
        }
    }
    if (obj->TestBool(GATE) && obj->TestBool(BUILDING))
    {
        float ground = 0.0f;
        // Ground that cannot be read counts as too far below.
        if (!snapsystem::GroundHeightAt(t.x, t.y, ground) || t.z > ground + kBuildingGateMaxHeight)
        {
            return refuse(PlacementHint::kBuildOnGround);
        }
    }
    if (SingletonExists<CCellPartitionSystemImpl>() && CELLPARTITIONSYSTEM()->IsOutsideBuildArea(obj))
    {
        return refuse(PlacementHint::kBuildInsidePark);
    }
    if (!obj->TestBool(JAMBLESSRAIL))
    {
        if (const GameObjectPtr collider = FindToolCollider(obj, target))
        {
            return refuse(PlacementHint::kCollider, collider->GetId());
        }
    }
    if (obj->TestBool(SNAPTOBORDER))
    {
        const float margin = obj->TestBool(GATE) ? dimension.y : dimension.x;
        if (LiesOffTheBorder(t, margin))
        {
            return refuse(PlacementHint::kNotOnBorder);
        }
    }
    build->ShowHint(PlacementHint::kToolHelp);
    return true;
}

std::uint32_t CBuildToolsImpl::CreateSnappedObject(const std::wstring& name, const std::wstring& folder,
                                                   const GameObjectPtr& target)
{
    const GameObjectPtr obj = NewBuildObjectOfType(name, folder);
    if (!obj)
    {
        return 0;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    const float heading = snapsystem::HeadingOf(target) + (Is(target, CATWALK) ? kApplyPi / 2.0f : 0.0f);
    collision->SetObjectRotation(obj, heading);
    const float turned = snapsystem::HeadingOf(obj);
    // Along the heading as the part's own ends lie (a heading runs towards (cos, -sin)), and the
    // emitter's sideways offset a quarter turn from it.
    const NiPoint3 u = snapsystem::HeadingVector(turned);
    const NiPoint3 v(-u.y, u.x, 0.0f);
    const float reach = Vec3Or0(target, DIMENSION).x;
    const NiPoint3 offset = Vec3Or0(target, EMITTEROFFSET);
    const NiPoint3 centre = Vec3Or0(target, TRANSLATION) - v * offset.y + NiPoint3(0.0f, 0.0f, offset.z);
    const NiPoint3 back = centre - u * (reach + offset.x);
    const NiPoint3 front = centre + u * (reach + offset.x);
    CFenceBuildController::StretchPartBetween(back, obj, front, false, true);
    AppGameObject::Activate(obj, true);
    RecordCreation(obj, false, true);
    if (target)
    {
        LinkObjectPtrs(target, obj);
    }
    const CSnapSystemImpl* snap = SNAPSYSTEM();
    if (snap->endObjectId != 0)
    {
        LinkObjects(snap->endObjectId, obj->GetId());
        AppGameObject::ResetPartRotation(snap->endObjectId, snap->endSide != SnapSide::kBack);
    }
    return obj->GetId();
}

void CBuildToolsImpl::RemoveFromGraphics(const GameObjectPtr& obj)
{
    if (!obj || !SingletonExists<GraphicSystemImpl>())
    {
        return;
    }
    GraphicSystemImpl* graphics = GRAPHICSYSTEM();
    graphics->RemoveObject(obj->GetId());
    for (const std::uint32_t id : CollectDescendants(obj->GetId()))
    {
        graphics->RemoveObject(id);
    }
}
