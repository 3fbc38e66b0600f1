/*
 * Keeps the pairs of nearby actors up to date as they move from cell to cell. UpdateObject first
 * prunes the object's pairs, then compares its CELL with COLLIDERSCANCENTER, the cell of its last
 * scan, where -1 stands for none. If they differ, ScanRing picks the cells to visit, CellScan
 * tests the objects in them and AddPair records each match. A pair lives in both COLLIDERLISTs and
 * in both agents' contexts, so these have to change together.
 */
#include "base/ai/ColliderScanController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ScanRings.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/utils/LogFormat.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The list is read without a test; MayCollide makes sure through IsCandidate that it exists.
bool Accepts(GameObject& object, const std::string& type)
{
    const auto& names = *object.StringListAt(COLLISIONCONTEXTADD);
    return std::find(names.begin(), names.end(), type) != names.end();
}

// The POSITION of the object when it lies on the mesh.
bool MeshPlace(GameObject& object, cPosition& place)
{
    if (!object.HasPosition(POSITION))
    {
        return false;
    }
    place = *object.PositionAt(POSITION);
    return COLLISIONSYSTEM()->IsPositionOnMesh(place);
}

void EraseFirst(std::vector<std::uint32_t>& list, std::uint32_t id)
{
    const auto found = std::find(list.begin(), list.end(), id);
    if (found != list.end())
    {
        list.erase(found);
    }
}
} // namespace

bool ColliderScanController::ReadSettings()
{
    m_maxRange = kDefaultRange;
    const GameObjectPtr& settings = Settings().GetObject();
    KeyId key = 0;
    if (settings && KEYREGISTRY()->FindKeyId("maxrange", key) && settings->HasFloat(key))
    {
        const float range = *settings->FloatAt(key);
        // A negative range must be refused here because squaring would hide the sign: -5 would act
        // like 5. A NaN would fail every distance test and drop all pairs.
        if (std::isfinite(range) && range >= 0.0f)
        {
            m_maxRange = range;
        }
        else
        {
            LogConsoleFormat(LOGSOURCE(), L"colliderscan: maxrange # is not usable, # is used", range, m_maxRange);
        }
    }
    m_squaredRange = m_maxRange * m_maxRange;
    return true;
}

std::int64_t ColliderScanController::TakeScannedCellCount()
{
    return std::exchange(m_scannedCells, 0);
}

bool ColliderScanController::IsCandidate(const GameObjectPtr& object)
{
    return object && object->TestBool(ACTOR) && object->HasStringList(COLLISIONCONTEXTADD);
}

bool ColliderScanController::MayCollide(const GameObjectPtr& a, const GameObjectPtr& b)
{
    if (!IsCandidate(a) || !IsCandidate(b) || !a->HasString(COLLISIONTYPE) || !b->HasString(COLLISIONTYPE))
    {
        return false;
    }
    // Acceptance has to be mutual; one side naming the other's type is not enough.
    return Accepts(*a, *b->StringAt(COLLISIONTYPE)) && Accepts(*b, *a->StringAt(COLLISIONTYPE));
}

void ColliderScanController::UpdateObject(const GameObjectPtr& held)
{
    const GameObjectPtr object = held;
    if (!IsCandidate(object))
    {
        return;
    }
    // Runs even when the object has not changed its cell, because its partners may have moved or
    // changed.
    Prune(object);
    GameObject& target = *object;
    if (!target.HasInt(COLLIDERSCANCENTER) || !target.HasInt(CELL))
    {
        // The typed access reports the missing variable.
        target.IntAt(COLLIDERSCANCENTER);
        target.IntAt(CELL);
        return;
    }
    std::int32_t& centre = *target.IntAt(COLLIDERSCANCENTER);
    const std::int32_t cell = *target.IntAt(CELL);
    bool scanned = false;
    if (centre == -1)
    {
        if (cell >= 0)
        {
            centre = cell;
            // With no earlier centre every ring is scanned in full: 24, 16, 8 and 1 cells, 49 in
            // all.
            for (std::int32_t ring = kScanRadius; ring >= 0; --ring)
            {
                ScanRing(object, ring, nullptr, scanned);
            }
        }
    }
    else if (cell != centre)
    {
        if (cell == -1)
        {
            // Forgetting the centre makes the next valid cell start a full scan. Existing pairs
            // are left to Prune.
            centre = -1;
            return;
        }
        const cPosition old = COLLISIONSYSTEM()->GetCellMeshPosition(centre);
        // Goes from the outside in and stops at the first ring that scanned nothing. A move to the
        // neighbouring cell opens one new row or column at the edge, which ring 3 covers by
        // itself, so ring 2 ends the loop.
        for (std::int32_t ring = kScanRadius; ring >= 0; --ring)
        {
            // ScanRing only ever sets the flag, so it is cleared for each ring.
            scanned = false;
            ScanRing(object, ring, &old, scanned);
            if (!scanned)
            {
                break;
            }
        }
        // The scans may have run hooks; the variable is looked up again.
        if (target.HasInt(COLLIDERSCANCENTER))
        {
            *target.IntAt(COLLIDERSCANCENTER) = cell;
        }
    }
}

void ColliderScanController::ScanRing(const GameObjectPtr& object, std::int32_t ring, const cPosition* oldCentre,
                                      bool& scanned)
{
    ForRingPositions(*object->IntAt(CELL), ring,
                     [&](std::int64_t x, std::int64_t y)
                     {
                         // Cells already covered from the old centre are left out; without an old
                         // centre nothing is filtered.
                         if (oldCentre && !IsNewGround(*oldCentre, x, y, kScanRadius))
                         {
                             return;
                         }
                         const std::int32_t cell = ScanCellAt(x, y);
                         if (cell != -1)
                         {
                             CellScan(object, cell);
                             scanned = true;
                         }
                     });
}

void ColliderScanController::CellScan(const GameObjectPtr& object, std::int32_t cell)
{
    // Counted before the test below, so the counter covers visited cells even if the object no
    // longer qualifies.
    ++m_scannedCells;
    if (!IsCandidate(object))
    {
        return;
    }
    // A copy: pairing never moves objects, but the walk must not depend on that.
    const CCellPartitionSystemImpl::IdSet ids = CELLPARTITIONSYSTEM()->GetObjectsInCell(cell);
    for (std::uint32_t id : ids)
    {
        // The object's own cell is part of the scan, so it meets itself there.
        if (id == object->GetId())
        {
            continue;
        }
        const GameObjectPtr other = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (other && MayCollide(object, other))
        {
            AddPair(object, other);
        }
    }
}

void ColliderScanController::AddPair(const GameObjectPtr& a, const GameObjectPtr& b)
{
    // An existing context entry means the pair is already recorded, which keeps duplicates out of
    // the lists when the other actor scans later.
    if (!IsCandidate(a) || !IsCandidate(b) || COLLISIONSYSTEM()->ContextIncludes(a, b))
    {
        return;
    }
    if (!a->HasULongList(COLLIDERLIST) || !b->HasULongList(COLLIDERLIST))
    {
        // Without both lists the pair could never be taken apart again.
        a->ULongListAt(COLLIDERLIST);
        b->ULongListAt(COLLIDERLIST);
        return;
    }
    a->ULongListAt(COLLIDERLIST)->push_back(b->GetId());
    b->ULongListAt(COLLIDERLIST)->push_back(a->GetId());
    COLLISIONSYSTEM()->AddToEachOthersContext(a, b);
}

void ColliderScanController::Prune(const GameObjectPtr& object)
{
    GameObject& target = *object;
    if (!target.HasULongList(COLLIDERLIST))
    {
        target.ULongListAt(COLLIDERLIST);
        return;
    }
    std::vector<std::uint32_t>& list = *target.ULongListAt(COLLIDERLIST);
    cPosition place;
    // An object that is off the mesh loses all its pairs, since keep is then false for each.
    const bool placed = MeshPlace(target, place);
    std::size_t index = 0;
    while (index < list.size())
    {
        const std::uint32_t id = list[index];
        const GameObjectPtr other = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (!other)
        {
            // The partner no longer exists, so only this entry goes. The index stays put, because
            // the next entry has moved into its place.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        cPosition otherPlace;
        bool keep = placed && IsCandidate(other) && MayCollide(object, other) && MeshPlace(*other, otherPlace);
        if (keep)
        {
            // The subtraction is done in 64 bits so that coordinates far apart cannot overflow.
            const float dx = static_cast<float>(static_cast<std::int64_t>(otherPlace.x) - place.x);
            const float dy = static_cast<float>(static_cast<std::int64_t>(otherPlace.y) - place.y);
            // Compares the larger axis distance, so the range is a square: at 100, offsets of 90
            // and 90 are kept, while 101 on one axis is dropped.
            keep = std::max(dx * dx, dy * dy) <= m_squaredRange;
        }
        if (keep)
        {
            ++index;
            continue;
        }
        if (other->HasULongList(COLLIDERLIST))
        {
            // The partner's entry goes as well, or its list would still name an object whose
            // context entry is removed below.
            EraseFirst(*other->ULongListAt(COLLIDERLIST), target.GetId());
        }
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        COLLISIONSYSTEM()->RemoveFromEachOthersContext(object, other);
    }
}

void ColliderScanController::OnObjectRemoved(const GameObjectPtr& held)
{
    const GameObjectPtr object = held;
    // Only the scan centre is reset, so a later update in a valid cell scans everything again; the
    // pair lists are not touched here.
    if (object && object->HasInt(COLLIDERSCANCENTER))
    {
        *object->IntAt(COLLIDERSCANCENTER) = -1;
    }
}
