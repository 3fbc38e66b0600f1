#pragma once
// The collision system: every placed game object that takes part in collision is an agent of
// the path-finding library on the ground mesh of the current location, filed into obstacle
// groups and query contexts by collision shape name. It owns the library root and the mesh
// (both absent until a location loads them, LoadPathEngine), the obstacle shape ladder, the
// per-grid-point mesh positions and the environment cells (frontier, rock, shore, way side,
// water, mud, lawn) with their shared pseudo-objects. Objects move and turn only through it, so
// that agent, cell partition and position variables stay in step. Main thread only.
//
// Object ids are unsigned everywhere; they become the agents' signed user data only here.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/EnvironmentCellTables.h"
#include "base/collision/cPathQueryCallBack.h"
#include "engine/main/math/NiPoint3.h"
#include "platform/pathfinding/PathPosition.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class GameObject;
class iAgent;
class iAgentShape;
class iMesh;
class iMeshPath;
class iObstacleGroup;
class iOutputStream;
class iPathLibrary;
class iQueryContext;
class TerrainImpl;

class CollisionSystemImpl
{
public:
    // The collision shape names, in the order groups and contexts are made.
    static const std::array<const char*, 9> kShapeNames;
    static constexpr float kPassUnderHeight = 200.0f;
    static constexpr float kStepOverHeight = 5.0f;

    CollisionSystemImpl();
    // Unloads and releases the remaining pseudo-objects.
    virtual ~CollisionSystemImpl();
    CollisionSystemImpl(const CollisionSystemImpl&) = delete;
    CollisionSystemImpl& operator=(const CollisionSystemImpl&) = delete;

    // Configuration (start-up) --------------------------------------------------------------------
    void SetPassUnderHeight(const std::string& shapeName);
    void SetStepOverHeight(const std::string& shapeName);
    float GetPassUnderHeight(const std::string& shapeName) const;
    float GetStepOverHeight(const std::string& shapeName) const;
    void SetLadder(std::int32_t steps, float smallestRadius, float largestRadius);
    cPathQueryCallBack& QueryCallBack() { return m_queryCallBack; }

    // Library, mesh, shapes -----------------------------------------------------------------------
    // Takes the root (not owned: the library keeps it for the process) and the mesh (owned).
    void SetLibrary(iPathLibrary* root) { m_root = root; }
    iPathLibrary* GetLibrary() const { return m_root; }
    // Takes ownership of the mesh; the previous one is released. Null leaves no mesh. Without a
    // library root this is all the system has (paths can be written and read).
    void SetGroundMesh(iMesh* mesh);
    iMesh* GetGroundMesh() const { return m_groundMesh; }
    bool HasGroundMesh() const { return m_groundMesh != nullptr; }

    // The octagon ladder from the configured radii; false without a root or a usable ladder.
    bool BuildShapeLadder();
    // The largest ladder shape whose radius is not above `radius` (the smallest one below it);
    // radius becomes the shape's. Null without a ladder.
    iAgentShape* FindShapeForRadius(float& radius) const;
    const std::vector<float>& GetLadderRadii() const { return m_ladderRadii; }
    // New shapes owned by the caller; null without a root or for an outline the library refuses.
    iAgentShape* CreateOctagonShape(float radius) const;
    iAgentShape* CreateSquareShape(float halfSize) const;
    // The object's DIMENSION rectangle turned by its heading; null without DIMENSION, for a
    // zero, non-finite or huge extent, or an outline the library refuses.
    iAgentShape* CreateBoundingShape(const GameObjectPtr& object) const;
    // The four square obstacle shapes of the environment types 1 to 4 (made at load).
    void MakeEnvironmentShapes();

    // Objects -------------------------------------------------------------------------------------
    bool AddGameObject(const GameObjectPtr& object);
    bool RemoveGameObject(std::uint32_t id);
    bool UnregisterObject(const GameObjectPtr& object);
    static bool IsObjectPlaced(const GameObjectPtr& object);
    void FixObstacleToGround(const GameObjectPtr& object);
    void UnfixObstacle(const GameObjectPtr& object);

    // Contexts ------------------------------------------------------------------------------------
    void AddAgentToContexts(iAgent* agent, bool direct, const GameObjectPtr& object);
    void RemoveAgentFromContexts(iAgent* agent, bool direct, const GameObjectPtr& object);
    void MoveAgentToObstacleGroups(const GameObjectPtr& object);
    void MoveAgentToContexts(const GameObjectPtr& object);
    iQueryContext* GetShapeContext(const std::string& shapeName, const GameObjectPtr& object, bool full) const;
    iQueryContext* GetPathContext(const std::string& shapeName, const GameObjectPtr& object, bool own) const;
    iObstacleGroup* GetObstacleGroup(const std::string& shapeName) const;
    // Creates the obstacle groups, group contexts and full contexts of the nine names (load).
    void CreateGroupsAndContexts();

    void CreateActorContext(const GameObjectPtr& object);
    void DestroyActorContext(const GameObjectPtr& object);
    void AddToEachOthersContext(const GameObjectPtr& a, const GameObjectPtr& b);
    void RemoveFromEachOthersContext(const GameObjectPtr& a, const GameObjectPtr& b);
    bool ContextIncludes(const GameObjectPtr& a, const GameObjectPtr& b) const;

    // Positions, heights, water -------------------------------------------------------------------
    cPosition MeshPositionAt(std::int32_t x, std::int32_t y) const;
    cPosition MeshPositionAtFloat(float x, float y) const;
    cPosition MeshPositionAhead(const cPosition& start, float distance, float heading) const;
    // The terrain cell of a world point; -1 off the terrain.
    std::int32_t CellAtPoint(float x, float y) const;
    bool IsPositionOnMesh(const cPosition& position) const;
    const cPosition& GetCellMeshPosition(std::int32_t gridPoint) const;
    // Fills the mesh position of every grid point (load; nothing without a mesh).
    void MakeCellPositions();

    bool SetObjectMeshPosition(const GameObjectPtr& object, const cPosition& position, float fineX, float fineY);
    bool SetObjectTranslation(const GameObjectPtr& object, const NiPoint3& position);
    bool SetObjectXY(const GameObjectPtr& object, float x, float y);
    void SetObjectRotation(const GameObjectPtr& object, float angle);

    float GetStandHeight(const GameObjectPtr& object, float& pitch, float& roll);
    float GetStandHeightAt(const GameObjectPtr& object, const NiPoint3& position, float heading, float& pitch,
                           float& roll);
    float GetSwimHeight(const GameObjectPtr& object, float& pitch, float& roll);
    float GetSwimHeightAt(const GameObjectPtr& object, const NiPoint3& position, float heading, float& pitch,
                          float& roll);
    bool IsInWater(const GameObjectPtr& object);
    bool IsInWaterAt(const GameObjectPtr& object, const NiPoint3& position, float heading);
    // Whether the object may play the animation at the place as far as water is concerned.
    // Animations of the in-water classes are told apart by the animation code tables, which
    // hand their test in here when they are built (none: no animation counts as in-water).
    bool TestWaterAt(std::int32_t animationCode, const GameObjectPtr& object, const NiPoint3& position, float heading);

    // Environment cells ---------------------------------------------------------------------------
    // Sizes the grid (N points per side, cell size) and sets the loaded flag (load).
    void SetGrid(std::int32_t pointsPerSide, std::int32_t cellSize);
    std::int32_t GetPointsPerSide() const { return m_pointsPerSide; }
    std::int32_t GetGridPointCount() const { return m_gridPointCount; }
    std::int32_t GetCellSize() const { return m_cellSize; }
    bool IsLoaded() const { return m_loaded; }
    // The grid point the environment tick refreshed last.
    std::int32_t GetTickCursor() const { return m_tickCursor; }
    // Empties and sizes the environment tables to the grid (load).
    void ResetEnvironmentTables();

    GameObjectPtr GetEnvironmentCellObject(std::int32_t type, std::int32_t cell);
    bool IsEnvironmentCellOfType(std::int32_t cell, std::int32_t type) const;
    bool IsRockCell(std::int32_t cell) const;
    bool IsWayCell(std::int32_t cell) const;
    static std::int32_t CellTypeOfEnvironmentId(std::int64_t id);
    // The pseudo-object of a type (1 to 7), or null.
    const GameObjectPtr& GetEnvironmentObject(std::int32_t type) const;
    float GetEnvironmentHeading(std::int32_t type, std::int32_t cell) const;
    float GetWaterDepth(std::int32_t cell) const;

    void CreateEnvironmentObjects();
    void UpdateAllEnvironmentCells();
    // One AI step's slice of the grid; always false.
    bool UpdateEnvironmentCellsTick();
    void UpdateEnvironmentCellsIn(std::int32_t type, const std::set<std::int32_t>& cells);
    void UpdateFrontierCell(std::int32_t cell);
    void UpdateRocksideCell(std::int32_t cell);
    void UpdateWatersideCell(std::int32_t cell);
    void UpdateWaysideCell(std::int32_t cell);
    void UpdateWaterCell(std::int32_t cell);
    void UpdateMudCell(std::int32_t cell);
    void UpdateLawnCell(std::int32_t cell);
    // The lawn bits travel with the level file.
    bool GetLawnBit(std::int32_t cell) const;
    void SetLawnBit(std::int32_t cell, bool lawn);
    // The rockside heading of grid point (c, r) from its own and three neighbours' heights.
    static float RocksideHeading(float h0, float hR, float hU, float hD);

    // Queries -------------------------------------------------------------------------------------
    // Object ids in query results; environment agents give their pseudo-objects' ids (as
    // unsigned values), which the game-object manager never holds.
    using IdSet = std::set<std::uint32_t>;

    // Limits every query context to the square of half side trunc(radius) around the centre
    // (centre cell -1: around each query's own position); a half side of 0 clears the limit.
    // A radius that is not a number or below 1 counts as 0.
    void SetQueryBounds(float radius, const cPosition& centre);
    std::int32_t GetQueryHalfSide() const { return m_queryHalfSide; }
    const cPosition& GetQueryCentre() const { return m_queryCentre; }
    void ApplyQueryBounds(iQueryContext* context, const cPosition& position) const;

    // Each query holds its own references to the objects it is given while it runs (they are
    // taken by value). The full context (true) or the group context of the shape name is used.
    bool TestAgentCollisionHere(const std::string& shapeName, GameObjectPtr object, bool full) const;
    bool TestAgentCollisionAt(const std::string& shapeName, GameObjectPtr object, const cPosition& position,
                              bool full) const;
    bool TestAgentCollisionTo(const std::string& shapeName, GameObjectPtr object, const cPosition& target,
                              bool full) const;
    bool TestObjectsCollide(GameObjectPtr a, GameObjectPtr b) const;
    bool TestShapeCollisionAt(GameObjectPtr object, const cPosition& position, iAgentShape* shape) const;

    // The managed object first hit on the way; null when nothing, the mesh edge or an
    // environment agent is hit.
    GameObjectPtr FirstObjectHitTo(const std::string& shapeName, GameObjectPtr object, cPosition target,
                                   bool full) const;
    GameObjectPtr FirstObjectHitBySize(const std::string& shapeName, GameObjectPtr object, cPosition target,
                                       float width, bool full) const;
    GameObjectPtr FirstObjectHitBySizeFrom(const std::string& shapeName, GameObjectPtr object, cPosition from,
                                           cPosition target, float width, bool full) const;
    // The first object met along scan lines of the width and length from where the actor stands:
    // the first line along its heading (ROTATION z), then pairs of lines ten degrees further out,
    // the heading less the angle before the heading plus it (0, -10, +10, -20, +20 ...), as many
    // lines as directions; the first line that meets an object decides. An empty shape name
    // stands for the actor's COLLISIONTYPE. Null without an actor or lines, for a length that is
    // not positive or not finite, and when no line meets a managed object.
    GameObjectPtr FindObjectInView(GameObjectPtr actor, float width, std::uint16_t directions, bool full,
                                   const std::string& shapeName, float length) const;

    // The user data of the agents overlapping the object's agent (the object's own id left out).
    bool CollectOverlappingAgents(const std::string& shapeName, GameObjectPtr object, IdSet& ids, bool full) const;
    // Objects filed around the object's footprint (colliding with it when testOverlap).
    bool FindOverlappingObjects(GameObjectPtr object, IdSet& ids, bool actors, bool testOverlap) const;
    bool FindObjectsInRadius(float radius, iAgentShape* shape, const float position[2], IdSet& ids, bool actors,
                             bool testOverlap) const;
    bool FindObjectsInFootprint(GameObjectPtr object, const float position[2], IdSet& ids, bool actors,
                                bool testOverlap) const;
    // The ids of the objects (actors and obstacles) filed in the terrain cells of a box around
    // the object: the box is size.x by size.y, its centre the object's TRANSLATION
    // plus the offset, turned with its heading when `turned`. The object itself is left out.
    // False when nothing is there, for no object or a size or place that is not a number.
    bool CollectObjectsInBox(GameObjectPtr object, const NiPoint3& size, const NiPoint3& offset, IdSet& ids,
                             bool turned) const;
    // The object (an environment cell's pseudo-object included) whose agent a probe of radius
    // size / 2 at the position would overlap in the shape's context; the asking object is left
    // out. Null when nothing is there, the cell is -1 or the size is not usable.
    GameObjectPtr FindObjectAt(const std::string& shapeName, GameObjectPtr object, const cPosition& position,
                               float size, bool full);
    // Whether no other object of the footprint is nearer to the point (ties: the smaller id wins).
    bool IsNearestAt(GameObjectPtr object, const float position[2], bool actors, bool testOverlap) const;
    // The nearest position within trunc(maxDistance) where the agent stands free; 0 only tests
    // the position itself. A name without a context (the empty name of an actor indoors) meets
    // only the mesh's edge.
    bool FindFreePositionNear(const std::string& shapeName, GameObjectPtr object, cPosition& position,
                              float maxDistance, bool full) const;
    // Where the actor stands (and faces; -1 for any direction) to use the interactor from side
    // 0..3 (front, a quarter turn each) at slot 0..2, closeness 0 to 1 bringing it nearer.
    bool ComputeInteractionPosition(cPosition& out, float& heading, GameObjectPtr actor, GameObjectPtr interactor,
                                    std::int32_t side, std::int32_t slot, std::int32_t closeness) const;
    bool IsWayStepFree(std::int32_t cell, const std::string& shapeName, GameObjectPtr object, float heading,
                       std::int32_t animationCode, float& outHeading, bool full);
    // The neighbouring way cell in the heading's eighth of a turn (diagonals need the diagonal
    // cell and one of its two orthogonal neighbours free and take the neighbour).
    bool FindWayStepInDirection(const std::string& shapeName, GameObjectPtr object, float heading,
                                std::int32_t animationCode, std::int32_t& outCell, float& outHeading, bool full);

    // Paths ---------------------------------------------------------------------------------------
    // The mesh writes the path's bytes into the stream; false (nothing written) without a mesh
    // or a path.
    bool WritePath(const iMeshPath* path, iOutputStream& stream) const;
    // A new path, owned by the caller, from saved bytes; null without a mesh or when the mesh
    // refuses them (malformed, or positions off the mesh).
    iMeshPath* ReadPath(const char* data, std::uint32_t size) const;
    // The last position of the path, found set; for no path or an empty one found is false and
    // the position the default (0, 0, cell -1).
    void GetPathEnd(const iMeshPath* path, cPosition& end, bool& found) const;

    // Searches run in the object's own context (own) or the shape name's group context. The
    // search budget 0 turns them off, a negative one searches without the callback, a positive
    // one is the callback's countdown. Every search that runs sets pathQueried. The caller owns
    // the path; none for an empty one.
    iMeshPath* FindPath(const std::string& shapeName, const cPosition& target, GameObjectPtr object, bool own);
    // FindPath for a caller that takes only a path ending at the target: that path, else none.
    iMeshPath* FindPathEndingAt(const std::string& shapeName, const cPosition& target, GameObjectPtr object, bool own);
    // The length of the path to the target (in the group context); true when it reaches it.
    bool GetPathLengthTo(const std::string& shapeName, const cPosition& target, GameObjectPtr object, float& length);
    iMeshPath* FindPathAway(const std::string& shapeName, GameObjectPtr object, const cPosition& awayFrom,
                            float distance, bool own);
    // Replaces the path the object follows by its curved form (none when the library gives none).
    void MakeCurvedPath(const std::string& shapeName, GameObjectPtr object, bool fromHeading, bool toTargetDir,
                        bool own, std::int32_t sectionLength, float turnRatio1, float turnRatio2);
    // The heading of the last segment in [0, 2 pi); found false (and 0) below two points.
    float GetPathEndHeading(const iMeshPath* path, bool& found) const;
    float GetPathLength(const iMeshPath* path) const;
    // Towards the next path point at least sqrt(18) away (of the next two); else ROTATION z.
    float GetHeadingToNextPathPoint(GameObjectPtr object) const;
    // Destroys the path the object follows and leaves it without one (nothing when it has none);
    // the caller raises the new-path flag.
    void ReleasePath(const GameObjectPtr& object);
    // A copy through the path's bytes; none without a mesh or a path.
    iMeshPath* ClonePath(const iMeshPath* path) const;

    // One free step of a few mesh units at most. True when the object moved (or, dryRun, could
    // move) straight; false after a hit, with the step slid along what was hit in slidDx/slidDy
    // (0 when the third attempt is blocked too) and the object hit (none for the mesh's edge).
    bool MoveObjectBy(const std::string& shapeName, bool own, GameObjectPtr object, float dx, float dy, float& slidDx,
                      float& slidDy, GameObjectPtr& hit, bool dryRun);
    // Moves the object's agent `distance` along its current path; false with the object hit (the
    // object stays) on a collision. True also when it follows no path.
    bool AdvanceObjectAlongPath(GameObjectPtr& hit, const std::string& shapeName, float distance, GameObjectPtr object,
                                bool own);

    // Developer view (CollisionShapeOutline.cpp) ---------------------------------------------------
    // The number of outline points of the agent's shape (its corners); 0 without agent or shape.
    static std::int32_t GetShapeOutlinePointCount(const iAgent* agent);
    // The outline the agent's shape covers on the ground: each corner, scaled by the factor about
    // the agent's place, in world units at the ground's height (a little above it). Shapes are
    // polygons, so the corners are the whole outline; a polygon's first corner closes it again at
    // the end (a shape of n >= 3 corners gives n + 1 points). False, out empty, without agent or shape
    // or for a shape of more corners than any the library makes.
    bool GetShapeOutline(const iAgent* agent, std::vector<NiPoint3>& out, float factor) const;

    // Everything a location loaded goes; objects keep their handles, which the library's
    // release makes harmless.
    void Unload();
    // Bytes of the system and its tables and maps, for the memory report.
    std::uint32_t GetMemoryUse() const;

    // Ground polylines ------------------------------------------------------------------------------
    // The path on the ground: its corners and its end, and between them samples every `step`
    // where the ground turns by more than angleDegrees (every spacing / step-th sample always,
    // when spacing is not 0 and below the segment's length). False for a path under two points,
    // a step that is not positive, a negative spacing or a ground that cannot be sampled.
    bool SamplePathOnGround(const iMeshPath* path, std::vector<NiPoint3>& out, float angleDegrees, float step,
                            float spacing) const;
    // DrapePolyline over the path's points.
    bool SamplePathOnGroundSteps(const iMeshPath* path, std::vector<NiPoint3>& out, float tolerance,
                                 std::vector<float> distances, bool skipLast) const;
    // Lays the polyline on the ground: along each segment, points as far apart as the ascending
    // distances allow while the height stays within tolerance of the last point's (moved points
    // are written back into the polyline). False for fewer than two points, no distances, a
    // first distance that is not positive or a ground that cannot be sampled.
    bool DrapePolyline(std::vector<NiPoint3>& polyline, std::vector<NiPoint3>& out, float tolerance,
                       std::vector<float> distances, bool skipLast) const;

    // Set by every path query; cleared by navigation code only.
    bool pathQueried = false;
    // An optional test of the cells the actors' decisions would send them to; without one every
    // cell is accepted. Whoever installs it removes it again.
    std::function<bool(const cPosition&)> cellTest;
    bool AcceptsCell(const cPosition& position) const { return !cellTest || cellTest(position); }

private:
    // The search context with the query bounds applied at `at` (null when there is none).
    iQueryContext* SearchContext(const std::string& shapeName, const GameObjectPtr& object, bool own,
                                 const cPosition& at) const;
    // Runs a search under the budget: the countdown is set, the flag raised, an empty path dropped.
    template <class Search> iMeshPath* RunSearch(Search search);
    iMeshPath* SearchPathTo(const std::string& shapeName, const cPosition& target, const GameObjectPtr& object,
                            bool own, bool exact);
    // The object an agent met stands for: an environment pseudo-object moved to the agent's
    // grid point, or a managed object.
    GameObjectPtr ObjectOfCollision(const iAgent* agent);

    // The object's agent, the context of the shape name, and the query bounds applied at `at`;
    // false when either is missing.
    bool PrepareQuery(const std::string& shapeName, const GameObject& object, bool full, const cPosition& at,
                      iAgent*& agent, iQueryContext*& context) const;
    // Collects the objects filed in the cells; with testOverlap only those `collides` accepts.
    template <class Test>
    bool CollectFiledObjects(const std::set<std::int32_t>& cells, std::uint32_t ownId, IdSet& ids, bool actors,
                             bool testOverlap, Test collides) const;
    // The environment grid point's types 1 to 4 share this body.
    void UpdateObstacleCell(std::int32_t type, std::int32_t cell, bool holds, float heading);
    void PlacePseudoObject(std::int32_t type, std::int32_t cell);
    bool IsGridIndex(std::int32_t cell) const { return cell >= 0 && cell < m_gridPointCount; }
    // The neighbour of grid point `cell` in direction 0..3 (heading direction x pi/2), or -1.
    std::int32_t Neighbour(std::int32_t cell, std::int32_t direction) const;
    bool IsExterior(std::int32_t cell) const;
    bool IsUnderWater(std::int32_t cell) const;
    // The grid point's place on the ground (its mesh position); false outside the terrain.
    bool PointPlace(std::int32_t cell, float& x, float& y) const;
    // The ground height there. While a sweep runs, the latest points' heights are remembered:
    // the updates of one point and its neighbours' shore tests ask for the same places.
    float PointGroundHeight(std::int32_t cell, float x, float y) const;
    // A sweep is one synchronous pass of updates over grid points; the terrain does not change
    // during it.
    void BeginSweep();
    void EndSweep();
    TerrainImpl* Terrain() const;
    float CellDepth(std::int32_t cell) const;
    float WaterDepthAtPoint(std::int32_t cell) const;
    std::int32_t CurrentSurface(std::int32_t cell) const;
    bool IsMudSurface(std::int32_t cell) const;
    bool IsLawnSurface(std::int32_t cell) const;
    float GridHeight(std::int32_t cell) const;
    // Predicates with their headings.
    bool FrontierAt(std::int32_t cell, float& heading) const;
    bool RocksideAt(std::int32_t cell, float& heading) const;
    bool WatersideAt(std::int32_t cell, float& heading) const;
    bool WaysideAt(std::int32_t cell, float& heading) const;
    float WaterFlowHeading(std::int32_t cell) const;
    bool MudAt(std::int32_t cell) const;
    bool LawnAt(std::int32_t cell) const;

    // Grid geometry.
    std::int32_t m_pointsPerSide = 0;
    std::int32_t m_gridPointCount = 0;
    std::int32_t m_cellSize = 200;
    std::vector<cPosition> m_cellPositions;
    bool m_loaded = false;
    EnvironmentCellTables m_environment;
    std::array<GameObjectPtr, 8> m_pseudoObjects; // by type; 0 unused

    iPathLibrary* m_root = nullptr;
    iMesh* m_groundMesh = nullptr;
    std::map<std::string, iObstacleGroup*> m_obstacleGroups;
    std::map<std::string, iQueryContext*> m_groupContexts;
    std::map<std::string, iQueryContext*> m_fullContexts;
    std::map<std::string, float> m_passUnderHeights;
    std::map<std::string, float> m_stepOverHeights;

    std::int32_t m_ladderSteps = 0;
    float m_smallestRadius = 1.0f;
    float m_largestRadius = 2.0f;
    float m_radiusStep = 0.0f;
    std::vector<float> m_ladderRadii;
    std::vector<iAgentShape*> m_ladderShapes;
    std::array<iAgentShape*, 4> m_squareShapes{};

    std::int32_t m_queryHalfSide = 0;
    cPosition m_queryCentre{};
    cPathQueryCallBack m_queryCallBack;
    std::int32_t m_tickCursor = 0;
    // The terrain of the running sweep (null outside one) and its remembered heights by point.
    TerrainImpl* m_sweepTerrain = nullptr;
    mutable std::vector<std::pair<std::int32_t, float>> m_heightMemo;
};

CollisionSystemImpl* COLLISIONSYSTEM();
