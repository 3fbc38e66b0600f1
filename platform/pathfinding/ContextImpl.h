/*
 * Holds what a query reads about its surroundings. The interface calls fill and empty the sets,
 * and CollisionWorld then walks Direct() and Groups() by reference, so it sees their current
 * content. Kill and DropGroup let go of pointers without calling back into the groups.
 */
#pragma once
// A query context: agents inserted directly plus the obstacle groups attached, and an optional
// rectangle that path searches keep to.
#include "platform/pathfinding/AgentSet.h"
#include "platform/pathfinding/Handle.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <vector>

namespace pathfinding
{
class MeshImpl;
class ObstacleGroupImpl;

class ContextImpl final : public iQueryContext, public Handle
{
public:
    ContextImpl(LibraryImpl* library, MeshImpl* mesh);

    void release() override;
    void insertAgent(iAgent* agent) override;
    void eraseAgent(iAgent* agent) override;
    bool includes(const iAgent* agent) const override;
    int getNumberOfAgents() const override;
    iAgent* getAgent(int index) const override;
    void attachGroup(iObstacleGroup* group) override;
    void detachGroup(iObstacleGroup* group) override;
    int groupCount() const override;
    iObstacleGroup* groupAt(int index) const override;
    void prepareShapeCollision(iAgentShape* shape) override;
    void prepareShapePaths(iAgentShape* shape) override;
    void limitQueryArea(std::int32_t minX, std::int32_t minY, std::int32_t maxX, std::int32_t maxY) override;
    void clearQueryArea() override;

    void Kill() override;
    // The group is going away.
    void DropGroup(ObstacleGroupImpl* group);

    // Null after Kill().
    MeshImpl* Mesh() const { return m_mesh; }
    const AgentSet& Direct() const { return m_direct; }
    const std::vector<ObstacleGroupImpl*>& Groups() const { return m_groups; }
    bool HasArea() const { return m_hasArea; }
    const Box& Area() const { return m_area; }

private:
    // insertAgent and attachGroup turn away whatever belongs to another mesh.
    MeshImpl* m_mesh;
    AgentSet m_direct;
    // Each group appears once, in the order attached, and lists this context in its Contexts() in
    // return.
    std::vector<ObstacleGroupImpl*> m_groups;
    bool m_hasArea = false;
    // Has meaning only while m_hasArea is set.
    Box m_area;
};

ContextImpl* AsContext(const iQueryContext* context);
} // namespace pathfinding
