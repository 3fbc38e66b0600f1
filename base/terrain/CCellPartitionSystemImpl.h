#pragma once
// Files every placed game object under the terrain cells it occupies, so that neighbourhood
// queries (collision overlap, object and environment scans, heat and cooling sources, building
// checks) look at a few cells instead of all objects. Each cell of the terrain's index map has
// two ordered id sets: the obstacles whose footprint covers it and the objects whose CELL it is.
// Objects with MAXINFLUENCERADIUS are also filed under the first group key (HEATRADIATOR,
// COOLINGUNIT) set on them. Main thread only.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

class NiPoint3;

class CCellPartitionSystemImpl
{
public:
    using IdSet = std::set<std::uint32_t>;

    CCellPartitionSystemImpl();
    ~CCellPartitionSystemImpl();
    CCellPartitionSystemImpl(const CCellPartitionSystemImpl&) = delete;
    CCellPartitionSystemImpl& operator=(const CCellPartitionSystemImpl&) = delete;

    // Appends the group keys and sizes the table for the current terrain. Always true.
    bool Initialize(const std::vector<KeyId>& groupKeys);
    // After a new or loaded terrain: the groups are emptied (keys kept) and the table takes
    // N x N entries (entries that remain keep their sets). Always true.
    bool Reinitialize();
    // Empties every group and drops the group keys; the cell table stays.
    void Shutdown();

    // The cell of a world position, -1 off the terrain or without one.
    std::int32_t GetCellIndex(float x, float y) const;

    // Files a placed object: CELL from TRANSLATION, its id in that cell's objects, an obstacle's
    // id in every cell under its footprint (DIMENSION x and y turned by ROTATION z), an object
    // with MAXINFLUENCERADIUS in its group. Sets the placed flag (also off the terrain, where
    // CELL is -1). False for no object or one already placed.
    bool AddObject(const GameObjectPtr& object);
    // Takes the object out of exactly the cells and group it was filed under; CELL := -1, placed
    // flag cleared. False for an id the game-object manager does not know or an object that is
    // not placed.
    bool RemoveObject(std::uint32_t objectId);
    // Moves the object (TRANSLATION and bounding centre); a placed object is filed again when
    // it changes cell, an obstacle on every move.
    void SetObjectTranslation(const NiPoint3& position, const GameObjectPtr& object);
    // True when a footprint corner lies off the terrain or a footprint cell is exterior.
    bool IsOutsideBuildArea(const GameObjectPtr& object);

    // Adds (never clears) the obstacles of the cells and, with actors, the ids of their objects
    // that the game-object manager indexes under ACTOR.
    void CollectObjectsInCells(IdSet& out, const std::set<std::int32_t>& cells, bool actors, bool obstacles) const;
    // The sets of one cell; a shared empty set for an index outside the table.
    const IdSet& GetObstaclesInCell(std::int32_t cell) const;
    const IdSet& GetObjectsInCell(std::int32_t cell) const;
    // The ids filed under a group key; a shared empty set for a key without entries.
    const IdSet& GetInfluenceGroup(KeyId key) const;

    const std::vector<KeyId>& GetGroupKeys() const { return m_groupKeys; }
    std::size_t GetCellCount() const { return m_cells.size(); }

private:
    struct Cell
    {
        IdSet obstacles;
        IdSet objects;
    };
    // Where an object was filed, so that it leaves exactly those places.
    struct Filing
    {
        std::int32_t cell = -1;
        std::vector<std::int32_t> obstacleCells;
        bool grouped = false;
        KeyId group = 0;
    };

    // The footprint cells of the object's rectangle; CELL alone when the terrain answers none.
    std::set<std::int32_t> FootprintCells(GameObject& object, bool cells) const;
    bool IsTableCell(std::int32_t cell) const { return cell >= 0 && static_cast<std::size_t>(cell) < m_cells.size(); }
    void Unfile(GameObject& object);

    std::vector<Cell> m_cells;
    std::vector<KeyId> m_groupKeys;
    std::map<KeyId, IdSet> m_groups;
    std::unordered_map<std::uint32_t, Filing> m_filings;
};

CCellPartitionSystemImpl* CELLPARTITIONSYSTEM();

// The cell index lookup of UtilsHooks::cellIndexAt.
std::int32_t CellPartitionCellIndexAt(float x, float y);
