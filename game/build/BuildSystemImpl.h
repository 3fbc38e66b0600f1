#pragma once
// The building mode: which catalogue entry is being built (its data folder and the build tool its
// data names), the preview object that follows the mouse (the build object), the placed object
// the player holds to move it, the rotation accumulator, the grid-snap and rotation settings and
// the drag state of the mouse. The input handler calls it on presses, releases, moves and the
// rotate keys; the catalogue, the shop and the pie commands choose entries through it; the build
// tools and path controllers read its fields. Main thread only.
#include "base/GameObject/GameObjectPtr.h"
#include "engine/main/math/NiPoint3.h"
#include "game/build/PlacementHint.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class BuildSystemImpl
{
public:
    // Setting defaults, also the fields' start values.
    static constexpr float kDefaultGridSnapInterval = 50.0f;
    static constexpr float kDefaultMaxPathLength = 5000.0f;
    static constexpr std::uint32_t kDefaultMouseMoveThreshold = 20;
    static constexpr std::uint32_t kDefaultMouseMoveSpecialDelay = 3;
    // Deepest nesting of default children and attachments: a type that names itself, or a cycle
    // of types, stops there.
    static constexpr int kMaxDefaultDepth = 16;

    BuildSystemImpl() = default;
    ~BuildSystemImpl();
    BuildSystemImpl(const BuildSystemImpl&) = delete;
    BuildSystemImpl& operator=(const BuildSystemImpl&) = delete;

    // ---- Settings, tools and selection (BuildSystemImpl.cpp) ----
    // Reads the "buildsystem" object of the root data folder: each key only when the object has a
    // variable of that name and type; a grid interval below 1 or not a number is refused
    // (logged) and the default kept. The grid-snap default is also given to the terraform
    // system. Always true.
    bool Initialize();
    // Makes a catalogue folder current for the next CreateObjectFromData: the focus cleared, the
    // build object dropped, the tool name emptied.
    void SetTool(const std::wstring& folder);
    // Leaves the building mode; false, nothing changed, when a held object cannot be put down
    // where it stands.
    bool StopTool();
    // Destroys a preview object with its descendants; with 0 the build object itself, and the
    // tool state is cleared.
    void DropBuildObject(std::uint32_t id = 0);
    // Detaches and drops every descendant of a preview object.
    void DropPreviewDescendants(std::uint32_t id);
    // Makes current the catalogue entry that builds objects like obj (fence parts, jambs and
    // gates by their tool's name, ground types from the guidance folder); nothing when the data
    // has no such entry.
    void SelectBuildObject(const GameObjectPtr& obj);
    // The first id of the focus lists (main, second, areas 0 to 2), 0 when all are empty.
    static std::uint32_t GetFocusedObject();
    // Makes obj (null: none) the selected object of the world.
    void SelectObject(const GameObjectPtr& obj);
    // Puts obj into the focus lists and sizes the terrain tool's marker to it.
    void FocusObject(const GameObjectPtr& obj, bool editorFlag, bool secondList, bool areaFlag);
    // The graphic system's placement-overlay kind for a catalogue folder (by its last element):
    // 3 terrain and guidance, 2 separator, 0 animal, 1 others. Stored and returned.
    static int SetPlacementOverlayKind(const std::wstring& folder);
    // Whether obj's influence area shows while building: it has one and is staff, a heat
    // radiator or a cooling unit, is linked to staff, or an editor dialog is open.
    static bool ShowsInfluenceArea(const GameObjectPtr& obj);
    void ShowInfluenceArea(const GameObjectPtr& obj);
    // The size keys (BuildSystemInfluence.cpp): the build object, else the held object, else the
    // focused object, when it is staff with an influence radius, by one terrain cell (the
    // rectangle's sides by two cells, up to twice the maximum radius) onto the middle of the cell
    // the new size falls in. The area changes a rectangle's width and height, else the radius (up
    // to the maximum, down to half a cell); the radius follows the larger side.
    void ResizeInfluenceArea(bool grow);
    void ResizeInfluenceWidth(bool grow);
    void ResizeInfluenceHeight(bool grow);
    // The object the size keys change; null when none.
    GameObjectPtr InfluenceTarget() const;
    // The undo bracket around one left-button action.
    void BeginBuildAction();
    bool EndBuildAction();
    // Marks the terrain cell under a ground point.
    static void SelectCellAt(float x, float y);
    // On every pointer move: with a rail or bridgeway tool the pointer shows the rail cursor (the
    // drag's cell marks come with the path build controllers).
    void RefreshRailMarks();

    // ---- Creating build objects (BuildSystemCreate.cpp) ----
    // Creates the build object of the entry `name` of buildFolder at the pointer, facing the
    // camera; false, nothing created, without a folder, data or ground under the pointer.
    bool CreateObjectFromData(const std::wstring& name, std::uint32_t wayParentId);
    // A new registered object with its default child and attachments; 0 when none can be made.
    std::uint32_t CreateDefaultChildren(const std::wstring& name, const std::wstring& folder, NiPoint3 position,
                                        float heading, std::int64_t life);
    // The owner's DEFAULTATTACHMENTLIST made once each; false without the list.
    bool CreateDefaultAttachments(const GameObjectPtr& owner);

    // ---- Following the mouse (BuildSystemFollow.cpp) ----
    // The pointer's ground point: the build object (else the held object) follows it; true when
    // it may be placed there. Path tools take the move themselves (true).
    bool OnMouseMove(const NiPoint3& groundPoint);
    // Puts obj at the point (grid snap, height rules) and tests the placement.
    bool MoveBuildObject(const GameObjectPtr& obj, const NiPoint3& point);
    // Turns the held object, else the build object, to the angle or by it.
    void RotateBuildObject(float angle, bool absolute);
    static float GetRotationZ(const GameObjectPtr& obj);
    // The keyboard's moves and turns of placed objects (BuildSystemNudge.cpp): each is taken out
    // of the world, changed, tested and put back, and undone where the object may not stand.
    // RotateFocusedObject turns the focused object by delta; false without one. MoveObject moves
    // the object of the id by (dx, dy) turned by a heading a, (cos a dx - sin a dy,
    // -sin a dx - cos a dy), and dz upwards: a is the object's own heading with ownAxes, else the
    // camera's. False without the object; true also when the move was refused (a value that is
    // not finite moves nothing). MoveSelectedObjects moves the editor selection in ascending id
    // order along the camera's axes.
    bool RotateFocusedObject(float delta);
    bool MoveObject(std::uint32_t id, float dx, float dy, float dz, bool ownAxes);
    void MoveSelectedObjects(float dx, float dy, float dz);

    // ---- Placing (BuildSystemPlace.cpp) ----
    // Whether obj may stand where it is (money, build area, water depth, overlaps, levelling);
    // the id of the object that blocks it goes into colliders when given.
    bool CanPlace(const GameObjectPtr& obj, std::set<std::uint32_t>* colliders);
    // Places a copy of the build object; clicked (the object under the pointer) goes to the path
    // tools only.
    bool PlaceObject(const GameObjectPtr& clicked);
    // Picking up and putting down (BuildSystemPickUp.cpp). PickUpObject makes a placed object the
    // held one: released from the ground (with its ground-fixed children), an actor without
    // gravity and, unless dead, out of its seat, restarted and hanging from the pointer.
    // DropPickedObject puts it down where it stands: false, still held, where it may not stand;
    // true (nothing held afterwards, the object selected) otherwise, also when it has vanished.
    void PickUpObject(std::uint32_t id);
    bool DropPickedObject();
    // Starts moving obj with the pointer (the trade shop after a purchase): obj becomes the held
    // object when it is not yet (picked up), the placement overlay follows its folder and the
    // mouse action is the drag rotation with `rotating`, else following the pointer. With
    // `obstacle` an object still fixed to the ground is released from it, so that it does not
    // collide with where it stood. With `atPointer` it stands at once at the pointer's ground point,
    // tested and marked there, instead of where it was until the next mouse move. False without
    // the object.
    bool BeginMoveObject(const GameObjectPtr& obj, bool rotating, bool obstacle, bool atPointer);
    // The delete key and the sell command (BuildSystemDelete.cpp): the focused objects that may
    // be removed are sold and removed in one undo step, the focus is emptied, the ends of the
    // rail pieces beside a removed one turn straight and a neighbouring fence or rail piece is
    // selected (else nothing). DeleteSelectedObjects then removes each object of the object-set
    // selection in an undo step of its own. A network client removes nothing itself; its own
    // avatar ends the run.
    void DeleteFocusedObjects();
    void DeleteSelectedObjects();
    // The add-rail and add-fence commands (BuildSystemRails.cpp): obj's entry becomes current
    // and a path is started at its front end (a rail) or where it stands (a fence); false, and
    // the tool stopped, when nothing could be built from there.
    bool AddRailFromObject(const GameObjectPtr& obj);
    bool AddFenceFromObject(const GameObjectPtr& obj);
    bool AddToWorld(std::uint32_t id);
    bool RemoveFromWorld(std::uint32_t id);
    static bool IsFixedInWorld(const GameObjectPtr& obj);
    static bool IsBlockingObject(const GameObjectPtr& obj, const GameObjectPtr& other);
    static bool OverlapsVertically(const GameObjectPtr& obj, const GameObjectPtr& other);
    // The fence controller's cost check of its parts.
    bool CheckConstructionAccount();
    void UpdatePlacementMarks(bool canPlace, const GameObjectPtr& obj, const GameObjectPtr& collider);
    void HighlightCollider(const GameObjectPtr& obj);
    void RestoreCollider();
    // The collider's own colour back and the held object's mark neutral: the tints are saved with
    // the park, so a mark saved while it shows would stay on the object after a load.
    void TakeBackHeldMarks();
    // The operator's guide's build hint: the last hint shown with its value (the blocked
    // account's unblock limit, the colliding object's id).
    void ShowHint(PlacementHint hint, std::int64_t value = 0);

    // No tool or catalogue entry chosen, no build object in hand and no placed object picked up to
    // move. A terrain tool has no build object: while one is chosen a press starts its stroke,
    // which must not drag the camera as well.
    bool IsIdle() const { return buildFolder.empty() && buildObjectId == 0 && movedObjectId == 0; }

    // ---- Fields read and written by the input handler, tools and controllers ----
    std::wstring toolName;
    std::wstring buildFolder;
    std::uint32_t buildObjectId = 0;
    std::uint32_t movedObjectId = 0;
    std::uint32_t highlightedId = 0;
    std::array<float, 4> savedColour{1.0f, 1.0f, 1.0f, 1.0f};
    float rotationAngle = 0.0f;
    bool pathBuilding = false;
    bool gridSnapActive = false;
    bool snapRotation90 = true;
    bool rotateAbsolute = false;
    float gridSnapInterval = kDefaultGridSnapInterval;
    float maxPathLength = kDefaultMaxPathLength;
    float heightOffset = 0.0f;
    NiPoint3 pendingStart;
    bool pendingStartValid = false;
    // The mouse action: 0 the preview follows the pointer, 1 rotating it with the mouse, 2 moving
    // the focused object's influence area (the next press or deselection only ends it), 3
    // continuous path building, 4 a terrain stroke. The pointer actions set and clear it.
    std::int32_t dragMode = 0;
    // The object the player selected in the world, 0 when none.
    std::uint32_t selectedObjectId = 0;
    std::uint32_t mouseMoveThreshold = kDefaultMouseMoveThreshold;
    std::uint32_t mouseMoveSpecialDelay = kDefaultMouseMoveSpecialDelay;

    // What the operator's guide shows (it is drawn by the guide screen).
    PlacementHint shownHint = PlacementHint::kToolHelp;
    std::int64_t shownHintValue = 0;
    bool guideVisible = false;
    // Change entries of the last object update a network client prepared for a placement (the
    // messages are not sent: there is no client transport).
    std::size_t lastClientMessageEntries = 0;

private:
    std::uint32_t CreateDefaultChildrenAt(const std::wstring& name, const std::wstring& folder, NiPoint3 position,
                                          float heading, std::int64_t life, int depth);
    bool CreateDefaultAttachmentsAt(const GameObjectPtr& owner, int depth);
    void PlaceAsClient(const GameObjectPtr& preview);
};

BuildSystemImpl* BUILDSYSTEM();

// The build system's placement test for the object of the id; false when no object has it.
bool CanPlaceObjectById(BuildSystemImpl& build, std::uint32_t objectId);

// Whether the player may remove the object: rides' vehicles and rail ends never; anything while
// an editor dialog is open; otherwise only inside the build area, a jamb-less rail with every
// piece of its chain.
bool CanRemoveObject(const GameObjectPtr& obj);
// The furthest a rail chain reaches from its piece in each direction.
constexpr int kMaxRailChainStep = 500;
// A jamb-less rail piece's id, then the pieces reached from it in link direction 1, then those in
// direction 0, each in the order reached and at most kMaxRailChainStep per direction. A chain
// ends before a piece that touches a building or a pillar and never crosses a pillar; a closed
// ring lists each piece once. Empty for anything but a jamb-less rail.
std::vector<std::uint32_t> CollectRailChain(const GameObjectPtr& obj);

// Moves p.x and p.y onto the grid of the interval (truncated to whole units): the centre onto
// grid points, or, when forced or the footprint's half extents are at least half a cell, the
// footprint's edges onto grid lines. z is untouched. An interval below 1 and a point or extents
// that are not finite leave p as it is; huge values clip to the terrain's reach.
void SnapToGrid(NiPoint3& p, const float* halfExtents, float interval, bool forceAligned);
