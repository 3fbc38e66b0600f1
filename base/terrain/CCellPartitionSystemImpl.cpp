/*
 * Indexes placed objects by terrain cell, so that the questions asked here read a few small id
 * sets. AddObject writes an id into the cell table and perhaps into a group, and notes each place
 * in m_filings; Unfile reads that note to undo exactly those writes. SetObjectTranslation chains
 * the two around a move, while the Collect and Get methods only read. The table has no entries
 * until Initialize or Reinitialize sizes it from the terrain, and an index beyond it is skipped or
 * answered with an empty set.
 */
#include "base/terrain/CCellPartitionSystemImpl.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/Singleton.h"

#include <cmath>

namespace
{
// The getters return references, so a miss needs a set that outlives the call; all misses share
// this one.
const CCellPartitionSystemImpl::IdSet& EmptyCellIdSet()
{
    static const CCellPartitionSystemImpl::IdSet empty;
    return empty;
}
} // namespace

CCellPartitionSystemImpl* CELLPARTITIONSYSTEM()
{
    return AccessSingleton<CCellPartitionSystemImpl>();
}

std::int32_t CellPartitionCellIndexAt(float x, float y)
{
    return CELLPARTITIONSYSTEM()->GetCellIndex(x, y);
}

CCellPartitionSystemImpl::CCellPartitionSystemImpl() = default;

CCellPartitionSystemImpl::~CCellPartitionSystemImpl()
{
    m_groups.clear();
    m_cells.clear();
    m_groupKeys.clear();
    ReleaseSingleton(this);
}

bool CCellPartitionSystemImpl::Initialize(const std::vector<KeyId>& groupKeys)
{
    // Order is priority: AddObject files under the first key that matches. A second call without
    // Shutdown in between puts its keys after the existing ones.
    m_groupKeys.insert(m_groupKeys.end(), groupKeys.begin(), groupKeys.end());
    return Reinitialize();
}

bool CCellPartitionSystemImpl::Reinitialize()
{
    for (auto& group : m_groups)
    {
        group.second.clear();
    }
    const std::int32_t n = TERRAIN()->GetNumGridPoints();
    // Both factors are widened first, so the product is not formed in 32 bits. For n = 3 the table
    // has 9 entries; a smaller terrain drops the entries at the end together with their ids.
    m_cells.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    return true;
}

void CCellPartitionSystemImpl::Shutdown()
{
    for (auto& group : m_groups)
    {
        group.second.clear();
    }
    m_groupKeys.clear();
    m_groupKeys.shrink_to_fit();
}

std::int32_t CCellPartitionSystemImpl::GetCellIndex(float x, float y) const
{
    TerrainImpl* terrain = TERRAIN();
    const IAPGrid2D& map = terrain->GetIndexMap();
    if (terrain->GetNumGridPoints() == 0 || map.m_Count == 0)
    {
        return -1;
    }
    std::int32_t column = 0;
    std::int32_t row = 0;
    // Floor, not truncation: a position just left of or below the terrain is outside it.
    map.ToGridCoords(column, row, x * terrain->GetInvTerrainSize(), y * terrain->GetInvTerrainSize(), true);
    return map.IndexOf(column, row, true);
}

std::set<std::int32_t> CCellPartitionSystemImpl::FootprintCells(GameObject& object, bool cells) const
{
    const Vec3f& translation = *object.Vec3At(TRANSLATION);
    const Vec3f& dimension = *object.Vec3At(DIMENSION);
    const float heading = object.Vec3At(ROTATION)->z;
    std::set<std::int32_t> footprint;
    if (!TERRAIN()->GetCellsInRect(footprint, translation.x, translation.y, dimension.x, dimension.y, heading, cells))
    {
        // CELL may itself be -1, so callers must expect an index outside the table. AddObject
        // stores the new CELL before it asks, otherwise this fallback would name the previous
        // cell.
        footprint.clear();
        footprint.insert(*object.IntAt(CELL));
    }
    return footprint;
}

bool CCellPartitionSystemImpl::AddObject(const GameObjectPtr& object)
{
    if (!object || object->placed)
    {
        return false;
    }
    GameObject& target = *object;
    const Vec3f& translation = *target.Vec3At(TRANSLATION);
    const std::int32_t cell = GetCellIndex(translation.x, translation.y);
    *target.IntAt(CELL) = cell;
    Filing& filing = m_filings[target.GetId()];
    // Off the terrain the record stays in this empty state, and Unfile then has no places to visit
    // but still clears the flag.
    filing = Filing{};
    if (IsTableCell(cell))
    {
        filing.cell = cell;
        m_cells[static_cast<std::size_t>(cell)].objects.insert(target.GetId());
        if (target.TestBool(OBSTACLE))
        {
            for (std::int32_t covered : FootprintCells(target, true))
            {
                if (IsTableCell(covered))
                {
                    m_cells[static_cast<std::size_t>(covered)].obstacles.insert(target.GetId());
                    // Only cells that were really written go into the record, so Unfile can replay
                    // it as it stands.
                    filing.obstacleCells.push_back(covered);
                }
            }
        }
        if (target.HasFloat(MAXINFLUENCERADIUS))
        {
            for (KeyId key : m_groupKeys)
            {
                if (target.TestBool(key))
                {
                    m_groups[key].insert(target.GetId());
                    filing.grouped = true;
                    filing.group = key;
                    // A Filing has room for one group: if keys A and B are both set on the object
                    // and A is listed first, only A's set receives the id.
                    break;
                }
            }
        }
    }
    target.placed = true;
    return true;
}

// Works from the filing record and not from the object's present position or size, which may have
// changed since it was filed. CELL and the placed flag are reset even when no record is found.
void CCellPartitionSystemImpl::Unfile(GameObject& object)
{
    const std::uint32_t id = object.GetId();
    auto found = m_filings.find(id);
    if (found != m_filings.end())
    {
        const Filing& filing = found->second;
        // Reinitialize may have shrunk the table since the filing, so a recorded index is checked
        // again.
        if (IsTableCell(filing.cell))
        {
            m_cells[static_cast<std::size_t>(filing.cell)].objects.erase(id);
        }
        for (std::int32_t covered : filing.obstacleCells)
        {
            if (IsTableCell(covered))
            {
                m_cells[static_cast<std::size_t>(covered)].obstacles.erase(id);
            }
        }
        if (filing.grouped)
        {
            auto group = m_groups.find(filing.group);
            if (group != m_groups.end())
            {
                group->second.erase(id);
            }
        }
        // Comes last because filing refers into the entry that is destroyed here.
        m_filings.erase(found);
    }
    *object.IntAt(CELL) = -1;
    object.placed = false;
}

bool CCellPartitionSystemImpl::RemoveObject(std::uint32_t objectId)
{
    GameObjectPtr object;
    // The object is reached through the manager, so it must still be registered there when it is
    // removed here.
    if (!GAMEOBJECTMANAGER()->GetObject(objectId, object) || !object->placed)
    {
        return false;
    }
    Unfile(*object);
    return true;
}

void CCellPartitionSystemImpl::SetObjectTranslation(const NiPoint3& position, const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    Vec3f& translation = *target.Vec3At(TRANSLATION);
    if (translation == position)
    {
        return;
    }
    const bool cellChanged = GetCellIndex(position.x, position.y) != *target.IntAt(CELL);
    // An obstacle can cover different cells although its own cell stays the same, so it is refiled
    // on each real move. An object that is not placed only gets its new position.
    const bool refile = target.placed && (cellChanged || target.TestBool(OBSTACLE));
    if (refile)
    {
        // Must precede AddObject, which refuses an object whose placed flag is still set.
        Unfile(target);
    }
    translation = position;
    // The centre is raised by DIMENSION z: position z 10 with dimension z 2 gives 12.
    target.boundingCentre = Vec3f(position.x, position.y, position.z + target.Vec3At(DIMENSION)->z);
    if (refile)
    {
        // AddObject derives the cells from TRANSLATION, so it has to follow the assignment above.
        AddObject(object);
    }
}

bool CCellPartitionSystemImpl::IsOutsideBuildArea(const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    GameObject& target = *object;
    const Vec3f translation = *target.Vec3At(TRANSLATION);
    const Vec3f dimension = *target.Vec3At(DIMENSION);
    const float heading = target.Vec3At(ROTATION)->z;
    // The tested corners are pulled in by 0.5, which lets a footprint overhang the edge slightly:
    // 2.0 is tested at 1.5 and 0.5 at 0, while 0.3 stays 0.3 because the subtraction would turn it
    // negative.
    const float hx = dimension.x >= 0.5f ? dimension.x - 0.5f : dimension.x;
    const float hy = dimension.y >= 0.5f ? dimension.y - 0.5f : dimension.y;
    const NiPoint3 offsets[] = {{hx, hy, 0.0f}, {hx, -hy, 0.0f}, {-hx, hy, 0.0f}, {-hx, -hy, 0.0f}};
    for (const NiPoint3& offset : offsets)
    {
        NiPoint3 corner;
        RotateOffsetAroundZ(corner, translation, heading, offset);
        if (GetCellIndex(corner.x, corner.y) == -1)
        {
            return true;
        }
    }
    TerrainImpl* terrain = TERRAIN();
    // Corners on the terrain do not rule out exterior cells between them, so the covered cells are
    // checked as well.
    for (std::int32_t cell : FootprintCells(target, false))
    {
        if (terrain->IsExteriorCell(cell))
        {
            return true;
        }
    }
    return false;
}

// Because out is a set, an obstacle that spans several cells, or an actor that is also an
// obstacle, appears once. Actors are found just through the one cell they are filed in, obstacles
// through each cell they cover.
void CCellPartitionSystemImpl::CollectObjectsInCells(IdSet& out, const std::set<std::int32_t>& cells, bool actors,
                                                     bool obstacles) const
{
    if (obstacles)
    {
        for (std::int32_t cell : cells)
        {
            const IdSet& ids = GetObstaclesInCell(cell);
            out.insert(ids.begin(), ids.end());
        }
    }
    if (actors)
    {
        const GameObjectManager::ObjectMap& actorIndex = GAMEOBJECTMANAGER()->GetFlaggedObjects(ACTOR);
        for (std::int32_t cell : cells)
        {
            for (std::uint32_t id : GetObjectsInCell(cell))
            {
                if (actorIndex.count(id) != 0)
                {
                    out.insert(id);
                }
            }
        }
    }
}

// The reference leads into the table: filing or unfiling changes the set under a caller that
// iterates it, and a resize in Reinitialize can leave it dangling.
const CCellPartitionSystemImpl::IdSet& CCellPartitionSystemImpl::GetObstaclesInCell(std::int32_t cell) const
{
    return IsTableCell(cell) ? m_cells[static_cast<std::size_t>(cell)].obstacles : EmptyCellIdSet();
}

const CCellPartitionSystemImpl::IdSet& CCellPartitionSystemImpl::GetObjectsInCell(std::int32_t cell) const
{
    return IsTableCell(cell) ? m_cells[static_cast<std::size_t>(cell)].objects : EmptyCellIdSet();
}

const CCellPartitionSystemImpl::IdSet& CCellPartitionSystemImpl::GetInfluenceGroup(KeyId key) const
{
    // A group's entry first appears when AddObject files into it, so even a configured key can be
    // missing here.
    auto found = m_groups.find(key);
    return found == m_groups.end() ? EmptyCellIdSet() : found->second;
}
