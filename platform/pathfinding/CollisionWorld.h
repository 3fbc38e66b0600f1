#pragma once
// What obstructs one moving shape in one query: the context's agents (direct and through its
// groups) expanded by the shape, and the mesh boundary expanded by it. Touching is not colliding.
#include "platform/pathfinding/CellGrid.h"
#include "platform/pathfinding/Geometry.h"

#include <utility>
#include <vector>

namespace pathfinding
{
class AgentImpl;
class CornerGraph;
class GroupLayout;
class ObstacleGroupImpl;
struct GroupFacts;
class ContextImpl;
class MeshImpl;
class ShapeImpl;

struct Obstacle
{
    const Polygon* polygon = nullptr;
    Vec offset;
    Box box;
    const AgentImpl* agent = nullptr; // null for the mesh boundary
    // Identifies the obstacle across calls within one query.
    const void* Key() const { return agent ? static_cast<const void*>(agent) : polygon; }
};

struct Hit
{
    Obstacle obstacle;
    Fraction at;
    int edge = 0;
};

class CollisionWorld
{
public:
    CollisionWorld(const MeshImpl& mesh, const ContextImpl* context, const ShapeImpl& moving, const AgentImpl* self);

    // The obstacles whose box overlaps `region`.
    void Gather(const Box& region, std::vector<Obstacle>& out) const;
    // The obstacles whose box comes near the segment a-b (a long segment visits only the cells
    // along it, not its whole bounding box).
    void GatherAlong(Vec a, Vec b, std::vector<Obstacle>& out) const;
    int FaceOf(Vec p) const;
    bool OnMesh(Vec p) const { return FaceOf(p) >= 0; }
    bool PointFree(Vec p) const;
    // PointFree for a point the caller knows to lie on a face of the mesh: no obstacle covers it.
    bool NothingCovers(Vec p) const;
    bool SegmentFree(Vec a, Vec b) const;
    // The first obstacle the segment a-b enters; false when it enters none.
    bool FirstHit(Vec a, Vec b, Hit& hit) const;
    // Every obstacle the segment a-b enters.
    void AllHits(Vec a, Vec b, std::vector<Obstacle>& out) const;
    // Every obstacle the segment a-b enters that the graph does not hold.
    void AllHitsBeyondGraph(Vec a, Vec b, std::vector<Obstacle>& out) const;

    // The visibility graph over the largest of the context's obstacle groups that does not hold
    // the moving agent itself, with the mesh boundary; null when there is no such group. Looked
    // up (and brought in step with the group) once per query.
    CornerGraph* Graph() const;
    // Whether the graph holds the obstacle (always false without a graph).
    bool InGraph(const Obstacle& obstacle) const;
    // Line of the obstacle edge, (x1, y1, x2, y2).
    static void EdgeLine(const Obstacle& obstacle, int edge, std::int32_t line[4]);

    const MeshImpl& Mesh() const { return m_mesh; }
    // The grid over the mesh that keys the groups' kept knowledge.
    CellGrid Grid() const;
    // The corner cover, touch and mesh facts of an obstacle that belongs to one of the context's
    // obstacle groups (the group's kept knowledge); null for any other obstacle.
    const GroupFacts* FactsOf(const AgentImpl* agent) const;
    // The facts of the member in `slot` of the group `facts` came from.
    const GroupFacts* MemberFacts(const GroupFacts& facts, int slot) const;

private:
    void GatherAgents(const Box& region, std::uint64_t stamp, std::vector<Obstacle>& out) const;
    // The context's groups with their layouts for the moving shape (null for a group holding the
    // moving agent itself), looked up once per query.
    const std::vector<std::pair<const ObstacleGroupImpl*, GroupLayout*>>& Layouts() const;

    const MeshImpl& m_mesh;
    const ContextImpl* m_context;
    const ShapeImpl& m_moving;
    const AgentImpl* m_self;
    mutable std::vector<std::pair<const ObstacleGroupImpl*, GroupLayout*>> m_layouts;
    mutable bool m_layoutsReady = false;
    mutable CornerGraph* m_graph = nullptr;
    mutable const ObstacleGroupImpl* m_graphGroup = nullptr;
    mutable bool m_graphReady = false;
};
} // namespace pathfinding
