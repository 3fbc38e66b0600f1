/*
 * Keeps the agents and obstacle groups that queries on one mesh have to avoid. A group and a
 * context it is attached to point at each other: attachGroup, detachGroup and release update both
 * sides, while DropGroup and Kill change only this one. Counts, lookups and membership tests
 * answer zero, null or false once the handle is not alive.
 */
#include "platform/pathfinding/ContextImpl.h"

#include "platform/pathfinding/LibraryImpl.h"
#include "platform/pathfinding/MeshImpl.h"
#include "platform/pathfinding/ObstacleGroupImpl.h"
#include "platform/pathfinding/ShapeImpl.h"

#include <algorithm>

namespace pathfinding
{
ContextImpl::ContextImpl(LibraryImpl* library, MeshImpl* mesh) : Handle(library), m_mesh(mesh) {}

void ContextImpl::release()
{
    ReleaseWith(
        [this]
        {
            for (ObstacleGroupImpl* group : m_groups)
            {
                // The group's pointer back to this context goes first, because m_groups is what
                // leads to those groups and is cleared right after.
                auto& contexts = group->Contexts();
                contexts.erase(std::remove(contexts.begin(), contexts.end(), this), contexts.end());
            }
            m_groups.clear();
            m_direct.EraseAll();
            m_mesh->ForgetChild(this);
        });
}

void ContextImpl::insertAgent(iAgent* agent)
{
    AgentImpl* impl = AsAgent(agent);
    // The same report also covers a context that is not alive and an agent that AsAgent turns into
    // null.
    if (!Alive() || !impl || impl->Mesh() != m_mesh)
    {
        Library()->Report("NonFatal", "iQueryContext::insertAgent(): the agent does not belong to this mesh.");
        return;
    }
    m_direct.Insert(impl);
}

void ContextImpl::eraseAgent(iAgent* agent)
{
    AgentImpl* impl = AsAgent(agent);
    if (Alive() && impl)
    {
        m_direct.Erase(impl);
    }
}

bool ContextImpl::includes(const iAgent* agent) const
{
    AgentImpl* impl = AsAgent(agent);
    return Alive() && impl && m_direct.Includes(impl);
}

int ContextImpl::getNumberOfAgents() const
{
    return Alive() ? m_direct.Count() : 0;
}

iAgent* ContextImpl::getAgent(int index) const
{
    return Alive() ? m_direct.At(index) : nullptr;
}

void ContextImpl::attachGroup(iObstacleGroup* group)
{
    ObstacleGroupImpl* impl = AsGroup(group);
    if (!Alive() || !impl || impl->Mesh() != m_mesh)
    {
        Library()->Report("NonFatal", "iQueryContext::attachGroup(): the group does not belong to this mesh.");
        return;
    }
    // Attaching twice must do nothing: detachGroup erases one entry here but every pointer back,
    // so a duplicate would leave the group listed on this side only.
    if (std::find(m_groups.begin(), m_groups.end(), impl) != m_groups.end())
    {
        return;
    }
    m_groups.push_back(impl);
    impl->Contexts().push_back(this);
}

void ContextImpl::detachGroup(iObstacleGroup* group)
{
    ObstacleGroupImpl* impl = AsGroup(group);
    if (!Alive() || !impl)
    {
        return;
    }
    auto it = std::find(m_groups.begin(), m_groups.end(), impl);
    if (it == m_groups.end())
    {
        return;
    }
    m_groups.erase(it);
    auto& contexts = impl->Contexts();
    contexts.erase(std::remove(contexts.begin(), contexts.end(), this), contexts.end());
}

int ContextImpl::groupCount() const
{
    return Alive() ? int(m_groups.size()) : 0;
}

iObstacleGroup* ContextImpl::groupAt(int index) const
{
    if (!Alive() || index < 0 || index >= int(m_groups.size()))
    {
        return nullptr;
    }
    return m_groups[std::size_t(index)];
}

void ContextImpl::prepareShapeCollision(iAgentShape* shape)
{
    // Expansions are made on first use and kept per shape pair; warming them here spares the
    // first query the work.
    ShapeImpl* impl = AsShape(shape);
    if (Alive() && impl)
    {
        m_mesh->WarmExpansions(*impl, this);
    }
}

void ContextImpl::prepareShapePaths(iAgentShape* shape)
{
    prepareShapeCollision(shape);
}

void ContextImpl::limitQueryArea(std::int32_t minX, std::int32_t minY, std::int32_t maxX, std::int32_t maxY)
{
    if (!Alive())
    {
        return;
    }
    m_hasArea = true;
    // Opposite corners may come in either order: (10, 20, 0, 5) is stored as (0, 5, 10, 20).
    m_area = {std::min(minX, maxX), std::min(minY, maxY), std::max(minX, maxX), std::max(minY, maxY)};
}

void ContextImpl::clearQueryArea()
{
    // The old rectangle stays in m_area, so HasArea() has to be checked before Area() is used.
    m_hasArea = false;
}

// The groups' own context lists are left as they are, unlike in release().
void ContextImpl::Kill()
{
    m_direct.Forget();
    m_groups.clear();
    m_mesh = nullptr;
}

void ContextImpl::DropGroup(ObstacleGroupImpl* group)
{
    m_groups.erase(std::remove(m_groups.begin(), m_groups.end(), group), m_groups.end());
}

ContextImpl* AsContext(const iQueryContext* context)
{
    // The cast takes for granted that every iQueryContext is a ContextImpl, and it drops const.
    auto* impl = const_cast<ContextImpl*>(static_cast<const ContextImpl*>(context));
    return impl && impl->Alive() ? impl : nullptr;
}
} // namespace pathfinding
