#pragma once
// The path-finding library's interface objects. Every object handed out by the library has its
// own release call; after iPathLibrary::releaseEverything the handles the caller still holds
// answer harmlessly (empty results) and may still be released.
#include "platform/pathfinding/PathCallbacks.h"
#include "platform/pathfinding/PathPosition.h"

#include <cstdint>

class iAgent;
class iAgentShape;
class iCollisionHit;
class iMesh;
class iMeshPath;
class iObstacleGroup;
class iQueryContext;

// Option lists are name/value string pairs ended by a null name; a null list means no options.
using PathOptions = const char* const*;

// The most agents iAgent::overlappingAgents reports at once: the caller's array holds this many.
constexpr int kMaxOverlappingAgents = 256;

class iAgentShape
{
public:
    virtual void release() = 0;
    virtual int size() const = 0;
    virtual void vertex(int index, std::int32_t& x, std::int32_t& y) const = 0;

protected:
    virtual ~iAgentShape() = default;
};

class iPathLibrary
{
public:
    virtual const char* versionString() const = 0;
    virtual int majorVersion() const = 0;
    virtual int minorVersion() const = 0;
    virtual void attachErrorHandler(iErrorHandler* handler) = 0;
    virtual iErrorHandler* errorHandler() const = 0;
    // Releases every object the library has handed out; stale handles stay safe to release.
    virtual void releaseEverything() = 0;
    // The weight numerator / denominator of the search heuristic; 1/1 (or n/n) keeps searches
    // exact, larger weights trade optimality for speed.
    virtual void setSearchTuning(int weightNumerator, int weightDenominator) = 0;

    // Outlines are n x/y pairs, convex, clockwise (with y pointing up), around the origin.
    virtual bool isValidOutline(int vertexCount, const std::int32_t* coordinates) const = 0;
    virtual iAgentShape* newShape(int vertexCount, const std::int32_t* coordinates) = 0;

    virtual iMesh* buildMeshFromFaces(const iFaceVertexMesh* const* meshes, int meshCount, PathOptions options) = 0;
    virtual iMesh* loadMeshFromBuffer(const char* format, const char* data, std::uint32_t size,
                                      PathOptions options) = 0;

protected:
    virtual ~iPathLibrary() = default;
};

class iMesh
{
public:
    virtual void release() = 0;

    virtual int getNumberOf3DFaces() const = 0;
    // The face across edge `edge` (0..2) of `face`, or -1 on the mesh boundary.
    virtual int get3DFaceConnection(int face, int edge) const = 0;
    virtual void get3DFaceVertex(int face, int corner, std::int32_t& x, std::int32_t& y, float& z) const = 0;

    virtual cPosition positionFor3DPoint(std::int32_t x, std::int32_t y, std::int32_t z) const = 0;
    virtual cPosition positionFor3DPointF(float x, float y, float z) const = 0;
    virtual bool checkPosition(const cPosition& position) const = 0;
    virtual int get3DFaceAtPosition(const cPosition& position) const = 0;
    virtual int getSurfaceType(const cPosition& position) const = 0;
    virtual float heightAtPosition(const cPosition& position) const = 0;
    virtual void getGroundNormal(const cPosition& position, float& x, float& y, float& z) const = 0;
    virtual int getCellForEndOfLine(const cPosition& from, std::int32_t x, std::int32_t y) const = 0;

    virtual iAgent* placeAgent(iAgentShape* shape, const cPosition& position) = 0;
    virtual iQueryContext* newContext() = 0;
    virtual iObstacleGroup* createObstacleGroup() = 0;

    virtual void prepareCollision(iAgentShape* shape, PathOptions options) = 0;
    virtual void preparePaths(iAgentShape* shape, PathOptions options) = 0;
    virtual void releasePreparation(iAgentShape* shape) = 0;
    virtual void releasePathPreparation(iAgentShape* shape) = 0;
    virtual bool shapeCanCollide(const iAgentShape* shape) const = 0;
    virtual bool shapeCanPathfind(const iAgentShape* shape) const = 0;

    // A null context means the mesh alone (its boundary is the only obstruction).
    virtual bool testPointCollision(iAgentShape* shape, iQueryContext* context, const cPosition& position) const = 0;
    virtual bool testLineCollision(iAgentShape* shape, iQueryContext* context, const cPosition& from,
                                   const cPosition& to) const = 0;
    virtual bool testLineCollision_XY(iAgentShape* shape, iQueryContext* context, const cPosition& from, std::int32_t x,
                                      std::int32_t y, std::int32_t& cell) const = 0;
    virtual iCollisionHit* firstCollision(iAgentShape* shape, iQueryContext* context, const cPosition& from,
                                          std::int32_t x, std::int32_t y, std::int32_t& cell) const = 0;
    // The nearest free position within maxDistance; cell -1 when there is none.
    virtual cPosition findClosestUnobstructedPoint(iAgentShape* shape, iQueryContext* context,
                                                   const cPosition& position, std::int32_t maxDistance) const = 0;
    virtual iMeshPath* findShortestPath(iAgentShape* shape, iQueryContext* context, const cPosition& from,
                                        const cPosition& to, iQueryCallBack* callback) const = 0;
    // A path to the nearest place outside the square of half side `distance` around awayFrom.
    virtual iMeshPath* findPathAway(iAgentShape* shape, iQueryContext* context, const cPosition& from,
                                    const cPosition& awayFrom, std::int32_t distance,
                                    iQueryCallBack* callback) const = 0;

    virtual void writePath(const iMeshPath* path, iOutputStream* stream) const = 0;
    virtual iMeshPath* readPath(const char* data, std::uint32_t size) const = 0;

protected:
    virtual ~iMesh() = default;
};

class iAgent
{
public:
    virtual void release() = 0;
    virtual iMesh* meshOf() const = 0;
    virtual iAgentShape* shapeOf() const = 0;

    virtual void moveTo(const cPosition& position) = 0;
    virtual cPosition getPosition() const = 0;
    virtual void setUserData(std::int32_t value) = 0;
    virtual std::int32_t getUserData() const = 0;
    virtual bool collisionReady() const = 0;
    virtual bool pathReady() const = 0;

    // The agent itself never obstructs its own queries.
    virtual bool testCollisionAt(iQueryContext* context, const cPosition& position) const = 0;
    virtual bool testCollisionTo(iQueryContext* context, const cPosition& position) const = 0;
    virtual bool testCollisionTo_XY(iQueryContext* context, std::int32_t x, std::int32_t y,
                                    std::int32_t& cell) const = 0;
    virtual iCollisionHit* firstCollisionTo(iQueryContext* context, std::int32_t x, std::int32_t y,
                                            std::int32_t& cell) const = 0;
    virtual bool testCollisionAgainstShape(iAgentShape* shape, const cPosition& position) const = 0;
    // Fills `agents` (room for kMaxOverlappingAgents) with the agents of the context that overlap.
    virtual void overlappingAgents(iQueryContext* context, iAgent** agents, std::int32_t& count) const = 0;
    virtual cPosition findClosestUnobstructedPoint(iQueryContext* context, std::int32_t maxDistance) const = 0;

    virtual iMeshPath* findShortestPathTo(iQueryContext* context, const cPosition& target,
                                          iQueryCallBack* callback) const = 0;
    // findShortestPathTo for a caller that has no use for a path ending short of the target: the
    // same path when it ends at the target, none otherwise (and no search for the nearest place
    // that can be reached, which costs as much as the search itself).
    virtual iMeshPath* findShortestPathEndingAt(iQueryContext* context, const cPosition& target,
                                                iQueryCallBack* callback) const = 0;
    virtual iMeshPath* findPathAway(iQueryContext* context, const cPosition& awayFrom, std::int32_t distance,
                                    iQueryCallBack* callback) const = 0;
    // Moves along the path by distance; the path keeps only what is left. On a collision nothing
    // moves and the hit is returned.
    virtual iCollisionHit* advanceAlongPath(iMeshPath* path, float distance, iQueryContext* context) = 0;
    virtual iCollisionHit* advanceAlongPathPrecise(iMeshPath* path, float distance, iQueryContext* context,
                                                   float& fractionX, float& fractionY) = 0;
    // A smoothed copy of the path; the input path (copied) when no smoothing fits.
    virtual iMeshPath* curvedPath(const iMeshPath* path, iQueryContext* context, std::int32_t startVectorX,
                                  std::int32_t startVectorY, std::int32_t endVectorX, std::int32_t endVectorY,
                                  std::int32_t sectionLength, float turnRatio1, float turnRatio2) const = 0;

protected:
    virtual ~iAgent() = default;
};

class iObstacleGroup
{
public:
    virtual void release() = 0;
    virtual void insertAgent(iAgent* agent) = 0;
    virtual void eraseAgent(iAgent* agent) = 0;
    virtual bool includes(const iAgent* agent) const = 0;
    virtual int getNumberOfAgents() const = 0;
    virtual iAgent* getAgent(int index) const = 0;

protected:
    virtual ~iObstacleGroup() = default;
};

class iQueryContext
{
public:
    virtual void release() = 0;
    virtual void insertAgent(iAgent* agent) = 0;
    virtual void eraseAgent(iAgent* agent) = 0;
    virtual bool includes(const iAgent* agent) const = 0;
    virtual int getNumberOfAgents() const = 0;
    virtual iAgent* getAgent(int index) const = 0;

    virtual void attachGroup(iObstacleGroup* group) = 0;
    virtual void detachGroup(iObstacleGroup* group) = 0;
    virtual int groupCount() const = 0;
    virtual iObstacleGroup* groupAt(int index) const = 0;

    virtual void prepareShapeCollision(iAgentShape* shape) = 0;
    virtual void prepareShapePaths(iAgentShape* shape) = 0;
    // Path searches stay inside the rectangle (bounds included); collision tests are not limited.
    virtual void limitQueryArea(std::int32_t minX, std::int32_t minY, std::int32_t maxX, std::int32_t maxY) = 0;
    virtual void clearQueryArea() = 0;

protected:
    virtual ~iQueryContext() = default;
};

class iMeshPath
{
public:
    virtual void release() = 0;
    virtual int size() const = 0;
    virtual cPosition pointAt(int index) const = 0;
    virtual const cPosition* points() const = 0;
    // The floor of the path's Euclidean length.
    virtual std::uint32_t pathLength() const = 0;

protected:
    virtual ~iMeshPath() = default;
};

class iCollisionHit
{
public:
    virtual void release() = 0;
    // The obstructing edge (x1, y1, x2, y2); the obstruction lies to its right (y pointing up).
    virtual void getCollidingLine(std::int32_t line[4]) const = 0;
    // The agent hit, or null for the edge of the mesh.
    virtual iAgent* getCollidingAgent() const = 0;

protected:
    virtual ~iCollisionHit() = default;
};
