/*
 * Spreads news of cells and objects between game objects as they move, appear or go. UpdateObject
 * compares an object's CELL with its OBJECTSCANCENTER and picks a full scan, an incremental scan
 * or none. Both walk rings of cells from the outermost inwards and hand each cell to VisitCell and
 * CellScan, which fill the lists of the object and of those it meets. A centre of -1 stands for no
 * scan yet, and a removal resets the neighbours' centres to it so that they scan afresh. The scans
 * share m_scannerIsEnvironment, which has to be set before cells are visited.
 */
#include "base/ai/ObjectScanController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ScanRings.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "platform/pathfinding/PathPosition.h"

#include <algorithm>
#include <array>
#include <string>

namespace
{
constexpr std::array<KeyId, 4> kInteractorFlags = {INTERACTORFRONT, INTERACTORBACK, INTERACTORLEFT, INTERACTORRIGHT};
constexpr std::array<KeyId, 6> kEnvironmentFlags = {CELLWATERSIDE, CELLWATER, CELLWAYSIDE,
                                                    CELLROCKSIDE,  CELLMUD,   CELLLAWN};
// Environment types of the collision system that make a cell worth listing: rockside, waterside,
// wayside, water, mud, lawn (the frontier is not).
constexpr std::array<std::int32_t, 6> kRelevantTypes = {2, 3, 4, 5, 6, 7};

bool AnyFlag(const GameObject& object, const auto& flags)
{
    return std::any_of(flags.begin(), flags.end(), [&](KeyId flag) { return object.TestBool(flag); });
}

// An object without a CELL variable counts as being in no cell, the same -1 the variable itself
// can hold.
std::int32_t CellOf(GameObject& object)
{
    return object.HasInt(CELL) ? *object.IntAt(CELL) : -1;
}

// With -1 as its centre an object gets a full scan at its next update in a valid cell. Objects
// without the variable are passed over.
void ClearScanCentre(GameObject& object)
{
    if (object.HasInt(OBJECTSCANCENTER))
    {
        *object.IntAt(OBJECTSCANCENTER) = -1;
    }
}

// Rings of later scans can meet the same cell or object again, so the list is searched before
// adding. The search is linear in the list's length.
template <class T> void AppendUnlessPresent(std::vector<T>& list, T value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
    {
        list.push_back(value);
    }
}

} // namespace

bool ObjectScanController::IsInteractor(const GameObjectPtr& object)
{
    return object && AnyFlag(*object, kInteractorFlags);
}

bool ObjectScanController::IsFreeEnvironmentCellObject(const GameObjectPtr& object)
{
    // The flags are tested first, so the partition is asked only about objects that carry one.
    if (!object || !AnyFlag(*object, kEnvironmentFlags))
    {
        return false;
    }
    const std::int32_t cell = CellOf(*object);
    return CELLPARTITIONSYSTEM()->GetObstaclesInCell(cell).empty();
}

bool ObjectScanController::IsRelevantCell(std::int32_t cell)
{
    CollisionSystemImpl* system = COLLISIONSYSTEM();
    // Nothing is relevant until the collision system is loaded; after that one obstacle is enough
    // to rule the cell out.
    if (!system->IsLoaded() || !CELLPARTITIONSYSTEM()->GetObstaclesInCell(cell).empty())
    {
        return false;
    }
    return std::any_of(kRelevantTypes.begin(), kRelevantTypes.end(),
                       [&](std::int32_t type) { return system->IsEnvironmentCellOfType(cell, type); });
}

std::int64_t ObjectScanController::TakeScannedCellCount()
{
    return std::exchange(m_scannedCells, 0);
}

void ObjectScanController::UpdateObject(const GameObjectPtr& held)
{
    // A local copy, so the rest of the update does not depend on the caller's variable.
    const GameObjectPtr object = held;
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    if (!target.HasInt(OBJECTSCANCENTER) || !target.HasInt(CELL) || !target.HasBool(COLLIDING))
    {
        // The typed access reports the missing variable.
        target.IntAt(OBJECTSCANCENTER);
        target.IntAt(CELL);
        target.BoolAt(COLLIDING);
        return;
    }
    const std::string type = target.HasString(COLLISIONTYPE) ? *target.StringAt(COLLISIONTYPE) : std::string();
    const bool collides = COLLISIONSYSTEM()->TestAgentCollisionHere(type, object, false);
    bool& colliding = *target.BoolAt(COLLIDING);
    // The end of a collision drops the scan centre, and the code below reads it afterwards. An
    // object standing in cell 120 with centre 120 thus gets centre -1 here and a full scan in this
    // same update. The start of a collision only sets the flag.
    if (colliding && !collides)
    {
        colliding = false;
        ClearScanCentre(target);
    }
    else if (!colliding && collides)
    {
        colliding = true;
    }

    const std::int32_t centre = *target.IntAt(OBJECTSCANCENTER);
    const std::int32_t cell = *target.IntAt(CELL);
    if (centre == -1)
    {
        if (cell >= 0)
        {
            *target.IntAt(OBJECTSCANCENTER) = cell;
            FullScan(object);
        }
    }
    else if (cell != centre)
    {
        // Leaving the cells altogether forgets the centre, so coming back brings a full scan, not
        // an incremental one.
        if (cell == -1)
        {
            ClearScanCentre(target);
        }
        else
        {
            // The centre is written after the scan because IncrementalRing reads the old one from
            // the object to tell new ground from old. Written first, it would equal the current
            // cell and no position would count as new.
            IncrementalScan(object);
            *target.IntAt(OBJECTSCANCENTER) = cell;
        }
    }
}

void ObjectScanController::FullScan(const GameObjectPtr& object)
{
    if (!object || CellOf(*object) < 0)
    {
        return;
    }
    // Decided once for the whole scan and read by CellScan for each cell, which saves repeating
    // the flag and obstacle tests. With radius 15 the rings cover 31 x 31 = 961 positions.
    m_scannerIsEnvironment = IsFreeEnvironmentCellObject(object);
    for (std::int32_t ring = kScanRadius; ring >= 0; --ring)
    {
        RingScan(object, ring);
    }
}

void ObjectScanController::RingScan(const GameObjectPtr& object, std::int32_t ring)
{
    ForRingPositions(CellOf(*object), ring,
                     [&](std::int64_t x, std::int64_t y)
                     {
                         const std::int32_t cell = ScanCellAt(x, y);
                         // Positions off the terrain are skipped, so a scan near the border visits
                         // fewer cells.
                         if (cell != -1)
                         {
                             VisitCell(object, cell);
                         }
                     });
}

void ObjectScanController::IncrementalScan(const GameObjectPtr& object)
{
    m_scannerIsEnvironment = IsFreeEnvironmentCellObject(object);
    for (std::int32_t ring = kScanRadius; ring >= 0; --ring)
    {
        // New ground shows on the outer rings first, so the first ring that visits no cell ends
        // the scan. After a step of one cell along +x, ring 15 finds the 31 cells of its right
        // side; the right side of ring 14 is 15 cells from the old centre, not beyond it, and the
        // scan stops there.
        if (!IncrementalRing(object, ring))
        {
            return;
        }
    }
}

bool ObjectScanController::IncrementalRing(const GameObjectPtr& object, std::int32_t ring)
{
    GameObject& target = *object;
    const std::int32_t centre = target.HasInt(OBJECTSCANCENTER) ? *target.IntAt(OBJECTSCANCENTER) : -1;
    if (centre < 0)
    {
        return false;
    }
    // The old centre is turned into a mesh position, while the ring is walked around the object's
    // present cell.
    const cPosition old = COLLISIONSYSTEM()->GetCellMeshPosition(centre);
    bool scanned = false;
    ForRingPositions(CellOf(target), ring,
                     [&](std::int64_t x, std::int64_t y)
                     {
                         if (!IsNewGround(old, x, y, kScanRadius))
                         {
                             return;
                         }
                         const std::int32_t cell = ScanCellAt(x, y);
                         if (cell != -1)
                         {
                             VisitCell(object, cell);
                             scanned = true;
                         }
                     });
    return scanned;
}

std::vector<std::int32_t>* ObjectScanController::FindNewCellList(GameObject& object)
{
    // The int list is taken when an object has both.
    if (auto* cells = FindValue<VariableMap::IntList>(object, NEWCELLLIST))
    {
        return cells;
    }
    return FindValue<VariableMap::LongList>(object, NEWCELLLIST);
}

void ObjectScanController::VisitCell(const GameObjectPtr& object, std::int32_t cell)
{
    GameObject& target = *object;
    // The list is looked up first, so objects without one skip the obstacle and type tests. The
    // cell is scanned for objects whether or not it was listed.
    if (std::vector<std::int32_t>* cells = FindNewCellList(target); cells && IsRelevantCell(cell))
    {
        AppendUnlessPresent(*cells, cell);
    }
    CellScan(object, cell);
}

void ObjectScanController::CellScan(const GameObjectPtr& object, std::int32_t cell)
{
    ++m_scannedCells;
    GameObject& target = *object;
    const std::uint32_t ownId = target.GetId();
    const CCellPartitionSystemImpl::IdSet& filed = CELLPARTITIONSYSTEM()->GetObjectsInCell(cell);
    // Leaves before the set is copied, which spares empty cells the cost of the copy.
    if (filed.empty())
    {
        return;
    }
    const bool environment = m_scannerIsEnvironment;
    const std::int32_t ownCell = CellOf(target);
    // A copy: a list may not change under the walk, whatever the objects' hooks do.
    const CCellPartitionSystemImpl::IdSet ids = filed;
    for (std::uint32_t id : ids)
    {
        if (id == ownId)
        {
            continue;
        }
        const GameObjectPtr other = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        // An id the manager no longer knows is skipped.
        if (!other)
        {
            continue;
        }
        // The scanning object notes whatever it finds, without regard to the other's kind; what
        // the other gets back is decided below.
        if (target.HasULongList(NEWINTERACTORLIST))
        {
            AppendUnlessPresent(*target.ULongListAt(NEWINTERACTORLIST), id);
        }
        // An environment object makes itself known by its cell, not by its id, so the other's
        // interactor list is left alone.
        if (environment)
        {
            if (std::vector<std::int32_t>* cells = FindNewCellList(*other))
            {
                cells->push_back(ownCell);
            }
            continue;
        }
        if (other->HasULongList(NEWINTERACTORLIST))
        {
            AppendUnlessPresent(*other->ULongListAt(NEWINTERACTORLIST), ownId);
        }
        else if (other->TestBool(BUILDING))
        {
            // A building without an interactor list passes the news on to its linked object
            // flagged STAFF. That one may be the scanning object itself, which must not be listed
            // as its own neighbour.
            const GameObjectPtr staff = GAMEOBJECTMANAGER()->ObjectOrNull(FindLinkedObjectWithFlag(other, STAFF, 0));
            if (staff && staff != object && staff->HasULongList(NEWINTERACTORLIST))
            {
                AppendUnlessPresent(*staff->ULongListAt(NEWINTERACTORLIST), ownId);
            }
        }
    }
}

void ObjectScanController::OnObjectAdded(const GameObjectPtr& held)
{
    const GameObjectPtr object = held;
    // Only objects without a NEWINTERACTORLIST of their own announce themselves here. The scan
    // puts their id, or their cell for a free environment object, into the lists of those around
    // them.
    if (object && (IsInteractor(object) || IsFreeEnvironmentCellObject(object)) &&
        !object->HasULongList(NEWINTERACTORLIST))
    {
        FullScan(object);
    }
}

void ObjectScanController::OnWaterRose(const GameObjectPtr& held)
{
    const GameObjectPtr object = held;
    // A null object fails the first test, so the list is not asked for.
    if (IsFreeEnvironmentCellObject(object) && !object->HasULongList(NEWINTERACTORLIST))
    {
        FullScan(object);
    }
}

void ObjectScanController::OnObjectRemoved(const GameObjectPtr& held)
{
    const GameObjectPtr object = held;
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    const std::int32_t cell = CellOf(target);
    // An object in no cell has no neighbours to reset, but its own state is still cleared below.
    if (cell >= 0)
    {
        for (std::int32_t ring = kScanRadius; ring >= 0; --ring)
        {
            ForRingPositions(cell, ring,
                             [&](std::int64_t x, std::int64_t y)
                             {
                                 const std::int32_t found = ScanCellAt(x, y);
                                 if (found == -1)
                                 {
                                     return;
                                 }
                                 for (std::uint32_t id : CELLPARTITIONSYSTEM()->GetObjectsInCell(found))
                                 {
                                     if (const GameObjectPtr other = GAMEOBJECTMANAGER()->ObjectOrNull(id))
                                     {
                                         // The neighbours' next update finds -1 and scans the
                                         // whole square again, not just the ground new to them.
                                         ClearScanCentre(*other);
                                     }
                                 }
                             });
        }
    }
    // Needed besides the walk, which misses the object when it has no cell or is no longer filed
    // in one.
    ClearScanCentre(target);
    if (target.HasLongList(NEWCELLLIST))
    {
        target.LongListAt(NEWCELLLIST)->clear();
    }
    if (target.HasULongList(NEWINTERACTORLIST))
    {
        target.ULongListAt(NEWINTERACTORLIST)->clear();
    }
}
