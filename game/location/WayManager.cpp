/*
 * Keeps ways, which are game objects holding an ordered list of waypoint ids, and plans the path
 * from each waypoint to its successor. Nearly all state sits in the objects' variables: the way
 * lists its waypoints and each waypoint names its parent way, so edits have to change both sides.
 * Objects are looked up by id when needed, with 0 standing for none, because one may have been
 * destroyed meanwhile. Appending, inserting and moving lead to PlanSegment, which also turns the
 * following waypoint to the heading the path arrives with. Actors store a way id and an index into
 * its list.
 */
#include "game/location/WayManager.h"

#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/KeyNames.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/ai/NavigationController.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectCreateHelpers.h"
#include "game/objects/AppGameObjectHooks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
using AppGameObjectCreation::Vec3Of;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;

// Id 0 means no object and is answered without a lookup.
GameObjectPtr ObjectById(std::uint32_t id)
{
    return id != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
}

// Having a waypoint list is what makes an object a way here, so callers may dereference that list
// once the result is non-null.
GameObjectPtr FindWayObject(std::uint32_t id)
{
    GameObjectPtr way = ObjectById(id);
    return way && way->HasULongList(WAYPOINTLIST) ? way : GameObjectPtr();
}

// Returns 0 when the variable is missing. No way is found for 0, so list lookups that follow give
// the empty list. The waypoint itself must not be null.
std::uint32_t ParentWay(const GameObjectPtr& waypoint)
{
    return waypoint->HasULong(WAYPARENTID) ? *waypoint->ULongAt(WAYPARENTID) : 0u;
}

void SetParentWay(const GameObjectPtr& waypoint, std::uint32_t way)
{
    if (waypoint->HasULong(WAYPARENTID))
    {
        *waypoint->ULongAt(WAYPARENTID) = way;
    }
}

// Copies the variable of the map when both objects have it.
template <VariableMap M> void CopyVariable(const GameObjectPtr& from, const GameObjectPtr& to, KeyId key)
{
    if (from->HasVariable<M>(key) && to->HasVariable<M>(key))
    {
        *to->VariableAt<M>(key) = *from->VariableAt<M>(key);
    }
}

// Brings an angle into one non-negative turn. fmod keeps the sign of its input, so a negative
// remainder gets a full turn added: -pi/2 becomes 3pi/2, and 5pi/2 becomes pi/2.
float WrapAngle(float angle)
{
    angle = std::fmod(angle, kTwoPi);
    return angle < 0.0f ? angle + kTwoPi : angle;
}

// Also false while the graphics system has no indications at all.
bool HasIndication(const std::wstring& name)
{
    GraphicSystemImpl* graphics = GRAPHICSYSTEM();
    return graphics->indications && graphics->indications->FindEntryIndexByName(name) >= 0;
}
} // namespace

std::wstring WayTypeName(std::int32_t type)
{
    switch (type)
    {
    case kWayVoltige:
        return L"voltige";
    case kWayHandwork:
        return L"handwork";
    default:
        return L"default";
    }
}

// The match is exact and case-sensitive; any other name falls back to the default type.
std::int32_t WayTypeFromName(const std::wstring& name)
{
    if (name == L"voltige")
    {
        return kWayVoltige;
    }
    return name == L"handwork" ? kWayHandwork : kWayDefault;
}

WayManager* WAYMANAGER()
{
    return AccessSingleton<WayManager>();
}

WayManager::~WayManager()
{
    ReleaseSingleton(this);
}

// Ways ------------------------------------------------------------------------------------------

std::uint32_t WayManager::CreateWay(const std::wstring& name, bool loop, std::int32_t type)
{
    // Names must stay unique because FindWay returns the first match it meets.
    if (FindWay(name) != 0)
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not create Way, Name already exists!");
        return 0;
    }
    GameObjectPtr way;
    AppGameObject::CreateObject(way, L"way", L"special", Vec3f(), -1.0f, true, 0, 0, 0);
    if (!way || !way->HasULongList(WAYPOINTLIST))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not create Way #: no way definition in special", name);
        // An object made without a waypoint list is destroyed again, so a failed call leaves no
        // stray object behind.
        if (way)
        {
            AppGameObject::DestroyObject(way->GetId(), false, false, false);
        }
        return 0;
    }
    // Only the name is added when the definition lacks it; the loop flag and the type have to come
    // with the definition.
    if (!way->HasWString(OBJECTNAME))
    {
        way->AddWString("objectname", name);
    }
    *way->WStringAt(OBJECTNAME) = name;
    *way->BoolAt(WAYLOOP) = loop;
    *way->IntAt(WAYTYPE) = type;
    // A new way starts empty, whatever list the definition brought along.
    way->ULongListAt(WAYPOINTLIST)->clear();
    return way->GetId();
}

// Returns 0 when the source is no way or the name with "_copy" is taken, so a second copy fails
// while the first still has that name. Waypoints that cannot be copied are logged and left out,
// and the shorter way is still returned.
std::uint32_t WayManager::CopyWay(std::uint32_t wayId)
{
    const GameObjectPtr source = FindWayObject(wayId);
    if (!source)
    {
        return 0;
    }
    const std::wstring name = source->HasWString(OBJECTNAME) ? *source->WStringAt(OBJECTNAME) : std::wstring();
    const std::uint32_t copy = CreateWay(name + L"_copy", source->TestBool(WAYLOOP),
                                         source->HasInt(WAYTYPE) ? *source->IntAt(WAYTYPE) : kWayDefault);
    if (copy == 0)
    {
        return 0;
    }
    // The source's list is copied first: appending to the copy could otherwise not touch it,
    // but a waypoint object that vanishes on the way must not shift the rest.
    const std::vector<std::uint32_t> ids = GetWaypointList(wayId);
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        const GameObjectPtr from = ObjectById(ids[i]);
        std::uint32_t added = 0;
        // A vanished source leaves added at 0, which resolves to no object below, so one test
        // covers both a missing source and a failed creation.
        if (from)
        {
            added = AddWaypoint(copy, Vec3Of(from, TRANSLATION), *from->WStringAt(WAYPOINTTARGETMUSIC),
                                Vec3Of(from, ROTATION).z, *from->AnimCodeAt(WAYPOINTTARGETANIMATION),
                                *from->FloatAt(WAYPOINTTARGETDURATION), *from->LongAt(WAYPOINTTARGETKEY),
                                *from->ULongAt(WAYPOINTTARGETOBJECTID));
        }
        const GameObjectPtr to = ObjectById(added);
        if (!to)
        {
            LogConsoleFormat(LOGSOURCE(), L"failed to copy waypoint #", static_cast<std::int32_t>(i));
            continue;
        }
        // AddWaypoint set only the basic values. The circle values must be in place before
        // PlaceOnCircle reads them, and the turn ratio and section length before the next append
        // plans the segment that starts here.
        CopyVariable<VariableMap::Float>(from, to, WAYPOINTTARGETDURATION);
        CopyVariable<VariableMap::AnimCode>(from, to, WALKANIM);
        CopyVariable<VariableMap::AnimCode>(from, to, WAYPOINTTARGETANIMATION);
        CopyVariable<VariableMap::Long>(from, to, WAYPOINTTARGETKEY);
        CopyVariable<VariableMap::Bool>(from, to, WAYPOINTPLAYERAUTONAVIGATION);
        CopyVariable<VariableMap::Bool>(from, to, WAYPOINTPLAYERAUTOACTION);
        CopyVariable<VariableMap::ULong>(from, to, WAYPOINTTARGETOBJECTID);
        CopyVariable<VariableMap::Vec3>(from, to, WAYPOINTTARGETMOUSEGESTURE);
        CopyVariable<VariableMap::Float>(from, to, WAYPOINTCIRCLERADIUS);
        CopyVariable<VariableMap::Int>(from, to, WAYPOINTCIRCLEANGLE);
        CopyVariable<VariableMap::Vec3>(from, to, WAYPOINTCIRCLECENTER);
        CopyVariable<VariableMap::Float>(from, to, WAYPOINTCIRCLEPATHTURNRATIO);
        CopyVariable<VariableMap::Int>(from, to, WAYPOINTCIRCLEPATHSECTIONLENGTH);
        CopyVariable<VariableMap::WString>(from, to, WAYPOINTTARGETMUSIC);
        // Does nothing for a waypoint without a valid circle. Otherwise it moves the new waypoint,
        // which is still the last of the copy, and the segment leading to it is planned again.
        PlaceOnCircle(added);
    }
    return copy;
}

// Walks the game objects until a way with exactly this name turns up, so the cost grows with the
// number of objects. Returns 0 when there is none.
std::uint32_t WayManager::FindWay(const std::wstring& name) const
{
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        if (object && object->HasULongList(WAYPOINTLIST) && object->HasWString(OBJECTNAME) &&
            *object->WStringAt(OBJECTNAME) == name)
        {
            return id;
        }
    }
    return 0;
}

// Goes by the WAY flag and the stored type, not by the waypoint list as FindWayObject does.
bool WayManager::IsWayOfType(const GameObjectPtr& object, std::int32_t type)
{
    return object && object->TestBool(WAY) && object->HasInt(WAYTYPE) && *object->IntAt(WAYTYPE) == type;
}

// Ids whose object is gone are skipped, so positions in the result can differ from indices in the
// way. An empty way still returns true; false means there is no such way.
bool WayManager::GetWaypoints(std::uint32_t way, std::vector<GameObjectPtr>& out) const
{
    out.clear();
    if (!FindWayObject(way))
    {
        return false;
    }
    for (std::uint32_t id : GetWaypointList(way))
    {
        if (GameObjectPtr waypoint = ObjectById(id))
        {
            out.push_back(waypoint);
        }
    }
    return true;
}

// The reference is to the way's own list, or to a shared empty one for an unknown way. It follows
// later edits and dies with the way object, so loops that may change either work on a copy.
const std::vector<std::uint32_t>& WayManager::GetWaypointList(std::uint32_t way) const
{
    static const std::vector<std::uint32_t> empty;
    const GameObjectPtr object = FindWayObject(way);
    return object ? *object->ULongListAt(WAYPOINTLIST) : empty;
}

void WayManager::GetWaypoint(GameObjectPtr& out, std::uint32_t way, std::uint16_t index) const
{
    GetWaypoint(out, FindWayObject(way), index);
}

// The result is null when the index is past the end or the id there no longer has an object.
void WayManager::GetWaypoint(GameObjectPtr& out, const GameObjectPtr& way, std::uint16_t index) const
{
    out = nullptr;
    if (!way || !way->HasULongList(WAYPOINTLIST))
    {
        return;
    }
    const std::vector<std::uint32_t>& ids = *way->ULongListAt(WAYPOINTLIST);
    if (index < ids.size())
    {
        out = ObjectById(ids[index]);
    }
}

// The sum is formed in size_t, so the highest 16-bit index cannot wrap to 0 and match an empty
// list.
bool WayManager::IsLastIndex(std::uint32_t way, std::uint16_t index) const
{
    const GameObjectPtr object = FindWayObject(way);
    return object && object->ULongListAt(WAYPOINTLIST)->size() == static_cast<std::size_t>(index) + 1;
}

bool WayManager::ReplanWay(std::uint32_t way)
{
    // A copy: planning never changes the list, but a waypoint that is destroyed meanwhile would.
    const std::vector<std::uint32_t> ids = GetWaypointList(way);
    // Stops at the first segment that cannot be planned and leaves the later ones as they were. An
    // empty or unknown way has nothing to plan and returns true.
    for (std::uint32_t id : ids)
    {
        if (!PlanSegment(id))
        {
            return false;
        }
    }
    return true;
}

// Waypoints -------------------------------------------------------------------------------------

std::uint32_t WayManager::CreateWaypoint(const Vec3f& position, const std::wstring& music, float heading,
                                         AnimCode animation, float duration, std::int32_t key,
                                         std::uint32_t targetObject)
{
    GameObjectPtr waypoint;
    AppGameObject::CreateObject(waypoint, L"waypoint", L"special", position, heading, true, 0, 0, 0);
    // The parent variable serves as the test for a usable definition; the values written below
    // rely on that definition having them too. The new waypoint belongs to no way until it is
    // appended or inserted.
    if (!waypoint || !waypoint->HasULong(WAYPARENTID))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not create a waypoint: no waypoint definition in special");
        if (waypoint)
        {
            AppGameObject::DestroyObject(waypoint->GetId(), false, false, false);
        }
        return 0;
    }
    *waypoint->AnimCodeAt(WAYPOINTTARGETANIMATION) = animation;
    *waypoint->FloatAt(WAYPOINTTARGETDURATION) = duration;
    *waypoint->ULongAt(WAYPOINTTARGETOBJECTID) = targetObject;
    *waypoint->WStringAt(WAYPOINTTARGETMUSIC) = music;
    *waypoint->LongAt(WAYPOINTTARGETKEY) = key;
    return waypoint->GetId();
}

std::uint32_t WayManager::AddWaypoint(std::uint32_t way, const Vec3f& position, const std::wstring& music,
                                      float heading, AnimCode animation, float duration, std::int32_t key,
                                      std::uint32_t targetObject)
{
    // Checked before anything is created, so an unknown way does not leave a waypoint without an
    // owner.
    if (!FindWayObject(way))
    {
        return 0;
    }
    const std::uint32_t waypoint = CreateWaypoint(position, music, heading, animation, duration, key, targetObject);
    return waypoint != 0 ? AppendWaypoint(way, waypoint) : 0;
}

// A former way is not touched, so RemoveWaypoint comes first when a waypoint changes ways.
std::uint32_t WayManager::AppendWaypoint(std::uint32_t way, std::uint32_t waypointId)
{
    const GameObjectPtr object = FindWayObject(way);
    const GameObjectPtr waypoint = ObjectById(waypointId);
    if (!object || !waypoint)
    {
        return 0;
    }
    std::vector<std::uint32_t>& ids = *object->ULongListAt(WAYPOINTLIST);
    ids.push_back(waypointId);
    SetParentWay(waypoint, way);
    // The new last waypoint has no segment of its own; the one to plan starts at its predecessor
    // and needs the new id already in the list. A failed plan is only logged: the waypoint stays
    // and its id is returned.
    if (ids.size() >= 2 && !PlanSegment(ids[ids.size() - 2]))
    {
        LogConsoleFormat(LOGSOURCE(), L"Error while appending waypoint to way");
    }
    return waypointId;
}

// An index at or past the end appends. Otherwise the id goes before the one at that index: 15
// inserted at 1 into 10, 20, 30 gives 10, 15, 20, 30.
bool WayManager::InsertWaypoint(std::uint32_t way, std::uint32_t waypointId, std::uint16_t index)
{
    const GameObjectPtr object = FindWayObject(way);
    const GameObjectPtr waypoint = ObjectById(waypointId);
    if (!object || !waypoint)
    {
        return false;
    }
    std::vector<std::uint32_t>& ids = *object->ULongListAt(WAYPOINTLIST);
    if (index >= ids.size())
    {
        return AppendWaypoint(way, waypointId) != 0;
    }
    ids.insert(ids.begin() + index, waypointId);
    SetParentWay(waypoint, way);
    if (ids.size() >= 2)
    {
        // The predecessor has a new target and the inserted waypoint needs its own segment. The
        // result is not passed on, so true means inserted, not planned.
        ReplanWay(way);
    }
    return true;
}

// Only unlinks the waypoint; its object lives on. Without replan the remaining segments keep their
// old plans until a later call renews them.
bool WayManager::RemoveWaypoint(std::uint32_t waypointId, bool replan)
{
    const GameObjectPtr waypoint = ObjectById(waypointId);
    if (!waypoint)
    {
        return false;
    }
    // Read before the parent is cleared below, since the replanning still needs it.
    const std::uint32_t way = ParentWay(waypoint);
    if (const GameObjectPtr object = FindWayObject(way))
    {
        std::vector<std::uint32_t>& ids = *object->ULongListAt(WAYPOINTLIST);
        const auto found = std::find(ids.begin(), ids.end(), waypointId);
        if (found != ids.end())
        {
            ids.erase(found);
        }
    }
    SetParentWay(waypoint, 0);
    if (replan)
    {
        ReplanWay(way);
    }
    return true;
}

// Gives kNoIndex when the object is gone, when it is not in its parent's list, or when its
// position is too high for a 16-bit index. For an id listed twice the first position counts.
std::uint16_t WayManager::GetWaypointIndex(std::uint32_t waypointId) const
{
    const GameObjectPtr waypoint = ObjectById(waypointId);
    if (!waypoint)
    {
        return kNoIndex;
    }
    const std::vector<std::uint32_t>& ids = GetWaypointList(ParentWay(waypoint));
    const auto found = std::find(ids.begin(), ids.end(), waypointId);
    const auto index = static_cast<std::size_t>(found - ids.begin());
    return found != ids.end() && index < kNoIndex ? static_cast<std::uint16_t>(index) : kNoIndex;
}

bool WayManager::IsLastWaypoint(std::uint32_t waypointId) const
{
    const GameObjectPtr waypoint = ObjectById(waypointId);
    if (!waypoint)
    {
        return false;
    }
    const std::vector<std::uint32_t>& ids = GetWaypointList(ParentWay(waypoint));
    return !ids.empty() && ids.back() == waypointId;
}

// Input is needed when a non-zero key is set or the mouse gesture differs from a default vector; a
// variable the waypoint lacks counts as unset.
bool WayManager::WaypointNeedsInput(std::uint32_t waypointId) const
{
    const GameObjectPtr waypoint = ObjectById(waypointId);
    if (!waypoint)
    {
        return false;
    }
    const bool key = waypoint->HasLong(WAYPOINTTARGETKEY) && *waypoint->LongAt(WAYPOINTTARGETKEY) != 0;
    const bool gesture =
        waypoint->HasVec3(WAYPOINTTARGETMOUSEGESTURE) && *waypoint->Vec3At(WAYPOINTTARGETMOUSEGESTURE) != Vec3f();
    return key || gesture;
}

// Tries the new place and takes it back if the adjoining segments cannot be planned. A waypoint
// that is in no way has no segment to plan, so its move is always undone. A negative heading means
// keep the present one.
bool WayManager::MoveWaypoint(std::uint32_t waypointId, const Vec3f& position, float heading)
{
    const GameObjectPtr waypoint = ObjectById(waypointId);
    if (!waypoint)
    {
        return false;
    }
    const Vec3f oldTranslation = Vec3Of(waypoint, TRANSLATION);
    const Vec3f oldRotation = Vec3Of(waypoint, ROTATION);
    // Written before planning, because the predecessor's segment reads its target from this
    // translation.
    NavigationController::SetTranslation(waypoint, position);
    if (heading >= 0.0f)
    {
        NavigationController::SetHeading(waypoint, heading);
    }
    const std::uint16_t index = GetWaypointIndex(waypointId);
    bool holds = false;
    if (index != kNoIndex && index > 0)
    {
        GameObjectPtr previous;
        GetWaypoint(previous, ParentWay(waypoint), static_cast<std::uint16_t>(index - 1));
        // Both segments that touch the waypoint must hold. Planning from the predecessor can turn
        // this waypoint to the path's end heading, which then replaces the one requested.
        holds = previous && PlanSegment(previous->GetId()) && PlanSegment(waypointId);
    }
    else
    {
        // The first waypoint has only its outgoing segment, and a lone one has none, so it may go
        // anywhere.
        holds = IsLastWaypoint(waypointId) || PlanSegment(waypointId);
    }
    if (!holds)
    {
        NavigationController::SetTranslation(waypoint, oldTranslation);
        // Restored even when no heading was requested, since planning from the predecessor may
        // have turned the waypoint.
        NavigationController::SetHeading(waypoint, oldRotation.z);
        return false;
    }
    return true;
}

bool WayManager::PlaceOnCircle(std::uint32_t waypointId)
{
    const GameObjectPtr waypoint = ObjectById(waypointId);
    if (!waypoint || !waypoint->HasFloat(WAYPOINTCIRCLERADIUS) || !waypoint->HasInt(WAYPOINTCIRCLEANGLE) ||
        !waypoint->HasVec3(WAYPOINTCIRCLECENTER))
    {
        return false;
    }
    const float radius = *waypoint->FloatAt(WAYPOINTCIRCLERADIUS);
    const std::int32_t degrees = *waypoint->IntAt(WAYPOINTCIRCLEANGLE);
    const Vec3f centre = *waypoint->Vec3At(WAYPOINTCIRCLECENTER);
    // The negated tests refuse NaN too. A negative angle or centre coordinate counts as no circle.
    if (!(radius > 0.0f) || degrees < 0 || !(centre.x >= 0.0f && centre.y >= 0.0f && centre.z >= 0.0f))
    {
        return false;
    }
    // With centre (500, 500), radius 100 and 90 degrees, the negated angle gives cosine 0 and sine
    // -1, so the point is (500, 400).
    const float turn = static_cast<float>(degrees) * kPi / 180.0f;
    // The radius turned about the vertical axis as headings turn (clockwise seen from above).
    const Vec3f point(centre.x + std::cos(-turn) * radius, centre.y + std::sin(-turn) * radius, centre.z);
    const float current = Vec3Of(waypoint, ROTATION).z;
    // The circle has two tangents at the point. A present heading within a quarter turn of 0 picks
    // the one a quarter turn ahead of the angle, any other the opposite one: at 90 degrees that is
    // pi or 0.
    const bool forward = current >= -kPi / 2.0f && current <= kPi / 2.0f;
    // Wrapped because MoveWaypoint ignores a negative heading: angle 0 with the backward tangent
    // would pass -pi/2, but becomes 3pi/2.
    const float heading = WrapAngle(forward ? turn + kPi / 2.0f : turn - kPi / 2.0f);
    return MoveWaypoint(waypointId, point, heading);
}

bool WayManager::PlanSegment(std::uint32_t waypointId)
{
    const GameObjectPtr waypoint = ObjectById(waypointId);
    if (!waypoint)
    {
        return false;
    }
    // The last waypoint has no successor, so its target is reset and that counts as success. The
    // loop flag is not consulted, so no segment back to the first waypoint is planned here.
    if (IsLastWaypoint(waypointId))
    {
        NavigationController::ResetTarget(waypoint);
        return true;
    }
    const std::uint16_t index = GetWaypointIndex(waypointId);
    // The successor's index must also stay below kNoIndex to be usable.
    if (index == kNoIndex || index + 1 >= kNoIndex)
    {
        return false;
    }
    GameObjectPtr next;
    GetWaypoint(next, ParentWay(waypoint), static_cast<std::uint16_t>(index + 1));
    if (!next)
    {
        return false;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    const Vec3f target = Vec3Of(next, TRANSLATION);
    // Tested before the conversion below, as turning a non-finite float into an integer is
    // undefined.
    if (!(std::isfinite(target.x) && std::isfinite(target.y)))
    {
        NavigationController::ResetTarget(waypoint);
        return false;
    }
    // floor rounds downwards on both sides of zero, so -0.5 belongs to -1 and not to 0 as a plain
    // cast would have it.
    const PathPosition position = collision->MeshPositionAt(static_cast<std::int32_t>(std::floor(target.x)),
                                                            static_cast<std::int32_t>(std::floor(target.y)));
    if (!collision->IsPositionOnMesh(position))
    {
        NavigationController::ResetTarget(waypoint);
        return false;
    }
    NavigationController::SetSmoothMode(waypoint, 2);
    // The -1 stands for a missing value and fails the test for positive numbers below.
    const float turnRatio =
        waypoint->HasFloat(WAYPOINTCIRCLEPATHTURNRATIO) ? *waypoint->FloatAt(WAYPOINTCIRCLEPATHTURNRATIO) : -1.0f;
    const std::int32_t sectionLength =
        waypoint->HasInt(WAYPOINTCIRCLEPATHSECTIONLENGTH) ? *waypoint->IntAt(WAYPOINTCIRCLEPATHSECTIONLENGTH) : -1;
    NavigationController::SettingValues settings = NavigationController::GetSettings();
    // Both values are needed; with only one of them the current settings are used for the path.
    if (turnRatio > 0.0f && sectionLength > 0)
    {
        settings.curveTurnRatio = turnRatio;
        settings.curveSectionLength = sectionLength;
        NavigationController::SetSettings(settings);
    }
    NavigationController::GoToPosition(waypoint, position, -1.0f, kReachWaypointAnim, false);
    // The settings are shared, not kept per waypoint, so they must not stay changed after this
    // path. The default curve values are written back, not the ones read above, even when nothing
    // was overridden.
    settings.curveTurnRatio = NavigationController::kDefaultCurveTurnRatio;
    settings.curveSectionLength = NavigationController::kDefaultCurveSectionLength;
    NavigationController::SetSettings(settings);

    bool found = false;
    // Needs the path that GoToPosition has just planned. The successor is turned to face the way
    // the path arrives; if no end heading is found it keeps its own, and the segment still counts
    // as planned.
    const float heading = collision->GetPathEndHeading(GetObjectMeshPath(*waypoint), found);
    if (found)
    {
        NavigationController::SetHeading(next, heading);
    }
    return true;
}

void WayManager::UpdateWaypoints(std::uint32_t waypointId, bool showPath, bool showInput, bool succeeded, bool failed)
{
    const GameObjectPtr waypoint = ObjectById(waypointId);
    if (!waypoint || !waypoint->TestBool(WAYPOINT))
    {
        return;
    }
    if (waypoint->HasWString(INDICATIONLAYERGEOMVISUALISATION))
    {
        std::wstring& layer = *waypoint->WStringAt(INDICATIONLAYERGEOMVISUALISATION);
        layer = showPath ? L"nextwaypoint" : L"";
        if (showPath && !HasIndication(layer))
        {
            LogConsoleFormat(LOGSOURCE(),
                             L"invalid indication detected (INDICATIONLAYERGEOMVISUALISATION): #, resetting", layer);
        }
    }
    if (waypoint->HasWString(INDICATIONKEYVISUALISATION))
    {
        std::wstring& keyHint = *waypoint->WStringAt(INDICATIONKEYVISUALISATION);
        // A missing key variable is treated like key 0, meaning no key, and clears the hint.
        const std::int32_t key = waypoint->HasLong(WAYPOINTTARGETKEY) ? *waypoint->LongAt(WAYPOINTTARGETKEY) : 0;
        if (showInput && key != 0)
        {
            // The key's own name is tested: the hint shows only keys the indications can draw.
            std::wstring name;
            GetKeyboardKeyName(name, key);
            if (HasIndication(name))
            {
                keyHint = name;
            }
        }
        else
        {
            keyHint.clear();
        }
    }
    // Success wins if both flags are set.
    const wchar_t* feedback = succeeded ? L"waypoint_succeeded" : (failed ? L"waypoint_failed" : L"");
    AppGameObject::UpdateIndication(feedback, waypoint, 0.0f, Vec3f());
}

// Actors ----------------------------------------------------------------------------------------

void WayManager::SetActorWay(const GameObjectPtr& actor, std::uint32_t way, std::uint16_t index)
{
    // An actor lacking any of the three variables is left wholly unchanged, so they never
    // disagree.
    if (!actor || !actor->HasULong(WAYID) || !actor->HasUShort(WAYCURRENTWAYPOINT) ||
        !actor->HasUShort(WAYLASTWAYPOINT))
    {
        return;
    }
    *actor->ULongAt(WAYID) = way;
    *actor->UShortAt(WAYCURRENTWAYPOINT) = index;
    *actor->UShortAt(WAYLASTWAYPOINT) = index == 0 ? kNoIndex : static_cast<std::uint16_t>(index - 1);
}

void WayManager::GetActorWay(GameObjectPtr& out, const GameObjectPtr& actor) const
{
    out = actor && actor->HasULong(WAYID) ? ObjectById(*actor->ULongAt(WAYID)) : GameObjectPtr();
}

void WayManager::GetActorWaypoint(std::uint32_t& out, const GameObjectPtr& actor) const
{
    out = 0;
    GameObjectPtr way;
    GetActorWay(way, actor);
    if (!way || !actor->HasUShort(WAYCURRENTWAYPOINT))
    {
        return;
    }
    GameObjectPtr waypoint;
    GetWaypoint(waypoint, way, *actor->UShortAt(WAYCURRENTWAYPOINT));
    out = waypoint ? waypoint->GetId() : 0u;
}

// Manager ---------------------------------------------------------------------------------------

void WayManager::ToggleDebug()
{
    m_showWays = !m_showWays;
    std::vector<std::uint32_t> ways;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        if (object && object->HasULongList(WAYPOINTLIST))
        {
            ways.push_back(id);
        }
    }
    for (std::uint32_t way : ways)
    {
        const std::vector<std::uint32_t> ids = GetWaypointList(way);
        for (std::uint32_t waypoint : ids)
        {
            UpdateWaypoints(waypoint, m_showWays, m_showWays, false, false);
        }
    }
}

void WayManager::Shutdown()
{
    EventSystem* events = EVENTSYSTEM();
    for (std::int32_t type : {5, 6, 7})
    {
        events->RemoveListener(type, "WayManager::HandleEvents");
    }
}

void AddWayManagerHooks(AppGameObjectHooks& hooks)
{
    hooks.removeWaypoint = [](std::uint32_t waypoint, bool replan) { WAYMANAGER()->RemoveWaypoint(waypoint, replan); };
}
