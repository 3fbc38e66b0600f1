/*
 * Sets up a new location on a fresh terrain and paints the border of an existing one. CreateNew
 * first resets the game systems, then builds the terrain, the cell layer, the path-finding mesh
 * and the environment, and at the end notifies the cell listeners, starts the statistics and
 * creates the cameras and the market object. The stages depend on their order, as later ones read
 * the grid, the counters and the settings that earlier ones leave behind. A failed terrain, cell
 * layer or path-finding mesh is logged and makes the result false, but the remaining stages still
 * run.
 */
#include "base/Application/Options.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/LoadPathEngine.h"
#include "base/audio/AudioSystem.h"
#include "base/data/DataImpl.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/environment/RadarMap.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/system/GraphicSystemData.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/MarketplaceController.h"
#include "game/build/BuildSystemImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Statistic.h"
#include "game/economy/UserManager.h"
#include "game/location/AppTerrain.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/TerraformSystem.h"
#include "game/objects/AppGameObject.h"
#include "game/services/LevelSettings.h"
#include "game/services/MessageSystem.h"

#include <cmath>
#include <thread>

namespace
{
// The set-up is long: other threads (the window's) get their turn between its stages.
void Yield()
{
    std::this_thread::yield();
}

// One camera object per object of the data folder "camera", in the middle of the ground.
void CreateCameras(float terrainSize)
{
    if (!SingletonExists<DataImpl>())
    {
        return;
    }
    DataImpl* store = DATA();
    const std::uint32_t count = store->GetObjectCount(L"camera");
    for (std::uint32_t i = 0; i < count; ++i)
    {
        GameObjectPtr camera;
        // On ground 400 units wide the cameras start at (200, 200, 0).
        AppGameObject::CreateObject(camera, store->GetObjectName(i, L"camera"), L"camera",
                                    NiPoint3(terrainSize * 0.5f, terrainSize * 0.5f, 0.0f), -1.0f, true, 0, 0, 0);
    }
}
} // namespace

void AppTerrain::ResetGameSystems()
{
    // The tool is stopped while the objects it may be working on still exist; the object manager
    // is cleared further down.
    BUILDSYSTEM()->StopTool();
    ECOSIM()->Reset();
    GLOBALDATE()->SetStartDate(1, 1, 1);
    // The statistics take their reference date from the calendar: after the date.
    STATISTIC()->Reset();
    MESSAGESYSTEM()->Clear();
    USERMANAGER()->RemoveAllQuests();
    GAMEOBJECTMANAGER()->Clear();
    CAMERASYSTEM()->Clear();
    LEVELSETTINGS()->Reset();
    // Comes last, when the object manager no longer holds the old location's objects.
    GRAPHICSYSTEM()->UpdateObjectLists();
}

bool AppTerrain::CreateNew(std::int32_t numTiles, std::int32_t cellsPerTileSide, float cellSize)
{
    bool complete = true;
    ResetGameSystems();

    TerrainImpl* terrain = TERRAIN();
    const std::uint16_t resolution = OPTIONS()->GetGraphicSettings().terrainResolution;
    if (!terrain->Initialize(numTiles, cellsPerTileSide, cellSize, resolution))
    {
        LogConsoleFormat(LOGSOURCE(), L"New location: the terrain of # x # tiles (# points, cell size #) failed",
                         numTiles, numTiles, cellsPerTileSide, cellSize);
        complete = false;
    }
    Yield();

    CAMERASYSTEM()->Clear();
    LIGHTSYSTEM()->Initialize();
    Yield();

    GroundGrid& grid = terrain->GetGroundGrid();
    // Height range and normals both derive from the heights, so they can be worked out just after
    // the terrain is initialised.
    grid.UpdateHeightRange();
    grid.ComputeNormals();
    GRAPHICSYSTEM()->ResetForTerrain();
    // These sets hold cell indices of the old terrain. Kept, they would mark unrelated cells of
    // the new one, and UpdateSnow would thaw or preserve snow there.
    overlayCells.clear();
    heatedCells.clear();
    cooledCells.clear();
    Yield();

    CELLPARTITIONSYSTEM()->Reinitialize();
    if (!InitializeCells(true))
    {
        LogConsoleFormat(LOGSOURCE(), L"New location: the cell layer could not be set up");
        complete = false;
    }
    Yield();

    // The old steps refer to points and cells by index and hold objects of the old location; an
    // undo would write all that into the new one.
    UNDOSYSTEM()->Clear();
    RADARMAP()->Reset();
    if (!LoadPathEngine(numTiles, *COLLISIONSYSTEM(), cellsPerTileSide, static_cast<std::int32_t>(cellSize)))
    {
        LogConsoleFormat(LOGSOURCE(), L"New location: the path-finding mesh could not be built");
        complete = false;
    }
    EXTERIORAREA()->Reload();
    TERRAFORMSYSTEM()->ReadSettings();
    Yield();

    PLANTSYSTEM()->Initialize();
    AITIME()->SetCount(0);
    // The start date was set while the old location's count still ran: the calendar reads the
    // new count, or the location would start on the old location's day until the first AI step.
    GLOBALDATE()->Update(true);
    AUDIOSYSTEM()->ResetLevelSounds();
    AIWEATHERSYSTEM()->Initialize();

    GraphicSystemData* environment = GRAPHICSYSTEMDATA();
    environment->ApplyStoredValues();
    LoadPostProcessSettings(GRAPHICSYSTEM()->postProcessSettings);
    GroundViewer* viewer = GROUNDVIEWER();
    viewer->featureFlags |= GroundViewer::kFeatureWaterGround;
    const NiColorA& configured = viewer->configuredWaterGroundColor;
    // The configured alpha is ignored; the colour in use has alpha 1.
    viewer->waterGroundColor = NiColorA(configured.r, configured.g, configured.b, 1.0f);
    // Set after ApplyStoredValues, so that the default water colour is the one that stays.
    environment->current.waterColor = environment->stored.defaultWaterColor;

    terrain->FlagBorderCells();
    Yield();

    // Everything is announced once the border cells carry their flags. The last three kinds come
    // in the same order as in CUndoSystemImpl::ReplaySurfaces.
    for (const std::int32_t kind : {1, 4, 0, 5})
    {
        NotifyAllCellsChanged(kind);
    }
    Statistic* statistic = STATISTIC();
    statistic->EvaluateMonth();
    statistic->CollectMonth(true);

    CreateCameras(terrain->GetTerrainSize());
    CameraSystemImpl* cameras = CAMERASYSTEM();
    // If none of the cameras just created has become the current one, the camera named "master" is
    // chosen.
    if (!cameras->HasCurrentCamera())
    {
        cameras->SetMasterByName(L"master");
    }
    // The cast gives null for a missing controller as well as for one of another type; the market
    // object is then left out.
    if (auto* market = dynamic_cast<MarketplaceController*>(AISYSTEM()->GetController("market")))
    {
        market->EnsureMarketObject();
    }
    return complete;
}

void AppTerrain::SetBorderSurface(std::int32_t surface)
{
    // Cells hold indices into the surface table; one outside it would be read outside it later.
    if (surface < 0 || static_cast<std::uint32_t>(surface) >= GROUNDSURFACEMANAGER()->GetSurfaceCount())
    {
        LogConsoleFormat(LOGSOURCE(), L"Border surface # is not in the ground surface table; border left as it is",
                         surface);
        return;
    }
    TerrainImpl* terrain = TERRAIN();
    GroundGrid& grid = terrain->GetGroundGrid();
    const std::int32_t n = terrain->GetNumGridPoints();
    CellSet changed;
    for (std::int32_t y = 0; y < n; ++y)
    {
        for (std::int32_t x = 0; x < n; ++x)
        {
            // n points a side make n - 1 cells, so the last row and column of points own no cell.
            // With n = 6 the cells run from 0 to 4, and the band covers 0, 1 and 4 in each
            // direction.
            const bool inBand = x < 2 || y < 2 || x >= n - 2 || y >= n - 2;
            const bool ownsCell = x <= n - 2 && y <= n - 2;
            if (inBand && ownsCell)
            {
                // Cells are numbered by the width of the point grid, not of the cell grid: with n
                // = 6, x = 4 and y = 2 give 16.
                const std::int32_t index = x + y * n;
                grid.GetSurfaceData(index).baseSurface = surface;
                changed.insert(index);
            }
        }
    }
    // The listeners are told once, after the whole band has its new surface.
    grid.OnChanged(changed, 0);
    PLANTSYSTEM()->UpdateRendererCells(0, changed);
    RefreshCellObjects(changed);
}

void AppTerrain::SetExteriorAndBorder(const std::wstring& exterior, const std::wstring& border)
{
    // If the exterior is refused, the border stays as well, so the two do not drift apart.
    if (!EXTERIORAREA()->SetExterior(exterior))
    {
        return;
    }
    // SetBorderSurface checks the index against the table, so a name that yields none within it
    // leaves the border unchanged.
    SetBorderSurface(static_cast<std::int32_t>(GROUNDSURFACEMANAGER()->GetSurfaceIndex(border)));
}
