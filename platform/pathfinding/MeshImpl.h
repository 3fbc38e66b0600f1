/*
 * Declares the mesh object that owns the triangle data and serves as the meeting point for shapes,
 * agents, contexts and obstacle groups. The overrides form the public interface; the capitalised
 * queries below them take implementation objects and an agent to leave out, so agents and the mesh
 * share one code path. Preparation flags and expanded boundaries are kept per shape id, and
 * children are tracked by plain pointers until they are forgotten or the mesh is released.
 */
#pragma once
// The ground mesh object: face queries, the agents, contexts and obstacle groups made on it, the
// per-shape preparation, and the collision and path queries.
#include "platform/pathfinding/Handle.h"
#include "platform/pathfinding/MeshData.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pathfinding
{
class AgentImpl;
class ContextImpl;
class ObstacleGroupImpl;
class ShapeImpl;

// With two bases, the address of the iMesh part and that of the Handle part can differ, so convert
// interface pointers with AsMesh() and not with a raw cast.
class MeshImpl final : public iMesh, public Handle
{
public:
    // Takes over the data, which must not be null: methods dereference it once Alive() has passed.
    MeshImpl(LibraryImpl* library, std::unique_ptr<MeshData> data, bool collideWithoutPreparation);
    ~MeshImpl() override;

    void release() override;
    int getNumberOf3DFaces() const override;
    int get3DFaceConnection(int face, int edge) const override;
    void get3DFaceVertex(int face, int corner, std::int32_t& x, std::int32_t& y, float& z) const override;
    cPosition positionFor3DPoint(std::int32_t x, std::int32_t y, std::int32_t z) const override;
    cPosition positionFor3DPointF(float x, float y, float z) const override;
    bool checkPosition(const cPosition& position) const override;
    int get3DFaceAtPosition(const cPosition& position) const override;
    int getSurfaceType(const cPosition& position) const override;
    float heightAtPosition(const cPosition& position) const override;
    void getGroundNormal(const cPosition& position, float& x, float& y, float& z) const override;
    int getCellForEndOfLine(const cPosition& from, std::int32_t x, std::int32_t y) const override;
    iAgent* placeAgent(iAgentShape* shape, const cPosition& position) override;
    iQueryContext* newContext() override;
    iObstacleGroup* createObstacleGroup() override;
    void prepareCollision(iAgentShape* shape, PathOptions options) override;
    void preparePaths(iAgentShape* shape, PathOptions options) override;
    void releasePreparation(iAgentShape* shape) override;
    void releasePathPreparation(iAgentShape* shape) override;
    bool shapeCanCollide(const iAgentShape* shape) const override;
    bool shapeCanPathfind(const iAgentShape* shape) const override;
    bool testPointCollision(iAgentShape* shape, iQueryContext* context, const cPosition& position) const override;
    bool testLineCollision(iAgentShape* shape, iQueryContext* context, const cPosition& from,
                           const cPosition& to) const override;
    bool testLineCollision_XY(iAgentShape* shape, iQueryContext* context, const cPosition& from, std::int32_t x,
                              std::int32_t y, std::int32_t& cell) const override;
    iCollisionHit* firstCollision(iAgentShape* shape, iQueryContext* context, const cPosition& from, std::int32_t x,
                                  std::int32_t y, std::int32_t& cell) const override;
    cPosition findClosestUnobstructedPoint(iAgentShape* shape, iQueryContext* context, const cPosition& position,
                                           std::int32_t maxDistance) const override;
    iMeshPath* findShortestPath(iAgentShape* shape, iQueryContext* context, const cPosition& from, const cPosition& to,
                                iQueryCallBack* callback) const override;
    iMeshPath* findPathAway(iAgentShape* shape, iQueryContext* context, const cPosition& from,
                            const cPosition& awayFrom, std::int32_t distance, iQueryCallBack* callback) const override;
    void writePath(const iMeshPath* path, iOutputStream* stream) const override;
    iMeshPath* readPath(const char* data, std::uint32_t size) const override;

    // Frees the mesh data and caches but does not end the children; release() does that.
    void Kill() override;

    // Queries shared with the agents; `self` (may be null) never obstructs.
    bool PointCollides(const ShapeImpl& shape, const ContextImpl* context, const AgentImpl* self,
                       const cPosition& position) const;
    // `cell` is written on each path, also when the line collides or the start is invalid.
    bool LineCollides(const ShapeImpl& shape, const ContextImpl* context, const AgentImpl* self, const cPosition& from,
                      std::int32_t x, std::int32_t y, std::int32_t& cell) const;
    // Returns a newly allocated hit, or null for no hit and for an invalid start.
    iCollisionHit* FirstHit(const ShapeImpl& shape, const ContextImpl* context, const AgentImpl* self,
                            const cPosition& from, std::int32_t x, std::int32_t y, std::int32_t& cell) const;
    // A cell of -1 in the result means that no free point was found.
    cPosition ClosestFree(const ShapeImpl& shape, const ContextImpl* context, const AgentImpl* self,
                          const cPosition& position, std::int32_t maxDistance) const;
    // exact: only a path that ends at `to` (none otherwise; see SearchRequest).
    iMeshPath* ShortestPath(const ShapeImpl& shape, const ContextImpl* context, const AgentImpl* self,
                            const cPosition& from, const cPosition& to, iQueryCallBack* callback,
                            bool exact = false) const;
    iMeshPath* PathAway(const ShapeImpl& shape, const ContextImpl* context, const AgentImpl* self,
                        const cPosition& from, const cPosition& awayFrom, std::int32_t distance,
                        iQueryCallBack* callback) const;

    // Dereferences without a check, so it may be called only before Kill() has reset the data.
    const MeshData& Data() const { return *m_data; }
    // The mesh boundary expanded by the shape, made on first use.
    const std::vector<Polygon>& BoundaryFor(const ShapeImpl& shape) const;
    void WarmExpansions(const ShapeImpl& shape, const ContextImpl* context) const;
    bool CollisionReady(const ShapeImpl& shape) const;
    bool PathReady(const ShapeImpl& shape) const;
    // The position of a point with its canonical face (-1 off the mesh).
    cPosition PositionOf(Vec p) const;
    bool Valid(const cPosition& position) const;
    iMeshPath* NewPath(std::vector<cPosition> points) const;
    // A path over the points a search found, starting at `from`; null for an empty result.
    iMeshPath* PathFromSearch(const std::vector<Vec>& points, const cPosition& from) const;

    // Removes what the mesh and its groups hold under this id, flags and boundary alike.
    void ForgetShape(int shapeId);
    // These three only erase the pointer and never delete the child. Erasing one that is no longer
    // in the set does nothing, so a call after release() has cleared the sets is harmless. Do not
    // call them while looping over the same set.
    void ForgetChild(AgentImpl* agent) { m_agents.erase(agent); }
    void ForgetChild(ContextImpl* context) { m_contexts.erase(context); }
    void ForgetChild(ObstacleGroupImpl* group) { m_groups.erase(group); }

private:
    // `paths` is true only together with `collision`: preparePaths() insists on it, and
    // `collision` is lost only when the whole entry is erased.
    struct Preparation
    {
        bool collision = false;
        bool paths = false;
    };

    // Null once Kill() has run.
    std::unique_ptr<MeshData> m_data;
    // Fixed at construction; it makes CollisionReady() pass for unprepared shapes and has no
    // effect on PathReady().
    bool m_collideWithoutPreparation;
    // Keyed by shape id; a missing entry means the same as both flags false.
    std::unordered_map<int, Preparation> m_prepared;
    // Mutable because const queries fill it on first use. An entry here does not mean the shape is
    // prepared, since BoundaryFor() adds one without looking at the flags. A call that may insert
    // must not overlap with another use of the map on a different thread.
    mutable std::unordered_map<int, std::vector<Polygon>> m_boundaries;
    // These sets do not own their objects; release() walks them to end the children along with the
    // mesh.
    std::unordered_set<AgentImpl*> m_agents;
    std::unordered_set<ContextImpl*> m_contexts;
    std::unordered_set<ObstacleGroupImpl*> m_groups;
};

// Gives null for a null or dead mesh.
MeshImpl* AsMesh(const iMesh* mesh);
} // namespace pathfinding
