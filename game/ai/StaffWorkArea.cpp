/*
 * Finds the work area of a staff member through its linked object 0 and answers from it where the
 * member may work. The influence methods share one lookup of the area object, and
 * IsCellInInfluence combines the area's snapped centre with its stored sizes to test a position.
 * ReturnToWorkArea sends a member back to the area's anchor. The free functions at the end manage
 * the area object itself: one creates and links it, one moves it to its owner's place and one
 * destroys it. Centre and sizes are read afresh on each call, so a moved or resized area counts at
 * once.
 */
#include "game/ai/StaffWorkArea.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/ActorControllerPredicates.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/GraphicVariables.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/NavigationController.h"
#include "game/ai/StaffAIController.h"
#include "game/objects/AppGameObject.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
// Half sides beyond this are no area a park can hold; they would not fit the integer the
// rectangle test truncates them to.
constexpr double kWorkAreaHalfSideLimit = 1.0e9;

// Gives an empty pointer for a missing member, for link id 0 and for an id the object manager does
// not resolve, so callers need one check only.
GameObjectPtr WorkAreaOf(const GameObjectPtr& member)
{
    if (!member)
    {
        return GameObjectPtr();
    }
    const std::uint32_t id = GetLinkedObjectId(member, 0);
    return id != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
}

// A missing area and a missing variable both read as 0.0, the same as a stored 0.
// HasInfluenceRadius and HasInfluenceRect tell these cases apart.
float WorkAreaFloat(const GameObjectPtr& member, KeyId key)
{
    const GameObjectPtr area = WorkAreaOf(member);
    const float* value = area ? FindValue<VariableMap::Float>(*area, key) : nullptr;
    return value ? *value : 0.0f;
}

void SetWorkAreaFloat(const GameObjectPtr& member, KeyId key, float value)
{
    if (const GameObjectPtr area = WorkAreaOf(member))
    {
        // The accessor reports an area object that lacks the variable.
        if (float* stored = area->FloatAt(key))
        {
            *stored = value;
        }
    }
}

// The area's anchor plus its INFLUENCEOFFSET, snapped to the centre of the terrain cell there;
// cell -1 without an area.
PathPosition WorkAreaCentre(const GameObjectPtr& area)
{
    // The singleton checks let influence questions be asked while the terrain or collision system
    // does not exist; they then get the invalid centre.
    const PathPosition* anchor = area ? FindValue<VariableMap::Position>(*area, POSITION) : nullptr;
    if (!anchor || !SingletonExists<CCellPartitionSystemImpl>() || !SingletonExists<CollisionSystemImpl>())
    {
        return PathPosition{};
    }
    const Vec3f* offset = FindValue<VariableMap::Vec3>(*area, INFLUENCEOFFSET);
    const float x = static_cast<float>(anchor->x) + (offset ? offset->x : 0.0f);
    const float y = static_cast<float>(anchor->y) + (offset ? offset->y : 0.0f);
    // A NaN or infinite offset must stop here, before it is turned into a cell index.
    if (!std::isfinite(x) || !std::isfinite(y))
    {
        return PathPosition{};
    }
    // The centre snaps to the centre of the terrain cell under it.
    const CCellPartitionSystemImpl* cells = CELLPARTITIONSYSTEM();
    const std::int32_t cell = cells->GetCellIndex(x, y);
    // An offset can carry the centre off the terrain even when the anchor stands on it, so the
    // index is checked at both ends.
    if (cell < 0 || static_cast<std::size_t>(cell) >= cells->GetCellCount())
    {
        return PathPosition{};
    }
    return COLLISIONSYSTEM()->GetCellMeshPosition(cell);
}

bool IsUsableHalfSide(double halfSide)
{
    return std::isfinite(halfSide) && std::fabs(halfSide) <= kWorkAreaHalfSideLimit;
}

std::wstring WidenStaffText(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

const std::string* FirstStringEntry(const GameObjectPtr& object, KeyId key)
{
    const std::vector<std::string>* list = FindValue<VariableMap::StringList>(*object, key);
    return list && !list->empty() ? &list->front() : nullptr;
}
} // namespace

// --- The influence answers ---

bool StaffAIController::HasInfluenceRadius(const GameObjectPtr& object)
{
    const GameObjectPtr area = WorkAreaOf(object);
    return area && area->HasFloat(INFLUENCERADIUS);
}

PathPosition StaffAIController::GetInfluencePosition(const GameObjectPtr& object)
{
    return WorkAreaCentre(WorkAreaOf(object));
}

float StaffAIController::GetInfluenceRadius(const GameObjectPtr& object)
{
    return WorkAreaFloat(object, INFLUENCERADIUS);
}

void StaffAIController::SetInfluenceRadius(const GameObjectPtr& object, float radius)
{
    SetWorkAreaFloat(object, INFLUENCERADIUS, radius);
}

float StaffAIController::GetMaxInfluenceRadius(const GameObjectPtr& object)
{
    return WorkAreaFloat(object, MAXINFLUENCERADIUS);
}

bool StaffAIController::HasInfluenceRect(const GameObjectPtr& object)
{
    const GameObjectPtr area = WorkAreaOf(object);
    return area && area->HasFloat(INFLUENCERECTWIDTH) && area->HasFloat(INFLUENCERECTHEIGHT);
}

float StaffAIController::GetInfluenceRectWidth(const GameObjectPtr& object)
{
    return WorkAreaFloat(object, INFLUENCERECTWIDTH);
}

float StaffAIController::GetInfluenceRectHeight(const GameObjectPtr& object)
{
    return WorkAreaFloat(object, INFLUENCERECTHEIGHT);
}

void StaffAIController::SetInfluenceRectWidth(const GameObjectPtr& object, float width)
{
    SetWorkAreaFloat(object, INFLUENCERECTWIDTH, width);
}

void StaffAIController::SetInfluenceRectHeight(const GameObjectPtr& object, float height)
{
    SetWorkAreaFloat(object, INFLUENCERECTHEIGHT, height);
}

bool StaffAIController::IsCellInInfluence(const GameObjectPtr& object, const PathPosition& position)
{
    // The area object is looked up once: every candidate of every decision and job request is
    // tested here.
    const GameObjectPtr area = WorkAreaOf(object);
    const PathPosition centre = WorkAreaCentre(area);
    // This also catches a missing area, which WorkAreaCentre answers with cell -1, so the area can
    // be dereferenced below.
    if (centre.cell == -1)
    {
        return false;
    }
    // The centre's mesh test is the dear part and comes last: a job request tests every member's
    // area, and most of them lie elsewhere. An area off the mesh holds nothing and is not reported.
    const CollisionSystemImpl* collision = COLLISIONSYSTEM();
    const auto centreOnMesh = [&] { return !collision->HasGroundMesh() || collision->IsPositionOnMesh(centre); };
    const std::int64_t dx = static_cast<std::int64_t>(position.x) - centre.x;
    const std::int64_t dy = static_cast<std::int64_t>(position.y) - centre.y;
    const float* width = FindValue<VariableMap::Float>(*area, INFLUENCERECTWIDTH);
    // Height is looked up only beside a width, so a non-null height proves both. With just one of
    // them the area falls back to its radius.
    const float* height = width ? FindValue<VariableMap::Float>(*area, INFLUENCERECTHEIGHT) : nullptr;
    if (height)
    {
        const double halfWidth = static_cast<double>(*width) * 0.5;
        const double halfHeight = static_cast<double>(*height) * 0.5;
        if (!IsUsableHalfSide(halfWidth) || !IsUsableHalfSide(halfHeight))
        {
            if (centreOnMesh())
            {
                ReportBadWorkArea(object, L"rectangle");
            }
            return false;
        }
        // A width of 25 gives a half side of 12.5, truncated to 12: a position 12 units from the
        // centre is inside, one 13 units away is outside.
        return std::llabs(dx) <= static_cast<std::int64_t>(std::trunc(halfWidth)) &&
               std::llabs(dy) <= static_cast<std::int64_t>(std::trunc(halfHeight)) && centreOnMesh();
    }
    const float* radiusValue = FindValue<VariableMap::Float>(*area, INFLUENCERADIUS);
    // An area with neither a full rectangle nor a radius gets radius 0 and holds just the centre
    // point itself.
    const double radius = radiusValue ? *radiusValue : 0.0f;
    if (!IsUsableHalfSide(radius))
    {
        if (centreOnMesh())
        {
            ReportBadWorkArea(object, L"radius");
        }
        return false;
    }
    // Taking the larger of the two squared differences makes a square, not a circle. With radius
    // 10, an offset of (10, -10) gives 100 and is inside, though it lies about 14 units away; (11,
    // 0) gives 121 and is outside.
    const double distance = static_cast<double>(std::max(dx * dx, dy * dy));
    return radius * radius >= distance && centreOnMesh();
}

void StaffAIController::ReportBadWorkArea(const GameObjectPtr& object, const wchar_t* what)
{
    // Once per area object: the test runs for every candidate of every decision.
    const std::uint32_t areaId = GetLinkedObjectId(object, 0);
    // The set belongs to the controller, which serves all its members, so several members with one
    // area cause a single log line.
    if (!m_reportedWorkAreas.insert(areaId).second)
    {
        return;
    }
    LogErrorFormat(LOGSOURCE(), false,
                   L"StaffAI: the work area # of staff member # has an influence # that is not a finite size in "
                   L"range; nothing lies inside it",
                   areaId, object->GetId(), std::wstring(what));
}

// --- The walk back ---

bool StaffAIController::ReturnToWorkArea(const GameObjectPtr& object)
{
    const GameObjectPtr area = WorkAreaOf(object);
    if (!area)
    {
        return false;
    }
    // An idle animation is not interrupted.
    const AnimCode target = NavigationController::GetTargetAnim(object);
    if (target >= 440 && target <= 442)
    {
        return false;
    }
    const PathPosition* anchor = FindValue<VariableMap::Position>(*area, POSITION);
    const PathPosition* own = FindValue<VariableMap::Position>(*object, POSITION);
    if (!anchor || !own)
    {
        return false;
    }
    // The cell is compared too, so a member at the same x and y but on another cell still walks.
    if (own->x == anchor->x && own->y == anchor->y && own->cell == anchor->cell)
    {
        return false;
    }
    // The order matters: GoToPosition plans the walk, and only then can IsFollowingPath tell
    // whether there is a path left to follow.
    return NavigationController::GoToPosition(object, *anchor, -1.0f, kAnimStand, false) && IsFollowingPath(object);
}

// --- The building side ---

void CreateEmitterTargetObject(const GameObjectPtr& object)
{
    // A re-loaded or already equipped member keeps the area it has.
    if (!object || GetLinkCount(object) != 0)
    {
        return;
    }
    // Without a target name no area is made, and the member answers influence questions as one
    // without an area.
    const std::string* name = FirstStringEntry(object, EMITTERTARGET);
    if (!name || name->empty())
    {
        return;
    }
    const std::string* folder = FirstStringEntry(object, EMITTERFOLDER);
    const Vec3f* translation = FindValue<VariableMap::Vec3>(*object, TRANSLATION);
    const Vec3f at = translation ? *translation : Vec3f();
    GameObjectPtr created;
    AppGameObject::CreateObject(created, WidenStaffText(*name), folder ? WidenStaffText(*folder) : object->GetFolder(),
                                NiPoint3(at.x, at.y, at.z), -1.0f, true, 0, 0, 0);
    if (!created)
    {
        return;
    }
    NavigationController::PlaceOnGround(created);
    // The member had no links on entry, so this one becomes linked object 0, where WorkAreaOf
    // looks.
    LinkObjectPtrs(object, created);
    // Only the object's own record: the graphic side picks the change up from its queue.
    UpdateBoundingCenter(*created);
}

void PlaceLinkedObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    const std::uint32_t id = GetLinkedObjectId(object, 0);
    const GameObjectPtr linked = id != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
    const PathPosition* position = FindValue<VariableMap::Position>(*object, POSITION);
    if (!linked || !position)
    {
        return;
    }
    // Moving the area object moves the whole influence area, because the centre is worked out from
    // that object's POSITION.
    COLLISIONSYSTEM()->SetObjectMeshPosition(linked, *position, 0.0f, 0.0f);
    NavigationController::PlaceOnGround(linked);
    // Comes last so that the bounding centre follows the final place, after the object is set on
    // the ground.
    UpdateBoundingCenter(*linked);
}

void DestroyStaffWorkArea(std::uint32_t staffId)
{
    const GameObjectPtr staff = staffId != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(staffId) : GameObjectPtr();
    // Linked object 0 is taken as a work area only for staff; without this test another object's
    // link would be destroyed.
    if (!staff || !staff->TestBool(STAFF))
    {
        return;
    }
    const std::uint32_t areaId = GetLinkedObjectId(staff, 0);
    if (areaId != 0)
    {
        AppGameObject::DestroyObjectRecursive(areaId, nullptr, nullptr, false, false, true);
    }
}
