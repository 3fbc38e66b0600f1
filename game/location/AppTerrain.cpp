/*
 * Gives each ground cell a game meaning by pointing it at an object shared by all cells of the
 * same surface. The constructor loads the settings and hooks the traversal to the timer;
 * InitializeCells must then run whenever the terrain has been sized, and until it has run once the
 * cell lookups answer null. It builds the surface records first and fills the cell slots from
 * them. Later changes go through NotifyCellsChanged, which tells the terrain, collision and plant
 * systems before it repoints slots or reseats objects. Surface indices are tested against the
 * record table before use.
 */
#include "game/location/AppTerrain.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/ObjectFolders.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/LocationServiceLocationManager.h"
#include "base/Network/NetMessages/ClientLocationMessages.h"
#include "base/ai/CollisionObjectValues.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/data/GraphicVariables.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/ai/NavigationController.h"
#include "game/location/WayObjectSystem.h"

#include <algorithm>
#include <utility>

AppTerrain* APPTERRAIN()
{
    return AccessSingleton<AppTerrain>();
}

// The settings come first because they decide whether the listener is registered and at which
// interval.
AppTerrain::AppTerrain()
{
    ReadSettings();
    if (doMapTraversal)
    {
        // The interval is passed as 16 bits, so only its low half counts: 65537 would register as
        // 1.
        EVENTSYSTEM()->AddListener(
            kTraversalListener,
            NewCallback<MethodCallback1Param<AppTerrain, bool, const EventData&>>(this, &AppTerrain::MapTraversal),
            evtTimer, 0, 0, static_cast<std::uint16_t>(traversalInterval & 0xffff), 1);
    }
}

AppTerrain::~AppTerrain()
{
    // The listener calls into this object: it must not outlive it.
    if (doMapTraversal && SingletonExists<EventSystem>())
    {
        // The test above relies on doMapTraversal still holding the value the constructor saw;
        // clearing that public field in between would leave the listener registered.
        EVENTSYSTEM()->RemoveListener(evtTimer, kTraversalListener);
    }
    ReleaseSingleton(this);
}

// Values absent from the data object keep the defaults of their member initialisers, so a partial
// or missing "terrain" object is fine. The corrections at the end run in either case.
void AppTerrain::ReadSettings()
{
    if (SingletonExists<DataImpl>() && DataObjectExists(L"terrain", L"."))
    {
        DataObjectRef settings(L"terrain", L".");
        // Each name is paired with the field it fills; a further float setting needs only a row
        // here.
        const std::pair<const char*, float*> floats[] = {
            {"waterleakage", &waterLeakage},
            {"snowirrigation", &snowIrrigation},
            {"snowmeltirrigation", &snowMeltIrrigation},
            {"rainirrigation", &rainIrrigation},
            {"toiletirrigation", &toiletIrrigation},
            {"watercellirrigation", &waterCellIrrigation},
            {"decayspeed", &decaySpeed},
            {"regenerationspeed", &regenerationSpeed},
            {"secondsperfullmaptraversal", &secondsPerFullMapTraversal},
            {"meldtemperature", &meldTemperature},
            {"meldspeed", &meldSpeed},
        };
        for (const auto& [name, value] : floats)
        {
            if (Config::HasFloat(name, settings))
            {
                *value = Config::GetFloat(name, settings, nullptr, *value);
            }
        }
        if (Config::HasBool("domaptraversal", settings))
        {
            doMapTraversal = Config::GetBool("domaptraversal", settings, nullptr, doMapTraversal);
        }
        if (Config::Has<VariableMap::Long>("interval", settings))
        {
            traversalInterval = Config::GetLong("interval", settings, nullptr, traversalInterval);
        }
    }
    // A pass that takes no time, or a time that is no number, would divide by zero.
    if (secondsPerFullMapTraversal == 0.0f || !std::isfinite(secondsPerFullMapTraversal))
    {
        secondsPerFullMapTraversal = 1.0f;
    }
    // The share of a full pass that one second covers: 200 seconds give 0.005.
    traversalFraction = 1.0f / secondsPerFullMapTraversal;
    // A negative interval becomes 0; cast to 16 bits in the constructor, -1 would turn into 65535.
    traversalInterval = std::max(traversalInterval, 0);
}

// Cell layer -----------------------------------------------------------------------------------

void AppTerrain::ResetCells()
{
    // cellObjects and the decay chains are not cleared here; InitializeCells replaces them. After
    // a reset alone RecordOf answers null for every surface, while ordinary cells still hand out
    // their former objects.
    wetRanges.reset();
    dryRanges.reset();
    m_RandomCellIdxVector.clear();
    surfaceRecords.clear();
    traversalPosition = 0;
    cellsPerCall = 0;
    cellsInitialised = false;
}

// Runs in a fixed order: visiting order, cells per call, decay chains, surface records, cell
// slots, irrigation ranges. On either early return cellsInitialised stays false.
bool AppTerrain::InitializeCells(bool resetIrrigation)
{
    ResetCells();
    if (!BuildRandomCellIndexVector())
    {
        return false;
    }
    TerrainImpl* terrain = TERRAIN();
    const std::int32_t n = terrain->GetNumGridPoints();
    const std::size_t count = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    // One slot for each grid point, null until its surface is known, so a cell with a bad surface
    // index answers null later.
    cellObjects.assign(count, nullptr);

    const float tick = SingletonExists<EventSystem>() ? EVENTSYSTEM()->GetTickInterval() : 0.02f;
    const float seconds = static_cast<float>(traversalInterval) * tick;
    // The cells one timer call must visit to finish a pass in the configured time. With 257 points
    // per side, interval 1, a tick of 0.02 and 200 seconds, 66049 * 0.02 / 200 is about 6.6.
    const long double share =
        static_cast<long double>(count) * static_cast<long double>(seconds) / secondsPerFullMapTraversal;
    // Cutting off the fraction and adding 1 turns 6.6 into 7 and still visits one cell when the
    // interval is 0. The cap leaves room for the 1, so the sum cannot wrap to 0.
    cellsPerCall = static_cast<std::uint32_t>(std::min<long double>(share, 4294967294.0L)) + 1;

    GroundSurfaceManager* surfaces = GROUNDSURFACEMANAGER();
    const std::uint32_t surfaceCount = surfaces->GetSurfaceCount();
    if (surfaceCount == 0)
    {
        LogConsoleFormat(LOGSOURCE(), L"AppTerrain: no ground surfaces, the cell layer stays empty");
        return false;
    }
    std::vector<std::wstring> names(surfaceCount);
    for (std::uint32_t i = 0; i < surfaceCount; ++i)
    {
        names[i] = surfaces->GetSurfaceName(i);
    }
    BuildDecayChains(names);

    surfaceRecords.assign(surfaceCount, SurfaceRecord{});
    const std::wstring folder = GetFolder("ground");
    const bool haveStore = SingletonExists<DataImpl>();
    for (std::uint32_t i = 0; i < surfaceCount; ++i)
    {
        // A repeated name resolves to its first index: with the names a, b, a the third round
        // fills record 0 again, and record 2 keeps its defaults and has no object.
        const auto first = std::find(names.begin(), names.end(), names[i]);
        SurfaceRecord& record = surfaceRecords[static_cast<std::size_t>(first - names.begin())];
        // The catalogue answers for the files; the construction reads the type's parameters and
        // registers the run-time variables once, so a second set-up would only repeat them.
        if (!haveStore || !DATA()->SelectObject(folder, names[i]))
        {
            LogConsoleFormat(LOGSOURCE(), L"Ground surface # has no object in folder #", names[i], folder);
            // The record stays in place without an object, so the indices of later surfaces do not
            // shift; cells of this surface get a null slot.
            continue;
        }
        GameObjectPtr made(new GameObject(names[i], folder));
        record.object = made;
        record.soluble = made->HasBool(SOLUBLE) && made->TestBool(SOLUBLE);
        record.leakage = made->HasFloat(WATERLEAKAGE) ? *made->FloatAt(WATERLEAKAGE) : 0.5f;
        record.defaultIrrigation = made->HasFloat(DEFAULTIRRIGATION) ? *made->FloatAt(DEFAULTIRRIGATION) : 0.0f;
    }

    Grid<SurfaceData>& grid = terrain->GetGroundGrid().Surfaces();
    // The smaller of both sizes bounds the loop, so neither the grid nor the slots are overrun.
    const std::int32_t gridCount = std::min<std::int32_t>(grid.Count(), static_cast<std::int32_t>(count));
    for (std::int32_t c = 0; c < gridCount; ++c)
    {
        const std::int32_t base = grid[c].baseSurface;
        if (base >= 0 && static_cast<std::uint32_t>(base) < surfaceCount)
        {
            // The slot shares the record's object; no object is made per cell.
            cellObjects[static_cast<std::size_t>(c)] = surfaceRecords[static_cast<std::size_t>(base)].object;
        }
    }

    wetRanges = SurfaceRange::MakeHead(kWetGround, true);
    SurfaceRange::Add(kMudGround, *wetRanges);
    dryRanges = SurfaceRange::MakeHead(kWetGround, false);
    SurfaceRange::Add(kDryGround, *dryRanges);

    if (resetIrrigation)
    {
        // The last row and column are left out: with n = 5 this sets 16 of the 25 grid points.
        for (std::int32_t y = 0; y + 1 < n; ++y)
        {
            for (std::int32_t x = 0; x + 1 < n; ++x)
            {
                SurfaceData& data = grid.At(x + y * n);
                // A base surface outside the table leaves the cell's irrigation as it was.
                if (const SurfaceRecord* record = RecordOf(data.baseSurface))
                {
                    data.irrigation = record->defaultIrrigation;
                }
            }
        }
    }
    cellsInitialised = true;
    return true;
}

// For the names sand, sand01, sand02 the base sand yields the chain 0, 1, 2, and all three indices
// map to it. A name without a "01" stage starts no chain.
void AppTerrain::BuildDecayChains(const std::vector<std::wstring>& surfaceNames)
{
    decayChainOfSurface.clear();
    decayChains.clear();
    const auto indexOf = [&surfaceNames](const std::wstring& name) -> std::int32_t
    {
        const auto found = std::find(surfaceNames.begin(), surfaceNames.end(), name);
        return found == surfaceNames.end() ? -1 : static_cast<std::int32_t>(found - surfaceNames.begin());
    };
    for (const std::wstring& base : surfaceNames)
    {
        std::vector<std::int32_t> stages;
        for (int m = 1; m <= 9; ++m)
        {
            const std::int32_t stage = indexOf(base + L"0" + std::to_wstring(m));
            if (stage < 0)
            {
                // Stages must be numbered without a gap: with 01 and 03 but no 02, the chain ends
                // after 01.
                break;
            }
            stages.push_back(stage);
        }
        if (stages.empty())
        {
            continue;
        }
        const std::size_t chain = decayChains.size();
        const std::int32_t own = std::max(indexOf(base), 0);
        // The base goes in front as the unworn stage, so a chain holds two to ten surfaces.
        stages.insert(stages.begin(), own);
        for (std::int32_t member : stages)
        {
            // A surface that belongs to two chains keeps the one built last.
            decayChainOfSurface[member] = chain;
        }
        // The index taken above is the chain's position only if nothing else is pushed in between;
        // the move leaves stages unusable, so it comes last.
        decayChains.push_back(std::move(stages));
    }
}

bool AppTerrain::GetDecayStageSurface(float decay, std::int32_t& surface) const
{
    const auto found = decayChainOfSurface.find(surface);
    if (found == decayChainOfSurface.end())
    {
        return false;
    }
    const std::vector<std::int32_t>& chain = decayChains[found->second];
    const std::size_t n = chain.size();
    if (n <= 1)
    {
        return false;
    }
    const float step = 1.0f / static_cast<float>(n);
    float threshold = step;
    for (std::int32_t stage : chain)
    {
        if (threshold > decay)
        {
            surface = stage;
            return true;
        }
        threshold += step;
    }
    // Reached when the wear is at or above the last limit, and also when it is not a number, since
    // every comparison then fails.
    surface = chain.back();
    return true;
}

// The pointer is into surfaceRecords and is invalid once InitializeCells or ResetCells has run
// again, so do not keep it.
SurfaceRecord* AppTerrain::RecordOf(std::int32_t surface)
{
    if (surface < 0 || static_cast<std::size_t>(surface) >= surfaceRecords.size())
    {
        return nullptr;
    }
    return &surfaceRecords[static_cast<std::size_t>(surface)];
}

// Rock is asked for on every call rather than stored in the slot, so a cell that becomes rock or
// stops being it needs no refresh here.
GameObject* AppTerrain::CellSurfaceObject(std::int32_t cell)
{
    if (cell < 0 || static_cast<std::size_t>(cell) >= cellObjects.size())
    {
        return nullptr;
    }
    if (COLLISIONSYSTEM()->IsRockCell(cell))
    {
        const SurfaceRecord* rock = RecordOf(static_cast<std::int32_t>(GROUNDSURFACEMANAGER()->singleRockSurface));
        return rock ? rock->object.Get() : nullptr;
    }
    return cellObjects[static_cast<std::size_t>(cell)].Get();
}

bool AppTerrain::GetCellHardness(std::int32_t cell, std::int32_t& hardness)
{
    GameObject* object = CellSurfaceObject(cell);
    if (!object)
    {
        return false;
    }
    const std::int32_t* value = FindValue<VariableMap::Long>(*object, HARDNESS);
    // An object without the variable still counts as an answer: 0 and true, unlike a cell without
    // an object.
    hardness = value ? *value : 0;
    return true;
}

// Two cells of one surface return the same object, the second call overwriting the values of the
// first. Copy what you need before asking for another cell.
GameObjectPtr AppTerrain::GetCellGameObject(std::int32_t cell)
{
    GameObjectPtr object(CellSurfaceObject(cell));
    if (!object)
    {
        return nullptr;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    TerrainImpl* terrain = TERRAIN();
    SurfaceData& data = terrain->GetGroundGrid().GetSurfaceData(cell);
    GameObject& target = *object;
    // Irrigation, lock count and position are filled in only where the surface's object already
    // has the variable; the translation, cell and decay below are added when missing.
    if (target.HasFloat(IRRIGATION))
    {
        *target.FloatAt(IRRIGATION) = data.irrigation;
    }
    if (target.HasLong(LOCKCOUNT))
    {
        const std::int32_t n = terrain->GetNumGridPoints();
        *target.LongAt(LOCKCOUNT) = cell < n * n ? terrain->GetLockCount(cell) : 0;
    }
    const cPosition& position = collision->GetCellMeshPosition(cell);
    if (target.HasVariable<VariableMap::Position>(POSITION))
    {
        *target.VariableAt<VariableMap::Position>(POSITION) = position;
    }
    // The run-time variables are added on the first query rather than logged as missing on every
    // one.
    SetVariable<VariableMap::Vec3>(
        target, TRANSLATION, "translation",
        Vec3f(static_cast<float>(position.x), static_cast<float>(position.y), terrain->GetGridPointHeight(cell)));
    // Tells a holder of the shared object which cell it was last filled for.
    SetVariable<VariableMap::Int>(target, CELL, "cell", cell);
    SetVariable<VariableMap::Float>(target, DECAY, "decay", data.decay);
    return object;
}

// Follows the base surface, not the one currently shown. A cell whose base surface is outside the
// table keeps its former object.
void AppTerrain::RefreshCellObjects(const CellSet& cells)
{
    Grid<SurfaceData>& grid = TERRAIN()->GetGroundGrid().Surfaces();
    for (std::int32_t cell : cells)
    {
        // The caller's set may hold any index, so it is tested against both the slots and the
        // grid.
        if (cell < 0 || static_cast<std::size_t>(cell) >= cellObjects.size() || !grid.Contains(cell))
        {
            continue;
        }
        if (const SurfaceRecord* record = RecordOf(grid[cell].baseSurface))
        {
            GameObjectPtr& slot = cellObjects[static_cast<std::size_t>(cell)];
            if (slot.Get() != record->object.Get())
            {
                slot = record->object;
            }
        }
    }
}

// Kind 1 stands for heights and moves the objects on the cells; kinds 0 and 5 repoint the cell
// objects. Other kinds end after the three systems have been told.
bool AppTerrain::NotifyCellsChanged(const CellSet& cells, std::int32_t kind)
{
    TerrainImpl* terrain = TERRAIN();
    terrain->GetGroundGrid().OnChanged(cells, kind);
    if (kind == 1)
    {
        terrain->InvalidateRefinedHeights(cells);
    }
    COLLISIONSYSTEM()->UpdateEnvironmentCellsIn(kind, cells);
    PLANTSYSTEM()->UpdateRendererCells(kind, cells);
    if (kind == 0 || kind == 5)
    {
        RefreshCellObjects(cells);
    }
    else if (kind == 1)
    {
        // Comes last, when the grid, the refined heights and the collision system already know of
        // the new heights.
        ReseatObjectsOnCells(cells);
    }
    return true;
}

bool AppTerrain::NotifyAllCellsChanged(std::int32_t kind)
{
    const std::int32_t n = TERRAIN()->GetNumGridPoints();
    const std::int32_t count = n * n;
    // The set is kept between calls and only trimmed or extended. Going from 100 cells to 81
    // erases 81 to 99; going back adds them again.
    allCells.erase(allCells.lower_bound(count), allCells.end());
    // The set holds 0 to size - 1 without gaps, so its size is the next index to add.
    for (std::int32_t c = static_cast<std::int32_t>(allCells.size()); c < count; ++c)
    {
        allCells.insert(allCells.end(), c);
    }
    return NotifyCellsChanged(allCells, kind);
}

// Works in two passes: obstacles are placed while the cells are walked, way tiles are only
// collected and updated afterwards. An object can take part in both.
void AppTerrain::ReseatObjectsOnCells(const CellSet& cells)
{
    CCellPartitionSystemImpl* partition = CELLPARTITIONSYSTEM();
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    std::vector<std::pair<GameObjectPtr, std::int32_t>> wayTiles;
    std::set<std::pair<std::uint32_t, std::int32_t>> seen;
    static constexpr KeyId kNotReseated[] = {JAMB,   FENCE,       JAMBLESSRAIL,   DOOR,
                                             PILLAR, CURVEPILLAR, RAILDECORATION, RAILEND};
    for (std::int32_t cell : cells)
    {
        // The cell's ids are copied: placing an object may file it under other cells.
        const CCellPartitionSystemImpl::IdSet ids = partition->GetObjectsInCell(cell);
        for (std::uint32_t id : ids)
        {
            // An id may no longer have an object; it is skipped.
            GameObjectPtr object = objects->ObjectOrNull(id);
            if (!object)
            {
                continue;
            }
            GameObject& target = *object;
            const bool reseat =
                target.TestBool(OBSTACLE) && std::none_of(std::begin(kNotReseated), std::end(kNotReseated),
                                                          [&target](KeyId key) { return target.TestBool(key); });
            if (reseat)
            {
                NavigationController::PlaceOnWater(object);
                if (target.HasFloat(ENTRANCEHEIGHT) && target.HasVec3(TRANSLATION))
                {
                    // The entrance height is added to the z the placement left, so this must
                    // follow PlaceOnWater and precede the bounding centre.
                    target.Vec3At(TRANSLATION)->z += *target.FloatAt(ENTRANCEHEIGHT);
                }
                UpdateBoundingCenter(target);
            }
            // Keyed by object and cell: a way tile lying on two of the cells is updated once for
            // each.
            if (target.TestBool(WAYTILEOBJECT) && seen.emplace(id, cell).second)
            {
                wayTiles.emplace_back(object, cell);
            }
        }
    }
    for (const auto& [object, cell] : wayTiles)
    {
        WAYOBJECTSYSTEM()->UpdateWayTile(cell, object);
    }
}

void AppTerrain::AddCellAndNeighbours(CellSet& cells, std::int32_t cell) const
{
    const IAPGrid2D& map = TERRAIN()->GetIndexMap();
    // An index outside the map adds nothing, not even the cell itself.
    if (cell < 0 || cell >= map.m_Count)
    {
        return;
    }
    cells.insert(cell);
    std::vector<std::int32_t> neighbours;
    map.GetNeighbours(neighbours, cell);
    cells.insert(neighbours.begin(), neighbours.end());
}

// Stores the level and, where asked, sends it; no cells are notified here.
void AppTerrain::SetWaterLevel(float level, bool notifyClients)
{
    TERRAIN()->m_WaterLevel = level;
    if (notifyClients && HasAppModeFlag(kAppModeLocationService))
    {
        LocationServiceLocationManager* manager = LOCATIONSERVICELOCATIONMANAGER();
        ClientUpdateLocationWater message;
        message.locationId = manager->GetConnectionId();
        message.waterHeight = level;
        manager->SendToClients(message, true, nullptr);
    }
}
