// The terrain block of level files: AppTerrain::Save and AppTerrain::Load.
#include "base/Application/Options.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/LoadPathEngine.h"
#include "base/audio/AudioSystem.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/environment/RadarMap.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "game/location/AppTerrain.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/TerraformSystem.h"
#include "game/location/TerrainBlock.h"

#include <algorithm>
#include <cmath>

namespace
{
// Writes count values of an array that is open for writing. A tree document's appends report
// nothing, so the array's length tells whether every value went in; a stream reports each write.
template <XMLType T, class Value>
bool WriteArray(XMLDocument& document, std::string_view name, std::size_t count, Value value)
{
    // If the array cannot be opened, no value is asked for.
    if (!document.OpenVector<T>(name))
    {
        return false;
    }
    if (document.GetMode() == XMLDocument::kStream)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            // Stops at the first failed write, which leaves a shorter array in the stream; the
            // caller must treat the save as failed.
            if (!document.Stream().WriteVectorElement<T>(value(i), true))
            {
                return false;
            }
        }
        return true;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        document.Append<T>(value(i));
    }
    // Compares with the whole length, so it holds only for an array that was empty when opened.
    return document.FoundVectorSize() == count;
}

// Stores the names in index order, which records what the surface indices of the ground block
// meant when it was saved.
bool SaveSurfaceTable(XMLDocument& document)
{
    if (!document.Enter("idxsurfacetable"))
    {
        return false;
    }
    GroundSurfaceManager* surfaces = GROUNDSURFACEMANAGER();
    const std::uint32_t count = surfaces->GetSurfaceCount();
    bool ok = document.SetUInt("numsurfacelabels", count);
    for (std::uint32_t i = 0; ok && i < count; ++i)
    {
        ok = document.SetWString(SurfaceLabelName(i), surfaces->GetSurfaceName(i));
    }
    // Leave runs after a failed write too, so the document is back at the element the caller had.
    document.Leave();
    return ok;
}

bool SaveGround(XMLDocument& document)
{
    if (!document.Enter("ground"))
    {
        return false;
    }
    TerrainImpl* terrain = TERRAIN();
    GroundGrid& grid = terrain->GetGroundGrid();
    const std::int32_t n = terrain->GetNumGridPoints();
    const std::size_t cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    // The lambdas below index the raw arrays up to this count, so a grid of another size would be
    // read past its end.
    if (static_cast<std::size_t>(grid.Heights().Count()) != cells ||
        static_cast<std::size_t>(grid.Surfaces().Count()) != cells)
    {
        document.Leave();
        return false;
    }
    // An empty grid has no element 0 to take the address of. The pointers may then be null because
    // no lambda is called for 0 values.
    const float* heights = cells ? &grid.Heights()[0] : nullptr;
    const SurfaceData* data = cells ? &grid.Surfaces()[0] : nullptr;
    const auto surface = [data](std::size_t i) -> const SurfaceData& { return data[i]; };
    // The && chain fixes the order of writing and stops at the first failure. Of the two surface
    // indices only the base one is stored, and the overlay is not stored at all; LoadGround sets
    // both again.
    const bool ok =
        document.SetLong("numtiles", terrain->GetNumTiles()) &&
        document.SetLong("numcellspertileside", terrain->GetCellsPerTileSide()) &&
        document.SetFloat("cellsize", terrain->GetCellSize()) && document.SetLong("numcells", n * n) &&
        WriteArray<XMLType::Float>(document, "gh", cells, [heights](std::size_t i) { return heights[i]; }) &&
        WriteArray<XMLType::Long>(document, "st", cells, [&](std::size_t i) { return surface(i).baseSurface; }) &&
        WriteArray<XMLType::Float>(document, "sw", cells, [&](std::size_t i) { return surface(i).snow; }) &&
        WriteArray<XMLType::Float>(document, "ir", cells, [&](std::size_t i) { return surface(i).irrigation; }) &&
        WriteArray<XMLType::ULong>(document, "sflgs", cells, [&](std::size_t i) { return surface(i).flags; }) &&
        WriteArray<XMLType::Float>(document, "dec", cells, [&](std::size_t i) { return surface(i).decay; }) &&
        document.SetFloat("minterrainheight", terrain->GetMinTerrainHeight()) &&
        document.SetFloat("maxterrainheight", terrain->GetMaxTerrainHeight());
    document.Leave();
    return ok;
}
// Puts the array's values on the grid indices they fill, through the setter; values that are not
// finite become `fallback` and are counted.
template <class T, class Set> std::size_t ApplyArray(const TerrainBlockArray& array, T fallback, Set set)
{
    // The caller must make sure that firstIndex + count fits the grid, as the index is not tested
    // here. An absent array calls no setter, so the grid keeps the values it has.
    std::size_t replaced = 0;
    if (!array.Present())
    {
        return replaced;
    }
    for (std::size_t j = 0; j < array.count; ++j)
    {
        // j counts within the array and firstIndex shifts it onto the grid: with firstIndex 10,
        // value 0 goes to cell 10.
        T value = array.At<T>(j);
        // Decided at compile time, so whole numbers and booleans pass unchanged, their fallback is
        // never used and their count stays 0.
        if constexpr (std::is_floating_point_v<T>)
        {
            if (!std::isfinite(value))
            {
                value = fallback;
                ++replaced;
            }
        }
        set(static_cast<std::int32_t>(array.firstIndex + j), value);
    }
    return replaced;
}

// One message per array with the number of bad values, none when there were none.
void ReportReplaced(std::size_t replaced, const char* name)
{
    if (replaced)
    {
        LogDebugFormat(LOGSOURCE(), L"Terrain data invalid: # values of # are not numbers and were replaced", replaced,
                       std::string(name));
    }
}

// Sizes the terrain as the block says and fills the grid from its arrays. False when the terrain
// did not take the block's size.
bool LoadGround(const TerrainBlock& block)
{
    TerrainImpl* terrain = TERRAIN();
    const std::uint16_t resolution =
        SingletonExists<Options>() ? OPTIONS()->GetGraphicSettings().terrainResolution : std::uint16_t{1};
    terrain->Initialize(block.numTiles, block.cellsPerTileSide, block.cellSize, resolution);
    // The outcome is judged by the size the terrain now has; the arrays were laid out for the
    // block's grid and must not be applied to another one.
    if (terrain->GetNumGridPoints() != block.gridPoints)
    {
        LogDebugFormat(LOGSOURCE(), L"Terrain data invalid: the terrain could not be sized to # grid points per side",
                       block.gridPoints);
        return false;
    }
    GroundGrid& grid = terrain->GetGroundGrid();
    Grid<float>& heights = grid.Heights();
    Grid<SurfaceData>& cells = grid.Surfaces();
    // Scaled by the inverse terrain size because the grid stores heights in that unit; the plain
    // default height would not match its neighbours.
    const float defaultHeight = terrain->GetDefaultTerrainHeight() * terrain->GetInvTerrainSize();
    ReportReplaced(
        ApplyArray<float>(block.heights, defaultHeight, [&heights](std::int32_t i, float v) { heights[i] = v; }), "gh");

    // Indices name the running program's surface list; one the list lacks (or a negative one)
    // becomes its last surface.
    const std::int32_t surfaceCount = static_cast<std::int32_t>(GROUNDSURFACEMANAGER()->GetSurfaceCount());
    // With an empty surface list this is 0 rather than -1.
    const std::int32_t lastSurface = std::max(surfaceCount - 1, 0);
    bool clamped = false;
    ApplyArray<std::int32_t>(block.surfaces, 0,
                             [&](std::int32_t i, std::int32_t v)
                             {
                                 if (v < 0 || v >= surfaceCount)
                                 {
                                     // With 20 surfaces both 25 and -1 become 19.
                                     v = lastSurface;
                                     clamped = true;
                                 }
                                 // Both indices are set, so a loaded cell shows its base surface
                                 // until something repaints it.
                                 cells[i].baseSurface = cells[i].currentSurface = v;
                             });
    // One message for the whole array, however many cells were changed.
    if (clamped)
    {
        LogDebugFormat(LOGSOURCE(), L"Terrain data invalid: Ground surface type index out of range");
    }
    ReportReplaced(ApplyArray<float>(block.snow, 0.0f, [&cells](std::int32_t i, float v) { cells[i].snow = v; }), "sw");
    ReportReplaced(
        ApplyArray<float>(block.irrigation, 0.0f, [&cells](std::int32_t i, float v) { cells[i].irrigation = v; }),
        "ir");
    ApplyArray<std::uint32_t>(block.flags, 0u,
                              [&cells](std::int32_t i, std::uint32_t v)
                              {
                                  SurfaceData& data = cells[i];
                                  // The free bit is set whatever the file says; the other bits are
                                  // taken over as stored.
                                  data.flags = v | SurfaceData::free;
                                  if (v & SurfaceData::exterior)
                                  {
                                      // Exterior ground starts fully lit; other cells keep the
                                      // overlay they have after the terrain was sized.
                                      data.overlay = 1.0f;
                                  }
                              });
    ReportReplaced(ApplyArray<float>(block.decay, 0.0f, [&cells](std::int32_t i, float v) { cells[i].decay = v; }),
                   "dec");

    // Starts from the terrain's own limits and replaces each one separately, so a block with only
    // one usable limit changes only that one.
    float minHeight = terrain->GetMinTerrainHeight();
    float maxHeight = terrain->GetMaxTerrainHeight();
    if (block.hasMinHeight && std::isfinite(block.minHeight))
    {
        minHeight = block.minHeight;
    }
    if (block.hasMaxHeight && std::isfinite(block.maxHeight))
    {
        maxHeight = block.maxHeight;
    }
    // A missing limit is normal and passes silently; only one that is present but not finite is
    // reported.
    if ((block.hasMinHeight && !std::isfinite(block.minHeight)) ||
        (block.hasMaxHeight && !std::isfinite(block.maxHeight)))
    {
        LogDebugFormat(LOGSOURCE(), L"Terrain data invalid: a height limit is not a number, the terrain's is kept");
    }
    terrain->SetTerrainHeightLimits(minHeight, maxHeight);
    return true;
}

// The id counter never falls below an id in use: new objects would take the ids of loaded ones.
void RestoreIdCounter(std::uint32_t maxId)
{
    // Takes the larger of the stored counter and the highest id in use: a stored 500 with a live
    // object 620 gives 620. Ids from the reserved range are left out, or they would lift the
    // counter into that range.
    std::uint32_t largest = maxId;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        if (id < GameObjectManager::kReservedIdStart)
        {
            largest = std::max(largest, id);
        }
    }
    GameObjectManager::SetIdCounter(largest);
}
} // namespace

bool AppTerrain::Load(XMLDocument& document)
{
    TerrainImpl* terrain = TERRAIN();
    TerrainBlock block;
    // The block is read completely before anything is changed, so a refusal costs the running game
    // nothing.
    if (!ReadTerrainBlock(document, terrain->GetNumGridPoints(), block))
    {
        return false;
    }
    // From here on the former game is given up: if the ground then cannot be sized, the answer is
    // still false, but the systems have been reset.
    ResetGameSystems();
    if (block.hasGround && !LoadGround(block))
    {
        return false;
    }
    GroundGrid& grid = terrain->GetGroundGrid();
    // Height range and normals derive from the heights and must be renewed before the systems
    // below are rebuilt.
    grid.UpdateHeightRange();
    grid.ComputeNormals();
    if (block.hasTerrain)
    {
        // Runs after the reset, so that the objects looked at are those of the new state.
        RestoreIdCounter(block.maxId);
    }

    GRAPHICSYSTEM()->ResetForTerrain();
    overlayCells.clear();
    heatedCells.clear();
    cooledCells.clear();
    CELLPARTITIONSYSTEM()->Reinitialize();
    // Passes false to keep the irrigation just loaded; true would overwrite it with the surfaces'
    // defaults. The result is not tested, so the load goes on without a cell layer.
    InitializeCells(false);
    UNDOSYSTEM()->Clear();
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    // The cell size is passed as a whole number, its fraction cut off: 2.5 arrives as 2.
    LoadPathEngine(terrain->GetNumTiles(), *collision, terrain->GetCellsPerTileSide(),
                   static_cast<std::int32_t>(terrain->GetCellSize()));
    // Lawn bits belong to the collision system, not to the ground grid, hence the separate array
    // applied here.
    ApplyArray<bool>(block.lawn, false, [collision](std::int32_t i, bool v) { collision->SetLawnBit(i, v); });
    RADARMAP()->Reset();
    EXTERIORAREA()->Reload();
    TERRAFORMSYSTEM()->ReadSettings();
    PLANTSYSTEM()->Initialize();

    // The file holds the AI count and the start date but not the current date, so both are put in
    // before the date is updated.
    AITIME()->SetCount(block.aiCount);
    CDateImpl* date = GLOBALDATE();
    if (block.hasDate)
    {
        date->SetStartDate(block.year, block.month, block.day);
    }
    date->Update(true);
    AUDIOSYSTEM()->ResetLevelSounds();
    AIWEATHERSYSTEM()->Initialize();
    // Heights go first, so objects are reseated before the surface kinds 0 and 5 repoint the cell
    // objects. Each round covers the whole grid.
    for (std::int32_t kind : {1, 4, 0, 5})
    {
        NotifyAllCellsChanged(kind);
    }
    return true;
}

// Writes the count, surface names, ground, id counter, lawn and start date in turn, giving up at
// the first failure; what was written until then stays in the document.
bool AppTerrain::Save(XMLDocument& document)
{
    const std::int32_t n = TERRAIN()->GetNumGridPoints();
    const std::size_t cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    if (!document.SetInt64("aicount", AITIME()->m_Count) || !SaveSurfaceTable(document) || !SaveGround(document) ||
        !document.SetLong("numcells", n * n))
    {
        return false;
    }
    if (!document.Enter("terrain"))
    {
        return false;
    }
    // The result is kept until after Leave, so a failed write does not leave the document inside
    // the element.
    const bool idSaved = document.SetULong("maxid", GameObjectManager::GetIdCounter());
    document.Leave();
    // If the id was not saved, the || never enters the next element, so no Leave is owed on this
    // return.
    if (!idSaved || !document.Enter("collisionsystem"))
    {
        return false;
    }
    const CollisionSystemImpl* collision = COLLISIONSYSTEM();
    const bool lawnSaved = WriteArray<XMLType::Bool>(document, "la", cells,
                                                     [collision](std::size_t i)
                                                     { return collision->GetLawnBit(static_cast<std::int32_t>(i)); });
    document.Leave();
    const CDateImpl* date = GLOBALDATE();
    // The start date is packed into one number, and written only if the lawn array succeeded.
    return lawnSaved &&
           document.SetULong("date", PackStartDate(date->m_StartYear, date->m_StartMonth, date->m_StartDay));
}
