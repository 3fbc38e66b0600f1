/*
 * Drives the terrain tools from mouse input to the ground grid and whatever depends on it.
 * Initialize reads the settings and hooks up the mouse; a press runs Step at once, and the held
 * button lets later steps go on working. Step picks the tool by the brush's kind, and the cells
 * collected in m_ChangedCells are propagated, then paid for, then dropped. The record helpers must
 * see the ground before an edit and CommitSurfaceChange after it, so that undo keeps the old
 * state. BeginStroke fixes the reference height of a stroke, and EndStroke removes its marks.
 */
#include "game/location/TerraformSystem.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Network/LocationServiceLocationManager.h"
#include "base/Network/NetMessages/GroundMessages.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/AppAIHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/location/AppTerrain.h"
#include "game/screens/GuiOperatorsGuide.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using Listener = MethodCallback1Param<TerraformSystem, bool, const EventData&>;

// Sends the grid points to every client of the location service.
void AnnounceGround(std::vector<std::int32_t> cells)
{
    LocationServiceLocationManager* manager = LOCATIONSERVICELOCATIONMANAGER();
    ClientUpdateLocationGround message;
    message.locationId = manager->GetConnectionId();
    message.cells = std::move(cells);
    manager->SendToClients(message, true, nullptr);
}

// The collision cell updates after a change of heights (1) or areas (4); the collision system
// skips them while no mesh is loaded.
void UpdateCollisionCells(std::int32_t type, const std::set<std::int32_t>& cells)
{
    if (SingletonExists<CollisionSystemImpl>())
    {
        COLLISIONSYSTEM()->UpdateEnvironmentCellsIn(type, cells);
    }
}
} // namespace

TerraformSystem* TERRAFORMSYSTEM()
{
    return AccessSingleton<TerraformSystem>();
}

void AddTerraformSystemHooks(AppAIHooks& hooks)
{
    hooks.advanceTerraform = [](float eventTime)
    {
        // The clock is only moved once the game has made the system; no tool acts before.
        if (SingletonExists<TerraformSystem>())
        {
            TERRAFORMSYSTEM()->Advance(eventTime);
        }
    };
    hooks.terraformChangedGround = []()
    { return SingletonExists<TerraformSystem>() && TERRAFORMSYSTEM()->m_ChangedThisStep; };
}

TerraformSystem::TerraformSystem() : Integrator<TerraformSystem>(kStepSeconds) {}

TerraformSystem::~TerraformSystem()
{
    // Unhooks the listeners while the object is still whole, as they call its methods; the
    // singleton is released only afterwards.
    Shutdown();
    ReleaseSingleton(this);
}

bool TerraformSystem::Initialize()
{
    ReadSettings();
    EventSystem* events = EVENTSYSTEM();
    // A second initialisation must not answer every press twice.
    events->RemoveListener(evtKeyPress, kPressListener);
    events->RemoveListener(evtKeyRepeat, kDownListener);
    events->RemoveListener(evtKeyRelease, kDownListener);
    events->AddListener(kPressListener, NewCallback<Listener>(this, &TerraformSystem::MousePressedCallback),
                        evtKeyPress, kLeftMouseKey, 0, 0, 0);
    events->AddListener(kDownListener, NewCallback<Listener>(this, &TerraformSystem::MouseIsDownCallback), evtKeyRepeat,
                        kLeftMouseKey, 0, 0, 0);
    events->AddListener(kDownListener, NewCallback<Listener>(this, &TerraformSystem::MouseIsDownCallback),
                        evtKeyRelease, kLeftMouseKey, 0, 0, 0);
    return true;
}

void TerraformSystem::Shutdown()
{
    Reset();
    // The listeners call into this object: at exit the event system may be gone already.
    if (SingletonExists<EventSystem>())
    {
        EventSystem* events = EVENTSYSTEM();
        events->RemoveListener(evtKeyPress, kPressListener);
        events->RemoveListener(evtKeyRepeat, kDownListener);
        events->RemoveListener(evtKeyRelease, kDownListener);
    }
}

void TerraformSystem::ReadSettings()
{
    // Clears what the last location left. It also drops the highlight set, which is why the end of
    // this method makes a new one.
    Reset();
    if (SingletonExists<DataImpl>() && DataObjectExists(L"terraform", L"."))
    {
        DataObjectRef settings(L"terraform", L".");
        const float objectOffset = Config::GetFloat("terraformoffsetobject", settings, nullptr, kDefaultOffset);
        const float fenceOffset = Config::GetFloat("terraformoffsetfence", settings, nullptr, kDefaultOffset);
        // A margin that is no number would reach the footprints' conversions to grid points.
        m_ObjectOffset = std::isfinite(objectOffset) ? objectOffset : kDefaultOffset;
        m_FenceOffset = std::isfinite(fenceOffset) ? fenceOffset : kDefaultOffset;
    }
    if (SingletonExists<TerrainImpl>())
    {
        TerrainImpl* terrain = TERRAIN();
        // Scaled like the heights in the grid, because BeginStroke compares the two directly.
        m_MinToolHeight = terrain->GetMinTerrainHeight() * terrain->GetInvTerrainSize();
        m_MaxToolHeight = terrain->GetMaxTerrainHeight() * terrain->GetInvTerrainSize();
    }
    m_HighlightedCells = std::make_unique<std::set<std::int32_t>>();
}

void TerraformSystem::Reset()
{
    TerraformBrush dropped;
    while (TerraformBrush::PopBrush(dropped))
    {
    }
    m_ChangedCells.clear();
    m_HighlightedCells.reset();
    // The lock counts start at 0 with every terrain; ids of the last location mean nothing now.
    m_groundLocks.clear();
    m_ReferenceHeight = 0.0f;
    SetTime(0.0f);
}

bool TerraformSystem::MousePressedCallback(const EventData&)
{
    m_MouseDown = true;
    // Acts at once, so a click shorter than the time step can still change the ground.
    Step();
    return false;
}

bool TerraformSystem::MouseIsDownCallback(const EventData& event)
{
    // Initialize registers this for repeat and release, so in effect a release is what turns the
    // flag off and stops later steps from working.
    m_MouseDown = event.type == evtKeyPress || event.type == evtKeyRepeat;
    return false;
}

void TerraformSystem::AddChangedCell(std::int32_t index, bool withNeighbours)
{
    m_ChangedCells.insert(index);
    if (withNeighbours)
    {
        std::vector<std::int32_t> neighbours;
        TERRAIN()->GetIndexMap().GetNeighbours(neighbours, index);
        m_ChangedCells.insert(neighbours.begin(), neighbours.end());
    }
}

// Collects the cells whose touched flag EndStroke clears, so a tool has to report the cells it
// marks; a missed one would stay marked after the stroke.
void TerraformSystem::AddStrokeCell(std::int32_t index)
{
    m_StrokeCells.insert(index);
    std::vector<std::int32_t> neighbours;
    TERRAIN()->GetIndexMap().GetNeighbours(neighbours, index);
    m_StrokeCells.insert(neighbours.begin(), neighbours.end());
}

// Must run before the heights are written, as the undo system is handed indices and no values. The
// set folds cells that the brush lists twice.
void TerraformSystem::RecordHeightChange(const CellList& cells)
{
    std::set<std::int32_t> points;
    for (const BrushCell& cell : cells)
    {
        points.insert(cell.index);
    }
    UNDOSYSTEM()->RecordHeights(points);
    if (HasAppModeFlag(kAppModeLocationService))
    {
        AnnounceGround(std::vector<std::int32_t>(points.begin(), points.end()));
    }
}

void TerraformSystem::RecordOldSurfaces(const CellList& cells, SurfaceMap& old)
{
    GroundGrid& grid = TERRAIN()->GetGroundGrid();
    for (const BrushCell& cell : cells)
    {
        const SurfaceData& data = grid.GetSurfaceData(cell.index);
        // Starts with amount 0 and no credit. An operation that charges for the cell has to write
        // the price into the entry before CommitSurfaceChange turns the credit on.
        old[cell.index] = UndoSurfaceEntry{data.baseSurface, data.snow, 0, false};
    }
}

// Must run after the edit. It reduces old to the cells that really changed and hands it to the
// undo system, so the caller's map is not intact afterwards.
void TerraformSystem::CommitSurfaceChange(const CellList& cells, SurfaceMap& old)
{
    GroundGrid& grid = TERRAIN()->GetGroundGrid();
    for (const BrushCell& cell : cells)
    {
        const auto entry = old.find(cell.index);
        if (entry == old.end())
        {
            continue;
        }
        const SurfaceData& data = grid.GetSurfaceData(cell.index);
        // Exact comparison of the snow is right here, since an untouched value is still the number
        // that was copied. A cell repainted from 5 to 5 with equal snow loses its entry; one
        // repainted from 5 to 7 keeps it.
        if (data.baseSurface == entry->second.baseSurface && data.snow == entry->second.snow)
        {
            old.erase(entry);
        }
        else
        {
            // The entry gives back what the cell cost, which the operation noted in `amount`
            // (the brush's full price for every changed cell would pay out more than was paid:
            // snow cleared for free, snow paid by the amount, paths removed for nothing).
            entry->second.creditOnReplay = true;
        }
    }
    UNDOSYSTEM()->RecordSurfaces(old);
    if (HasAppModeFlag(kAppModeLocationService))
    {
        std::vector<std::int32_t> indices;
        indices.reserve(cells.size());
        for (const BrushCell& cell : cells)
        {
            indices.push_back(cell.index);
        }
        AnnounceGround(std::move(indices));
    }
}

// Sets the height a stroke works from: the picked point or, with m_Snap, the lowest free point
// under the brush for raise and level and the highest for lower. When the brush yields no cells
// the picked height stays.
void TerraformSystem::BeginStroke(float pickedWorldZ)
{
    m_StrokeApplied = false;
    TerrainImpl* terrain = TERRAIN();
    m_ReferenceHeight = pickedWorldZ * terrain->GetInvTerrainSize();
    const std::int32_t kind = terrain->m_Brush.m_Kind;
    const bool fromLowest = kind == TerraformToolKind::kRaise || kind == TerraformToolKind::kPlateauLevel;
    const bool fromHighest = kind == TerraformToolKind::kLower;
    if (!m_Snap || (!fromLowest && !fromHighest))
    {
        return;
    }
    CellList cells;
    if (!terrain->CollectBrushCells(cells, SurfaceData::free, false, true))
    {
        return;
    }
    const Grid<float>& heights = terrain->GetGroundGrid().Heights();
    // Starts at the opposite limit so that the cells can replace it: with a maximum of 0.8 and
    // cells at 0.3 and 0.2, the search for the lowest goes 0.8, 0.3, 0.2.
    float reference = fromLowest ? m_MaxToolHeight : m_MinToolHeight;
    for (const BrushCell& cell : cells)
    {
        const float height = heights.At(cell.index);
        reference = fromLowest ? std::min(reference, height) : std::max(reference, height);
    }
    m_ReferenceHeight = reference;
}

// Stores the snapped press point without moving the brush itself. The height is kept from the
// pick; only x and y come from the snapped point.
void TerraformSystem::SetBrushPosition(const NiPoint3& picked)
{
    TerrainImpl* terrain = TERRAIN();
    NiPoint3 point = picked;
    // A half cell that is no number or below 1 leaves the point unsnapped.
    const float half[2] = {terrain->m_Brush.m_RadiusX, terrain->m_Brush.m_RadiusY};
    SnapToGrid(point, half, terrain->GetCellSize() * 0.5f, false);
    m_PressX = point.x;
    m_PressY = point.y;
    m_PressZ = picked.z;
}

void TerraformSystem::EndStroke()
{
    m_RimHeights.clear();
    if (SingletonExists<TerrainImpl>())
    {
        GroundGrid& grid = TERRAIN()->GetGroundGrid();
        // An index outside the present grid is skipped: with a size of 4, indices 0 to 15 pass.
        const std::int32_t count = grid.GetSize() * grid.GetSize();
        for (std::int32_t index : m_StrokeCells)
        {
            if (index >= 0 && index < count)
            {
                grid.GetSurfaceData(index).flags &= ~SurfaceData::touched;
            }
        }
    }
    m_StrokeCells.clear();
}

void TerraformSystem::Step()
{
    // Cleared before the first return, so that an idle or refused step never reports a change.
    m_ChangedThisStep = false;
    if (!m_Active)
    {
        return;
    }
    TerrainImpl* terrain = TERRAIN();
    TerraformBrush& brush = terrain->m_Brush;
    EcoSimImpl* economy = ECOSIM();
    std::int32_t unblockLimit = 0;
    // A tool without a price stays usable on a blocked account. The test comes before the mouse
    // check, so the message appears even with the button up.
    if (brush.m_Price > 0 && economy->IsAccountBlocked(kAccount, unblockLimit))
    {
        if (SingletonExists<GuiOperatorsGuide>())
        {
            GUIOPERATORSGUIDE()->SetBuildMessage(GuiOperatorsGuide::kBlockedAcquirement, unblockLimit, 0, false);
        }
        return;
    }
    if (SingletonExists<GuiOperatorsGuide>())
    {
        GUIOPERATORSGUIDE()->SetBuildMessage(GuiOperatorsGuide::kToolHelp, 0, 0, false);
    }
    if (!m_MouseDown)
    {
        return;
    }

    // Only RaiseLower and Plateau are given this to fill; for the other tools it stays 0 and the
    // booking below is for 0.
    std::int32_t cost = 0;
    const float time = GetStep();
    bool changed = false;
    switch (brush.m_Kind)
    {
    case TerraformToolKind::kRaise:
    case TerraformToolKind::kLower:
        changed = RaiseLower(cost);
        break;
    case TerraformToolKind::kRelax:
        changed = Relax(time);
        break;
    case TerraformToolKind::kPlateau:
    case TerraformToolKind::kPlateauStepUpPlane:
    case TerraformToolKind::kPlateauStepDownPlane:
    case TerraformToolKind::kPlateauStepUp:
    case TerraformToolKind::kPlateauStepDown:
    case TerraformToolKind::kWater:
    case TerraformToolKind::kWaterCustom:
    case TerraformToolKind::kPlateauCustom:
        changed = Plateau(cost);
        break;
    case TerraformToolKind::kPlateauLevel:
        changed = PlateauLevel();
        break;
    case TerraformToolKind::kRandom:
        changed = Roughen(time);
        break;
    case TerraformToolKind::kPaint:
        if (brush.m_Surface == kSnowSurface)
        {
            // The brush itself is switched, so later steps go straight to kPaintAmount, and the
            // propagation below reads the new kind and treats the change as snow.
            brush.m_Kind = TerraformToolKind::kPaintAmount;
            brush.m_PaintAmount = 1.0f;
            changed = PaintSnow();
        }
        else
        {
            changed = PaintSurface();
        }
        break;
    case TerraformToolKind::kPaintAmount:
        changed = PaintSnow();
        break;
    case TerraformToolKind::kSetExteriorArea:
    case TerraformToolKind::kSetInteriorArea:
        changed = SetAreas();
        break;
    case TerraformToolKind::kSmooth:
        changed = Smooth(time);
        break;
    default:
        return;
    }
    m_ChangedThisStep = changed;
    if (!changed)
    {
        return;
    }

    PropagateChange(brush.m_Kind);
    if (brush.m_Price > 0)
    {
        // Both happen for a cost of 0 too: the paint tools pay per cell themselves.
        const std::int64_t product = static_cast<std::int64_t>(brush.m_Price) * cost;
        const std::int32_t amount = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            product, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        economy->Transaction(kAccount, amount, 1.0f, true, false, false);
        // The undo step gets the clamped amount, the same sum that went into the transaction.
        UNDOSYSTEM()->RecordBooking(amount, kAccount);
    }
    m_ChangedCells.clear();
}

// Sends m_ChangedCells to whatever depends on them, by the kind of change, and leaves the set for
// the caller to empty. FlattenAt and RefreshDisplay use it outside a step.
void TerraformSystem::PropagateChange(std::int32_t kind)
{
    TerrainImpl* terrain = TERRAIN();
    GroundGrid& grid = terrain->GetGroundGrid();
    switch (kind)
    {
    case TerraformToolKind::kPaint:
        APPTERRAIN()->NotifyCellsChanged(m_ChangedCells, 0);
        return;
    case TerraformToolKind::kPaintAmount:
        grid.OnChanged(m_ChangedCells, 5);
        PLANTSYSTEM()->UpdateRendererCells(5, m_ChangedCells);
        APPTERRAIN()->RefreshCellObjects(m_ChangedCells);
        // Snow runs on into the area updates, so its cells are also sent out as type 4.
        [[fallthrough]];
    case TerraformToolKind::kSetExteriorArea:
    case TerraformToolKind::kSetInteriorArea:
        grid.OnChanged(m_ChangedCells, 4);
        UpdateCollisionCells(4, m_ChangedCells);
        PLANTSYSTEM()->UpdateRendererCells(4, m_ChangedCells);
        return;
    default:
        // A kind not named above counts as a change of heights, the plateau of FlattenAt included.
        // Objects are reseated last, after the refined heights of the old ground have been
        // invalidated.
        grid.OnChanged(m_ChangedCells, 1);
        terrain->InvalidateRefinedHeights(m_ChangedCells);
        UpdateCollisionCells(1, m_ChangedCells);
        PLANTSYSTEM()->UpdateRendererCells(1, m_ChangedCells);
        APPTERRAIN()->ReseatObjectsOnCells(m_ChangedCells);
        return;
    }
}
