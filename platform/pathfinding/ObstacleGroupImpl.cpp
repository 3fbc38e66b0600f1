/*
 * Keeps a set of agents of one mesh and, per moving shape, two things derived from it: a layout
 * and a corner graph. Both are built on demand but differ in upkeep: a layout is replaced when the
 * set's version or the grid changes, while a graph is kept and brought up to date on each request.
 * Once the handle is dead, the agent queries answer false, zero or null.
 */
#include "platform/pathfinding/ObstacleGroupImpl.h"

#include "platform/pathfinding/ContextImpl.h"
#include "platform/pathfinding/LibraryImpl.h"
#include "platform/pathfinding/MeshImpl.h"
#include "platform/pathfinding/ShapeImpl.h"

namespace pathfinding
{
ObstacleGroupImpl::ObstacleGroupImpl(LibraryImpl* library, MeshImpl* mesh) : Handle(library), m_mesh(mesh) {}

void ObstacleGroupImpl::release()
{
    ReleaseWith(
        [this]
        {
            // The contexts let go of the group first. DropGroup must not alter m_contexts, which
            // is being walked here.
            for (ContextImpl* context : m_contexts)
            {
                context->DropGroup(this);
            }
            m_contexts.clear();
            m_agents.EraseAll();
            m_mesh->ForgetChild(this);
        });
}

void ObstacleGroupImpl::insertAgent(iAgent* agent)
{
    AgentImpl* impl = AsAgent(agent);
    if (!Alive() || !impl || impl->Mesh() != m_mesh)
    {
        Library()->Report("NonFatal", "iObstacleGroup::insertAgent(): the agent does not belong to this mesh.");
        return;
    }
    m_agents.Insert(impl);
}

void ObstacleGroupImpl::eraseAgent(iAgent* agent)
{
    AgentImpl* impl = AsAgent(agent);
    if (Alive() && impl)
    {
        m_agents.Erase(impl);
    }
}

bool ObstacleGroupImpl::includes(const iAgent* agent) const
{
    AgentImpl* impl = AsAgent(agent);
    return Alive() && impl && m_agents.Includes(impl);
}

int ObstacleGroupImpl::getNumberOfAgents() const
{
    return Alive() ? m_agents.Count() : 0;
}

iAgent* ObstacleGroupImpl::getAgent(int index) const
{
    return Alive() ? m_agents.At(index) : nullptr;
}

GroupLayout& ObstacleGroupImpl::LayoutFor(const ShapeImpl& moving, const CellGrid& grid) const
{
    CachedLayout& cached = m_layouts[moving.Id()];
    // A new entry has no layout yet, which forces a build even when the version is still 0. A
    // rebuild destroys the old layout, so references returned earlier for this shape end here.
    if (!cached.layout || cached.version != m_agents.Version() || !(cached.grid == grid))
    {
        cached.layout = std::make_unique<GroupLayout>(grid, m_agents);
        cached.version = m_agents.Version();
        cached.grid = grid;
    }
    return *cached.layout;
}

CornerGraph& ObstacleGroupImpl::GraphFor(const ShapeImpl& moving) const
{
    std::unique_ptr<CornerGraph>& graph = m_graphs[moving.Id()];
    if (!graph)
    {
        graph = std::make_unique<CornerGraph>(*m_mesh, moving);
    }
    // Runs for a kept graph too; without it the graph would stay at the membership of an earlier
    // call.
    graph->Follow(m_agents, Library()->Expansions());
    return *graph;
}

void ObstacleGroupImpl::Kill()
{
    m_layouts.clear();
    m_graphs.clear();
    m_agents.Forget();
    m_contexts.clear();
    m_mesh = nullptr;
}

ObstacleGroupImpl* AsGroup(const iObstacleGroup* group)
{
    auto* impl = const_cast<ObstacleGroupImpl*>(static_cast<const ObstacleGroupImpl*>(group));
    return impl && impl->Alive() ? impl : nullptr;
}
} // namespace pathfinding
