#pragma once
// A set of agents that obstructs every context the group is attached to.
#include "platform/pathfinding/AgentSet.h"
#include "platform/pathfinding/CornerGraph.h"
#include "platform/pathfinding/GroupLayout.h"
#include "platform/pathfinding/Handle.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <memory>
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
    // What searches of the moving shape learnt about the group's agents; kept until the group
    // changes.
    GroupLayout& LayoutFor(const ShapeImpl& moving, const CellGrid& grid) const;
    // The visibility graph of the group's members for the moving shape, in step with the
    // group; kept while the group and the shape live.
    CornerGraph& GraphFor(const ShapeImpl& moving) const;
    void ForgetShape(int shapeId)
    {
        m_layouts.erase(shapeId);
        m_graphs.erase(shapeId);
    }

private:
    MeshImpl* m_mesh;
    AgentSet m_agents;
    std::vector<ContextImpl*> m_contexts;
    struct CachedLayout
    {
        std::uint64_t version = 0;
        CellGrid grid;
        std::unique_ptr<GroupLayout> layout;
    };
    mutable std::unordered_map<int, CachedLayout> m_layouts;
    mutable std::unordered_map<int, std::unique_ptr<CornerGraph>> m_graphs;
};

ObstacleGroupImpl* AsGroup(const iObstacleGroup* group);
} // namespace pathfinding
