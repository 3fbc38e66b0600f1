#pragma once
// A set of agents that obstructs every context the group is attached to.
#include "platform/pathfinding/AgentSet.h"
#include "platform/pathfinding/BlockedCells.h"
#include "platform/pathfinding/Handle.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <unordered_map>
#include <vector>

namespace pathfinding
{
class ContextImpl;
class MeshImpl;

class ObstacleGroupImpl final : public iObstacleGroup, public Handle
{
public:
    ObstacleGroupImpl(LibraryImpl* library, MeshImpl* mesh);

    void release() override;
    void insertAgent(iAgent* agent) override;
    void eraseAgent(iAgent* agent) override;
    bool includes(const iAgent* agent) const override;
    int getNumberOfAgents() const override;
    iAgent* getAgent(int index) const override;

    void Kill() override;
    MeshImpl* Mesh() const { return m_mesh; }
    const AgentSet& Agents() const { return m_agents; }
    std::vector<ContextImpl*>& Contexts() { return m_contexts; }
    // The grid cells the group's agents block for the moving shape; kept until the group
    // changes.
    const BlockedCells& CellsFor(const ShapeImpl& moving, const CellGrid& grid) const;
    void ForgetShape(int shapeId) { m_cells.erase(shapeId); }

private:
    MeshImpl* m_mesh;
    AgentSet m_agents;
    std::vector<ContextImpl*> m_contexts;
    struct CachedCells
    {
        std::uint64_t version = 0;
        BlockedCells cells;
    };
    mutable std::unordered_map<int, CachedCells> m_cells;
};

ObstacleGroupImpl* AsGroup(const iObstacleGroup* group);
} // namespace pathfinding
