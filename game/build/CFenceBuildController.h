#pragma once
// Builds fences and walls with the "fencetool": a row of jambs (posts) with one fence part
// stretched between each pair of neighbouring jambs. For a build object N in folder F the jamb
// type is N "_j", the part type N "_f" and the end jamb type N "end_j", all from F. While the drag
// runs the preview is made of real game objects (the jambs and parts that would be built), which
// become the built fence on commit. The controller holds ids only; the game-object manager owns
// the objects. Fences run along one axis per piece; with BUILDEDGE a drag bends once around a
// corner. The bridge, catwalk and rail controllers derive from it. Main thread only.
#include "base/GameObject/VariableTypes.h"
#include "game/build/CPathBuildController.h"

#include <cstdint>
#include <vector>

class CFenceBuildController : public CPathBuildController
{
public:
    // The bend variants the path base tries: the preferred corner, then the other one.
    static constexpr std::uint32_t kBendVariantCount = 2;

    CFenceBuildController();
    ~CFenceBuildController() override;

    // Creates the cursor jamb at the ground point under the mouse; false for a missing jamb type
    // or when the mouse is off the ground (then no jamb is left behind).
    bool Start(GameObjectPtr obj) override;
    // Keeps the build object for the preview, moves the cursor jamb to the segment's end and
    // appends the segment's post points to pathPoints.
    bool BuildPath(GameObjectPtr obj, std::int32_t segmentIndex) override;
    // The next piece starts where the cursor jamb stands.
    void TakeEndFromObject(GameObjectPtr obj) override;
    bool UsesCellMarks() override;
    // True (release the end attachment) when an edge-following fence was caught by a jamb that
    // the point has left by more than one unit.
    bool SetEndPoint(GameObjectPtr obj, NiPoint3* end) override;
    void ClearPreview() override;
    // Start, an optional corner and the end; short drags collapse onto the start per axis.
    bool ComputePathPoints(GameObjectPtr obj, const NiPoint3* start, const NiPoint3* end, const NiPoint3* rawEnd,
                           std::int32_t variant, std::vector<NiPoint3>* points) override;
    std::uint32_t GetPreviewCount() override;
    void AdjustCursorPoint(GameObjectPtr obj, NiPoint3* point) override;
    // The ground under the mouse, raised by the build object's GRIPHEIGHT.
    bool GetCursorPoint(GameObjectPtr obj, NiPoint3* out) override;
    // Grid snap, then the snap system's catch of the cursor jamb on another object.
    void SnapPoint(GameObjectPtr obj, NiPoint3* point) override;

    // Whether a drag shorter than the build object's DIMENSION collapses onto the start.
    virtual bool CollapseShortDrag();
    // The post points of the piece from the build object's POSITION to its TARGETPOS: on the
    // grid, at slope changes and every MAXDISTANCE, with no part shorter than the minimum part
    // length where it can be helped. False for a missing end, a diagonal or a piece under two
    // grid steps. The flag is for derived controllers.
    virtual bool ComputeParts(GameObjectPtr obj, std::vector<NiPoint3>* points, bool flag);
    // The previewed parts' total length in hundreds of units.
    virtual float GetPartLength();

    std::vector<std::uint32_t> jambIds;
    std::vector<std::uint32_t> partIds;
    std::uint32_t cursorJambId = 0;
    NiPoint3 jambDimension = NiPoint3(0.0f, 0.0f, 0.0f);
    bool previewBlocked = false;
    bool hasEndJambType = false;
    bool bendAlongX = true;
    bool decideBend = true;
    GameObjectPtr collider;
    Color4f savedColliderColour = Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    std::vector<NiPoint3> pathPoints;
    GameObjectPtr buildObject;

    // The sections below are filled by the files they name: each declaration goes into the
    // section of the file that defines it, so that one file's share of the class stays in one
    // place and the files can grow apart.

    // --- Preview objects and the check (CFenceBuildControllerPreview.cpp, CFenceBuildControllerCheck.cpp) ---

    // (end of the preview objects and the check)
    // The commit side declares the base's Cancel slot, which drops the preview; the build
    // controller set calls it on deselection.

    // --- Commit, cancel, booking and links (CFenceBuildControllerCommit.cpp) ---
    bool Cancel() override;
};
