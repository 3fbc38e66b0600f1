#pragma once
// The drag-to-build base: the player clicks a start, drags a preview along and clicks again to
// build; the built end starts the next piece. The drivers (BeginDrag, UpdateHover, UpdateDrag,
// EndDrag, RefreshCellMarks) run the drag for the build controller set; the end point is clamped
// and snapped, the derived controller splits the stretch into path points, and every segment is
// routed by the collision system with the build object as the walking agent, after which the
// derived controller builds its preview from the object's navigation path. Main thread only.
#include "base/GameObject/GameObjectPtr.h"
#include "engine/main/math/NiPoint3.h"
#include "platform/pathfinding/PathPosition.h"

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

class CPathBuildController
{
public:
    // Which collision shape the segment queries use.
    enum : std::int32_t
    {
        kShapeNone = 0,      // the empty name
        kShapeCollision = 1, // the build object's COLLISIONTYPE
        kShapeOwn = 2,       // shapeName
    };
    // The routing's fixed values: the default curve section and turn (degrees), the search budget
    // of a segment query, the reach of the free target.
    static constexpr float kDefaultSectionLength = 400.0f;
    static constexpr float kDefaultTurnDegrees = 90.0f;
    static constexpr std::int32_t kSegmentSearchBudget = 2;
    static constexpr float kFreeTargetReach = 500.0f;

    CPathBuildController() = default;
    virtual ~CPathBuildController();
    CPathBuildController(const CPathBuildController&) = delete;
    CPathBuildController& operator=(const CPathBuildController&) = delete;

    // ---- Operations the derived controllers override ----
    virtual bool IsRefreshPending();
    virtual void ClearRefreshPending();
    // The cursor rested during a rail or bridgeway drag.
    virtual bool OnCursorRest(GameObjectPtr obj);
    // Begins a drag at startPosition; the result becomes dragStarted.
    virtual bool Start(GameObjectPtr obj);
    // The preview of one segment from the build object's navigation path.
    virtual bool BuildPath(GameObjectPtr obj, std::int32_t segmentIndex) = 0;
    // Builds and books what the preview shows.
    virtual bool Commit(GameObjectPtr obj);
    // Drops the preview and whatever the drag reserved.
    virtual bool Cancel() = 0;
    // The end of the built piece becomes the next startPosition: the last position of the build
    // object's navigation path, when it has one.
    virtual void TakeEndFromObject(GameObjectPtr obj);
    virtual bool CanBuild(GameObjectPtr obj);
    virtual bool UsesCellMarks();
    // True when the snap system's end object no longer applies to this end point.
    virtual bool SetEndPoint(GameObjectPtr obj, NiPoint3* end);
    // The controller previews under the cursor before the first click (deselection cancels it).
    virtual bool IsActive();
    virtual void ClearPreview();
    // Finishes and shows the preview; false stops the search for further preview variants.
    virtual bool ShowPreview(GameObjectPtr obj);
    // Appends the path points from start to end (base: start and end).
    virtual bool ComputePathPoints(GameObjectPtr obj, const NiPoint3* start, const NiPoint3* end,
                                   const NiPoint3* rawEnd, std::int32_t variant, std::vector<NiPoint3>* points);
    virtual std::uint32_t GetPreviewCount();
    // The way and fence tools' own correction of the cursor point (instead of SnapPoint).
    virtual void AdjustCursorPoint(GameObjectPtr obj, NiPoint3* point);
    // The graphic system's ground point under the mouse; false when the mouse is off the ground.
    virtual bool GetCursorPoint(GameObjectPtr obj, NiPoint3* out);
    virtual void MarkCellsLocked(GameObjectPtr obj);
    virtual void MarkCellsFree(GameObjectPtr obj);
    // GridSnapPoint when the object or the build system snaps to the grid.
    virtual void SnapPoint(GameObjectPtr obj, NiPoint3* point);

    // ---- Drivers ----
    // False when a drag runs already; else true, whether or not Start accepted.
    bool BeginDrag(GameObjectPtr obj);
    // Routes and previews the single cursor point before the first click.
    bool UpdateHover(GameObjectPtr obj);
    // False when no drag runs; else true, with the cell marks telling whether it may be built.
    bool UpdateDrag(GameObjectPtr obj);
    // Whether a preview variant could be routed and built; without pickCursor lastEndPoint is
    // routed again.
    bool UpdateEndPoint(GameObjectPtr obj, bool pickCursor);
    bool RouteAndPreview(GameObjectPtr obj, const NiPoint3* end, const NiPoint3* rawEnd, std::int32_t variant,
                         bool* stop);
    // Routes the build object from segmentStart to segmentEnd; the result of BuildPath. The
    // collision system's search range and budget are as before on every way out.
    bool RouteSegment(const NiPoint3* segmentEnd, GameObjectPtr obj, const NiPoint3* segmentStart,
                      std::int32_t segmentIndex);
    // Whether something was built; the drag goes on from the built end (or the old start).
    bool EndDrag(GameObjectPtr obj);
    bool RefreshCellMarks(GameObjectPtr obj);
    // The point on the build system's grid (the object's GRIDSNAPINTERVAL overriding it, its
    // DIMENSION aligning it), at the ground's height.
    NiPoint3 GridSnapPoint(const NiPoint3& point, GameObjectPtr obj);

    // The end point that means "none yet".
    static NiPoint3 NoEndPoint() { return NiPoint3(FLT_MAX, FLT_MAX, FLT_MAX); }
    // The nearest grid point (each coordinate floor(v + 0.5)) on the ground mesh; cell -1 off it
    // or for a point that is not finite.
    static cPosition GridMeshPosition(const NiPoint3& point);

    cPosition startPosition;
    bool dragStarted = false;
    bool hasPath = false;
    bool pathValid = false;
    std::int32_t shapeSource = kShapeNone;
    std::string shapeName;
    NiPoint3 lastEndPoint = NoEndPoint();
    // The park changed under the preview (an undo or redo): the set's next update drops what the
    // preview shows and routes a running drag again at lastEndPoint, also when the cursor has no
    // point on the ground.
    bool rebuildPending = false;

protected:
    // The shape name the segment queries use.
    std::string SegmentShapeName(const GameObjectPtr& obj) const;
};

// What a path build controller reports to the operator's guide as the amount of its preview
// (0 when the preview is dropped); nothing while the guide has not installed its callback.
void BuildCostDisplayCallback(float amount);
