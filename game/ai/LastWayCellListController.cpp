/*
 * Gives an actor a short memory of the way cells it has walked and finds a nearby way cell outside
 * that memory. UpdateObject writes the memory while the actor is outdoors in way mode;
 * IsInLastWayCellList and the recursive FindUnvisitedWayCell read it. The list is stored on the
 * actor, so these two need no controller, and an actor without a list counts as having visited
 * nothing.
 */
#include "game/ai/LastWayCellListController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/terrain/IAPGrid2D.h"
#include "base/terrain/TerrainImpl.h"
#include "game/ai/NavigationController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
constexpr float kLastWayPi = 3.14159265358979f;
// The two cells recorded beside the actor's own lie this far ahead, this far off its heading.
constexpr float kLastWayDiagonalDistance = 4.0f;
// About 2.04 radians, or 117 degrees.
constexpr float kLastWayDiagonalTurn = 1.3f * kLastWayPi / 2.0f;
constexpr AnimCode kLastWayStandAnimation = 110;

// The grid's neighbour directions in the order the search tries them: (x + 1, y), (x, y - 1),
// (x - 1, y), (x, y + 1).
constexpr std::array<std::int32_t, 4> kUnvisitedNeighbourOrder{0, 3, 2, 1};

// New cells go to the back and a full list drops its front. A listed cell keeps its place: with a
// limit of 3, the list 5, 6, 7 is unchanged by 6 and becomes 6, 7, 8 with 8. A limit of 0 leaves
// it empty.
void RecordLastWayCell(std::vector<std::int32_t>& list, std::int32_t cell, std::uint32_t maxSize)
{
    if (list.size() > maxSize)
    {
        list.resize(maxSize);
    }
    if (std::find(list.begin(), list.end(), cell) != list.end())
    {
        return;
    }
    if (list.size() < maxSize)
    {
        list.push_back(cell);
    }
    else if (maxSize > 0)
    {
        list.erase(list.begin());
        list.push_back(cell);
    }
}
} // namespace

bool LastWayCellListController::ReadSettings()
{
    ReadSetting<VariableMap::ULong>("maxlistsize", m_maxListSize);
    return true;
}

void LastWayCellListController::UpdateObject(const GameObjectPtr& actor)
{
    if (!actor)
    {
        return;
    }
    GameObject& target = *actor;
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    const std::int32_t* cellValue = FindValue<VariableMap::Int>(target, CELL);
    // Off the ways the stored cell, direction and list stay as they were.
    if (target.TestBool(INDOOR) || !target.TestBool(WAYMODE) || !cellValue || !collision->IsWayCell(*cellValue))
    {
        return;
    }
    const std::int32_t cell = *cellValue;
    const float heading = NavigationController::GetHeading(actor);
    target.EmplaceVariable<VariableMap::Int>(LASTWAYCELL).first->value = cell;
    target.EmplaceVariable<VariableMap::Float>(LASTWAYCELLDIRECTION).first->value = heading;

    // A side that yields no way cell stays -1 and is skipped when recording.
    std::array<std::int32_t, 3> candidates{cell, -1, -1};
    const PathPosition& place = collision->GetCellMeshPosition(cell);
    // With heading 0 the points lie at about x - 1.8, y + 3.6 and x - 1.8, y - 3.6.
    const std::array<float, 2> angles{kLastWayDiagonalTurn - heading, -kLastWayDiagonalTurn - heading};
    for (std::size_t i = 0; i < angles.size(); ++i)
    {
        const float x = static_cast<float>(place.x) + kLastWayDiagonalDistance * std::cos(angles[i]);
        const float y = static_cast<float>(place.y) + kLastWayDiagonalDistance * std::sin(angles[i]);
        const std::int32_t ahead = collision->CellAtPoint(x, y);
        if (ahead >= 0 && collision->IsWayCell(ahead))
        {
            candidates[i + 1] = ahead;
        }
    }
    std::vector<std::int32_t>& list = target.EmplaceVariable<VariableMap::IntList>(LASTWAYCELLLIST).first->value;
    for (const std::int32_t candidate : candidates)
    {
        if (candidate >= 0)
        {
            RecordLastWayCell(list, candidate, m_maxListSize);
        }
    }
}

bool IsInLastWayCellList(const GameObjectPtr& actor, std::int32_t cell)
{
    const std::vector<std::int32_t>* list = actor ? FindValue<VariableMap::IntList>(*actor, LASTWAYCELLLIST) : nullptr;
    return list && std::find(list->begin(), list->end(), cell) != list->end();
}

// Searches depth-first, so the first fit in neighbour order wins even if another is nearer. Depth
// 0 tests only the cell itself. Tried cells are not marked, so depth 2 can take 1 + 4 + 16 = 21
// calls.
PathPosition FindUnvisitedWayCell(const GameObjectPtr& actor, std::int32_t cell, std::int32_t depth)
{
    if (!actor)
    {
        return PathPosition{};
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    if (collision->IsWayCell(cell) && !IsInLastWayCellList(actor, cell))
    {
        const PathPosition& place = collision->GetCellMeshPosition(cell);
        if (NavigationController::CanPlayAnimationAt(actor, place, nullptr, kLastWayStandAnimation, false, -1.0f))
        {
            return place;
        }
    }
    const IAPGrid2D& grid = TERRAIN()->GetIndexMap();
    // The width must be positive before it divides below: with width 100, cell 205 is column 5,
    // row 2.
    if (depth - 1 < 0 || cell < 0 || grid.m_Width <= 0 || cell >= grid.m_Count)
    {
        return PathPosition{};
    }
    const std::int32_t column = cell % grid.m_Width;
    const std::int32_t row = cell / grid.m_Width;
    for (const std::int32_t direction : kUnvisitedNeighbourOrder)
    {
        const std::int32_t next = grid.NeighbourIndex(direction, column, row);
        if (next < 0)
        {
            continue;
        }
        // The search also passes through cells that are listed or no way.
        const PathPosition found = FindUnvisitedWayCell(actor, next, depth - 1);
        if (found.cell != -1)
        {
            return found;
        }
    }
    return PathPosition{};
}
