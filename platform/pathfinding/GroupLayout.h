#pragma once
// What the searches of one moving shape learn about the agents of one obstacle group, kept until
// the group changes: per agent its expanded obstacle, the members
// it touches, and which of its corners another member covers or the mesh leaves out; each worked
// out when first asked for. Searches then need not work these out again.
#include "platform/pathfinding/CellGrid.h"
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
    GroupLayout(const CellGrid& grid, const AgentSet& agents);

    // The facts of the member in `slot` of `agents` (the group the layout was made for); `stamp`
    // is a fresh visit stamp of the library.
    const GroupFacts& FactsOf(int slot, const AgentSet& agents, const ShapeImpl& moving, MinkowskiCache& expansions,
                              const MeshData& mesh, std::uint64_t stamp);

private:
    CellGrid m_grid;
    std::vector<std::unique_ptr<GroupFacts>> m_facts;
};
} // namespace pathfinding
