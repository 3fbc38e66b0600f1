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
#include <set>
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
    // Brings the preview objects in line with pathPoints, places them, reports the length to the
    // cost display, focuses the last jamb and checks the preview; the build object is let go.
    // False without an object or a build object.
    bool ShowPreview(GameObjectPtr obj) override;
    // One jamb per point (one fewer when the first segment is narrower than a jamb) and one part
    // between each pair of jambs, or the stepped parts of a wall; no parts under two jambs.
    void SyncPreviewObjects(const std::vector<NiPoint3>& points, GameObjectPtr obj);
    // Makes the list hold count objects of the type name "_f" (parts) or name "_j" (jambs) from
    // the folder, only ever changing its end; a jamb list that grows by one to at least two
    // takes the end jamb type when useEndType. A type the data lacks stops the growth.
    void ResizePreviewList(const std::wstring& name, std::vector<std::uint32_t>& ids, std::size_t count,
                           const std::wstring& folder, bool parts, bool useEndType);
    // One part per segment from the build object's FENCEPARTLIST, the first whose step size in
    // FENCESTEPSIZELIST lies within 10 of the segment's length; a part already of that name stays.
    void ResizeSteppedParts(const std::vector<NiPoint3>& points, std::vector<std::uint32_t>& parts, GameObjectPtr obj);
    // Jamb i onto point i (sunk by DEEPNESS, or grid-snapped onto the ground), facing along the
    // fence; the first jamb faces back.
    void PlaceJambs(const std::vector<std::uint32_t>& jambs, const std::vector<NiPoint3>& points);
    // Part i stretched between jambs i and i + 1 (a jambless rail or bridgeway between points i and
    // i + 1), raised by MINHEIGHT and turned along it.
    void PlaceParts(const std::vector<std::uint32_t>& parts, const std::vector<std::uint32_t>& jambs,
                    const std::vector<NiPoint3>& points);
    // Sets the part's end points, half-length and height for the stretch from a to b, each end kept
    // CONNECTIONDISTANCE from its point when asked; moved to the stretch's middle when asked.
    // DIMENSION x is at least 1; a and b on one point give no direction.
    static void StretchPartBetween(const NiPoint3& a, const GameObjectPtr& part, const NiPoint3& b,
                                   bool useConnectionDistance, bool moveObject);
    // The object's "size" vec3; zero, with a debug line, when it has none.
    static NiPoint3 GetSizeVariable(const GameObjectPtr& obj);
    // The text before the last backslash; empty when there is none.
    static std::wstring PathFolderPart(const std::wstring& path);
    // (x, y) scaled to length 1; (0, 0) when it has no length.
    static void Normalize2D(float& x, float& y);
    // Whether the routed path meets the object attached at its start (or end) within the limit
    // (degrees; below 0 from MAXZANGLE and MAXZANGLE2, else 90); false also clears pathValid.
    bool CheckSmoothJoin(GameObjectPtr obj, bool atStart, float limit);
    // Whether the previewed parts or jambs are blocked by what they overlap; colours the preview
    // and the object in the way, fills the focus lists and shows the guide's hint (6 or 0).
    virtual bool CheckBlockingObjects(std::uint32_t buildObjectId, float tolerance);

    // (end of the preview objects and the check)
    // The commit side declares the base's Cancel slot, which drops the preview; the build
    // controller set calls it on deselection.

    // --- Commit, cancel, booking and links (CFenceBuildControllerCommit.cpp) ---
    // Builds the previewed piece: joined to the objects at both ends (an end jamb reused or
    // replaced by a taller one, a fence part split), plants under it sold, every jamb and part
    // booked on "construction" and recorded in one undo step, parts linked to their jambs. The
    // next piece starts at the new end; the tool stops when that end has no free end. False
    // (the preview kept) while "construction" is blocked; a piece from an object back to the
    // same object builds nothing.
    bool Commit(GameObjectPtr obj) override;
    // Drops the preview (a catwalk start's doors refreshed first, the collider's colour given
    // back); always true.
    bool Cancel() override;
    // Removes the cursor jamb and every preview object, clears the snap system's ends and the
    // cost display.
    void DropPreview();
    // Removes the listed objects with their children and descendants and empties the list.
    static void DestroyPreviewList(std::vector<std::uint32_t>& ids);
    // BookParts for every listed object that exists, from the last to the first.
    void BookList(const std::vector<std::uint32_t>& ids);
    // Turns a preview object into a built one: out of the preview graphics, active, recorded as
    // paid in the undo step (its children unpaid) and its price booked on "construction".
    virtual void BookParts(const GameObjectPtr& object);
    // Takes the doors of the structure linked to the object away and makes them anew (a jamb
    // only while it has a free end); every object once, doors themselves left alone.
    virtual void RefreshDoors(const GameObjectPtr& object, std::set<std::uint32_t>& visited);
    // Whether "construction" may pay for the preview (the guide shows the hint when not).
    virtual bool CheckCosts(GameObjectPtr obj);
    // Links part i to jambs i and i + 1, the first part to the snap system's start object and
    // the last to its end object where they are set.
    virtual void LinkParts();
    // Whether a stands on b: on a fence part's centre line between its ends, else within 1 of it
    // (the sum of the three axis distances).
    static bool LiesOnObject(const GameObjectPtr& a, const GameObjectPtr& b);
    // The joint angles (heading and, for pitching rails, pitch) of a at the end where it touches
    // b; nothing when they do not touch. Out-of-range angles are logged and reset to 0.
    static void UpdateJointRotation(const GameObjectPtr& a, const GameObjectPtr& b);
    // The object's height: its DIMENSION z, or half its model's size z while the graphic set-up
    // has not given it a DIMENSION yet (a fresh preview object).
    static float HeightOf(const GameObjectPtr& object);
};
