#pragma once
// What the searches of one moving shape learn about the agents of one obstacle group, kept until
// the group changes: the grid cells they block, and per agent (worked out when first asked for)
// its expanded obstacle, the members it touches, and which of its corners another member covers
// or the mesh leaves out. Searches then need not work these out again.
#include "platform/pathfinding/BlockedCells.h"
#include "platform/pathfinding/CollisionWorld.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pathfinding
{
class AgentSet;
class MeshData;
class MinkowskiCache;

struct GroupFacts
{
    Obstacle obstacle;
    // The group's members, and the slots there of the members this one touches.
    const AgentSet* members = nullptr;
    std::vector<int> touching;
    // Per corner: the member covering it (null when none), and whether it lies on the mesh.
    std::vector<const AgentImpl*> coveredBy;
    std::vector<char> onMesh;
};

class GroupLayout
{
public:
    GroupLayout(const CellGrid& grid, const AgentSet& agents, const ShapeImpl& moving, MinkowskiCache& expansions);

    const BlockedCells& Cells() const { return m_cells; }
    // The facts of the member in `slot` of `agents` (the group the layout was made for); `stamp`
    // is a fresh visit stamp of the library.
    const GroupFacts& FactsOf(int slot, const AgentSet& agents, const ShapeImpl& moving, MinkowskiCache& expansions,
                              const MeshData& mesh, std::uint64_t stamp);

private:
    BlockedCells m_cells;
    std::vector<std::unique_ptr<GroupFacts>> m_facts;
};
} // namespace pathfinding
