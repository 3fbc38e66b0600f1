#pragma once
// Turns the player's mouse strokes into terrain changes. The current tool lives in the terrain's
// brush (TerrainImpl::m_Brush): the build tools choose it and move it; this system decides when the
// tool acts (one step at the press, then every 0.05 s of event time while the left button is
// held), runs the tool's operation on the grid points or cells under the brush, hands the change
// on to the ground grid, the refined heights, the collision cells and the cell objects, books the
// money on the "ground" account, records undo information and, as the location service, tells
// the clients which grid points changed. Main thread only.
//
// Units: heights and distances are normalised (world value / terrain size S) like the stored
// heights of the ground grid, except where a field says world units.
#include "base/GameObject/GameObjectPtr.h"
#include "base/terrain/Integrator.h"
#include "game/location/CUndoSystemImpl.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct BrushCell;
struct EventData;
struct SurfaceData;
class NiPoint3;

class TerraformSystem : public Integrator<TerraformSystem>
{
public:
    using CellList = std::vector<BrushCell>;
    using SurfaceMap = std::map<std::int32_t, UndoSurfaceEntry>;

    static constexpr float kStepSeconds = 0.05f;
    // The left mouse button as the event system keys it.
    static constexpr std::int32_t kLeftMouseKey = 256;
    static constexpr const char* kPressListener = "TerraformSystem::MousePressedCallback";
    static constexpr const char* kDownListener = "TerraformSystem::MouseIsDownCallback";
    static constexpr float kDefaultOffset = 150.0f;
    // The economy's account type that pays for terraforming.
    static constexpr const char* kAccount = "ground";
    // Choosing this surface paints snow instead.
    static constexpr std::int32_t kSnowSurface = 4;

    TerraformSystem();
    ~TerraformSystem() override;
    TerraformSystem(const TerraformSystem&) = delete;
    TerraformSystem& operator=(const TerraformSystem&) = delete;

    // Reads the settings and registers the press, repeat and release listeners of the left
    // mouse button. Always true.
    bool Initialize();
    // Reset, then the three listeners go.
    void Shutdown();
    // Reset; the object and fence margins of the data object "terraform" (kept without the
    // object); the tool height limits from the terrain; a new empty highlight set. Again for
    // every new or loaded location.
    void ReadSettings();
    // Empties the terrain's brush stack and the changed cells, drops the highlight set, and sets
    // the reference height and the clock to 0.
    void Reset();

    // Listeners: never consume the event.
    bool MousePressedCallback(const EventData& event);
    bool MouseIsDownCallback(const EventData& event);

    // Strokes: the input layer's press handler calls BeginStroke with the picked height and then
    // SetBrushPosition with the picked point; the build system calls EndStroke when the build
    // action ends. With snap, raise and level start from the lowest ground under the brush,
    // lower from the highest.
    void BeginStroke(float pickedWorldZ);
    void SetBrushPosition(const NiPoint3& picked);
    // Forgets the rim heights and clears the touched flags of the stroke.
    void EndStroke();

    // One step of the current tool: refused (with the operators guide's hint) while a priced
    // tool finds the "ground" account blocked; otherwise, while the button is held, the tool's
    // operation, the propagation of what it changed and the booking of price x cost.
    void Step();
    // The integrator's step.
    void IntegrateStep() { Step(); }

    // Bookkeeping of the operations.
    void AddChangedCell(std::int32_t index, bool withNeighbours);
    void AddStrokeCell(std::int32_t index);
    // Before a height change: the undo step keeps the first heights; the location service tells
    // its clients the grid points (ascending).
    void RecordHeightChange(const CellList& cells);
    // The cell takes the surface for good: the surface's own irrigation (when the cell layer has a
    // record of it), no decay, no snow, no wet look.
    static void RepaintCell(SurfaceData& data, std::int32_t surface);
    // The listed cells' surfaces and snow as they are now, nothing paid yet (a later entry
    // overwrites an earlier).
    void RecordOldSurfaces(const CellList& cells, SurfaceMap& old);
    // After a surface change: unchanged cells leave the map, changed ones give back on undo the
    // `amount` the operation noted as paid for them (0 as RecordOldSurfaces leaves it); the undo
    // step records the map and the location service tells its clients the cells (in list
    // order).
    void CommitSurfaceChange(const CellList& cells, SurfaceMap& old);

    // Tool operations (TerraformTools.cpp): each lists the brush's grid points or cells, changes
    // them in place, adds them to m_ChangedCells and answers whether anything changed. cost
    // collects the plateau steps moved; time is the step length.
    bool RaiseLower(std::int32_t& cost);
    bool Relax(float time);
    bool Smooth(float time);
    bool Plateau(std::int32_t& cost);
    bool PlateauLevel();
    bool Roughen(float time);
    bool PaintSurface();
    bool PaintSnow();
    bool SetAreas();
    // A height tool's change of grid point v from `before`: touched for the rest of the stroke,
    // rounded and held within the tool heights, changed with its neighbours, and the plateau
    // steps moved added to cost.
    void CommitHeight(std::int32_t v, float before, std::int32_t& cost);

    // Hands what the step changed on to the ground grid and the systems that depend on it, by
    // the kind of the tool that acted.
    void PropagateChange(std::int32_t kind);

    // ---- Ground support for objects and paths (TerraformGroundSupport.cpp) ----
    // An object's footprint is a rectangle brush turned by ROTATION z around TRANSLATION, with the
    // half sizes DIMENSION x and y plus a margin (m_FenceOffset for fences, jambless rails and
    // jambs, else m_ObjectOffset), never below half a cell; it keeps the current brush's kind.
    // The operations on objects refuse (logged) an object whose DIMENSION, TRANSLATION or ROTATION
    // is missing or not finite.

    // Whether the ground under the current brush is (askPossible false: not) flat at world height
    // z, or (askPossible true) can be made flat: a locked or border grid point pins the height
    // (*height receives it, else z), and a second locked point at another height refuses. False
    // without grid points under the brush.
    bool CheckGroundFlat(float z, bool askPossible, float* height);
    // CheckGroundFlat at the object's height under its footprint.
    bool CheckObjectGround(const GameObjectPtr& object, bool askPossible, float* height);
    // Sets the free grid points under the current brush, centred at (x, y), to the height z
    // (world units), with undo and client records; no money is booked. The brush is left as the
    // plateau tool there. False without free grid points.
    bool FlattenAt(const NiPoint3& point);
    // For a TERRAFORMER object: flattens its footprint to the height the check allows. Nothing
    // as a network client.
    void FlattenUnderObject(const GameObjectPtr& object);
    // For a GROUNDLOCKER object: locks the grid points of its footprint, or releases exactly the
    // points its lock took (whatever the object's position, size or heading now). Locking an
    // object that holds a lock moves the lock to its present footprint. Nothing as a network
    // client.
    void LockGroundUnderObject(const GameObjectPtr& object);
    void UnlockGroundUnderObject(const GameObjectPtr& object);
    // Locks (or unlocks) every grid point under the current brush, locked and exterior ones too.
    void LockGroundUnderBrush(bool unlock);

    // Path preview: paints the cell with the path surface, remembering the surface and snow it
    // had before the first preview and the price of the new one. False (nothing remembered) when
    // the cell carries the surface already or lies outside the grid.
    bool PaintWayCell(std::int32_t index, std::int32_t surface);
    // Puts the previewed cells back as they were and forgets the preview.
    void RevertWaySurfaces();
    // Buys the previewed surfaces from the account (one expense per cell, undo holding the
    // surfaces from before the preview); the number of cells, 0 (preview kept) without a preview
    // or on a blocked account.
    std::int32_t CommitWaySurfaces(const std::string& account);
    // The previewed cells, ascending.
    void GetWayCells(std::vector<std::int32_t>& out) const;
    // Turns the path cells under the current brush back into plain ground (unpaid, with undo);
    // true when a cell changed. The caller hands m_ChangedCells on and empties it.
    bool ClearWaySurfaces();
    // Redraws m_ChangedCells as areas (kept) and the previewed cells as surfaces.
    void RefreshDisplay(bool areas, bool ways);
    // Debug display of cells.
    void HighlightCell(std::int32_t index);
    void ClearHighlights();

    // The grid points each ground locker's lock took, by object id.
    std::map<std::uint32_t, std::vector<std::int32_t>> m_groundLocks;
    // ---- end of ground support ----

    // Fields after the base.
    // Full-step heights remembered for rim grid points during a stroke.
    std::map<std::int32_t, float> m_RimHeights;
    // Grid points changed during the stroke, with their neighbours; their touched flags are
    // cleared when the stroke ends.
    std::set<std::int32_t> m_StrokeCells;
    // Indices the current step changed (with neighbours where the operation says so).
    std::set<std::int32_t> m_ChangedCells;
    // Cells whose highlight is 1; made by ReadSettings, dropped by Reset.
    std::unique_ptr<std::set<std::int32_t>> m_HighlightedCells;
    // Surfaces painted by a path preview and what they replaced.
    SurfaceMap m_WaySurfaces;
    // Ground point picked at the press (world units); x and y snapped by SetBrushPosition.
    float m_PressX = 0.0f;
    float m_PressY = 0.0f;
    float m_PressZ = 0.0f;
    // Mouse position (screen pixels) at the press and the latest one.
    std::int32_t m_PressMouseX = 0;
    std::int32_t m_PressMouseY = 0;
    std::int32_t m_MouseX = 0;
    std::int32_t m_MouseY = 0;
    // The mouse moved since the level tool last acted.
    bool m_MouseMoved = false;
    float m_ReferenceHeight = 0.0f;
    // The terrain's height limits / S at the last settings read.
    float m_MinToolHeight = 0.0f;
    float m_MaxToolHeight = 0.0f;
    // A terrain tool is selected; the step does nothing while false.
    bool m_Active = false;
    // The last step changed the ground (the AI step then leaves the terrain clock alone).
    bool m_ChangedThisStep = false;
    // Raise or lower has acted in this press already.
    bool m_StrokeApplied = false;
    // The left mouse button is held.
    bool m_MouseDown = false;
    // Heights are rounded to whole plateau steps.
    bool m_Snap = false;
    // Margins around an object's footprint and around fences, jambless rails and jambs (world
    // units).
    float m_ObjectOffset = kDefaultOffset;
    float m_FenceOffset = kDefaultOffset;
};

TerraformSystem* TERRAFORMSYSTEM();

struct AppAIHooks;
// The AI hub's timer advances the terraform clock and its step asks whether the tools changed the
// ground.
void AddTerraformSystemHooks(AppAIHooks& hooks);
