/*
 * Ties a shape to a spot on a mesh and is the entry that sets file by area. The interface methods
 * answer queries from outside, while the inline accessors expose the raw state without an Alive()
 * check. Mesh and shape are plain pointers that become null when the agent ends, which is why the
 * queries test Alive() first. An AgentSet reads Bounds() to choose cells and records itself in
 * Sets(), so the link runs both ways.
 */
#pragma once
// An agent: a shape placed at a position on a mesh, filed in the sets (contexts, obstacle groups)
// that hold it.
#include "platform/pathfinding/Geometry.h"
#include "platform/pathfinding/Handle.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cstdint>
#include <vector>

namespace pathfinding
{
class AgentSet;
class MeshImpl;
class ShapeImpl;

class AgentImpl final : public iAgent, public Handle
{
public:
    AgentImpl(LibraryImpl* library, MeshImpl* mesh, ShapeImpl* shape, const cPosition& position);

    void release() override;
    iMesh* meshOf() const override;
    iAgentShape* shapeOf() const override;
    void moveTo(const cPosition& position) override;
    cPosition getPosition() const override;
    void setUserData(std::int32_t value) override;
    std::int32_t getUserData() const override;
    bool collisionReady() const override;
    bool pathReady() const override;
    bool testCollisionAt(iQueryContext* context, const cPosition& position) const override;
    bool testCollisionTo(iQueryContext* context, const cPosition& position) const override;
    bool testCollisionTo_XY(iQueryContext* context, std::int32_t x, std::int32_t y, std::int32_t& cell) const override;
    iCollisionHit* firstCollisionTo(iQueryContext* context, std::int32_t x, std::int32_t y,
                                    std::int32_t& cell) const override;
    bool testCollisionAgainstShape(iAgentShape* shape, const cPosition& position) const override;
    void overlappingAgents(iQueryContext* context, iAgent** agents, std::int32_t& count) const override;
    cPosition findClosestUnobstructedPoint(iQueryContext* context, std::int32_t maxDistance) const override;
    iMeshPath* findShortestPathTo(iQueryContext* context, const cPosition& target,
                                  iQueryCallBack* callback) const override;
    iMeshPath* findShortestPathEndingAt(iQueryContext* context, const cPosition& target,
                                        iQueryCallBack* callback) const override;
    iMeshPath* findPathAway(iQueryContext* context, const cPosition& awayFrom, std::int32_t distance,
                            iQueryCallBack* callback) const override;
    iCollisionHit* advanceAlongPath(iMeshPath* path, float distance, iQueryContext* context) override;
    iCollisionHit* advanceAlongPathPrecise(iMeshPath* path, float distance, iQueryContext* context, float& fractionX,
                                           float& fractionY) override;
    iMeshPath* curvedPath(const iMeshPath* path, iQueryContext* context, std::int32_t startVectorX,
                          std::int32_t startVectorY, std::int32_t endVectorX, std::int32_t endVectorY,
                          std::int32_t sectionLength, float turnRatio1, float turnRatio2) const override;

    void Kill() override;
    // The mesh goes away: give the shape back, then die with it.
    void DieWithMesh();

    // Drops the cell. Unlike getPosition(), it still gives the last position of a dead agent.
    Vec Position() const { return {m_position.x, m_position.y}; }
    const cPosition& Where() const { return m_position; }
    const Box& Bounds() const { return m_box; }
    ShapeImpl* Shape() const { return m_shape; }
    MeshImpl* Mesh() const { return m_mesh; }
    // Writable because AgentSet's Insert and Erase add and remove themselves here; a change from
    // elsewhere would leave the two sides disagreeing.
    std::vector<AgentSet*>& Sets() { return m_sets; }

    // Stamp of the last set query that visited this agent, so one lying in several cells is
    // reported once. A new query needs a stamp of its own, or agents already seen are skipped.
    mutable std::uint64_t visitStamp = 0;

private:
    void UpdateBox();

    MeshImpl* m_mesh;
    ShapeImpl* m_shape;
    cPosition m_position;
    // The shape's bounds at m_position, stored so that a set can find the cells it filed the agent
    // under.
    Box m_box;
    std::int32_t m_userData = 0;
    std::vector<AgentSet*> m_sets;
};

AgentImpl* AsAgent(const iAgent* agent);
} // namespace pathfinding
