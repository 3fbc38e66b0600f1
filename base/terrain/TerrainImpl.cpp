/*
 * Sets up the terrain, frees it again and answers queries about grid points, cells and water.
 * Initialize depends on its order: the sizes are checked, ReadIni turns the cell size into the
 * slope factor and reads the default height, and only then is the ground grid filled with both.
 * SetResolution follows because the height cache is sized from the grid. Reset sets the grid size
 * to 0, which makes the index checks refuse every index. The water queries take the ground from
 * GetHeightAt, so they can fill the height cache too.
 */
#include "base/terrain/TerrainImpl.h"

#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/terrain/TerrainHooks.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"

#include <cmath>
#include <cstdint>

namespace
{
void ReportInvalidTerrainIndex()
{
    LogConsoleFormat(LOGSOURCE(), L"Invalid cell index given");
}
} // namespace

TerrainImpl* TERRAIN()
{
    return AccessSingleton<TerrainImpl>();
}

TerrainImpl::TerrainImpl() : Integrator<TerrainImpl>(kTerrainStep) {}

TerrainImpl::~TerrainImpl()
{
    Reset();
    ReleaseSingleton(this);
}

bool TerrainImpl::Initialize(std::int32_t numTiles, std::int32_t cellsPerTileSide, float cellSize,
                             std::uint16_t resolution)
{
    Reset();
    // Level files carry these numbers: a terrain that cannot be sized (or would not fit in
    // memory) is refused before anything is allocated.
    const std::int64_t cellsPerSide = static_cast<std::int64_t>(cellsPerTileSide - 1) * numTiles;
    const float size = static_cast<float>(cellsPerSide) * cellSize;
    // The form !(cellSize > 0.0f) refuses a NaN cell size as well; isfinite catches an infinite
    // one or a product that overflows.
    if (numTiles < 1 || cellsPerTileSide < 2 || cellsPerSide > kMaxCellsPerSide || !(cellSize > 0.0f) ||
        !std::isfinite(size))
    {
        LogDebugFormat(LOGSOURCE(), L"Terrain of # tiles of # points and cell size # is refused", numTiles,
                       cellsPerTileSide, cellSize);
        return false;
    }
    m_NumTiles = numTiles;
    m_CellsPerTileSide = cellsPerTileSide;
    m_CellSize = cellSize;
    if (!ReadIni())
    {
        LogDebugFormat(LOGSOURCE(), L"Terrain could not read ini data!");
        Reset();
        return false;
    }
    // Tiles share their edge points: 2 tiles of 33 points give 64 cells and 65 grid points per
    // side. At the limit of 2048 cells n * n is 4198401, well within 32 bits.
    const std::int32_t n = static_cast<std::int32_t>(cellsPerSide) + 1;
    m_NumGridPoints = n;
    m_IndexMap = IAPGrid2D(n);
    m_TerrainSize = size;
    m_InvTerrainSize = 1.0f / size;
    m_GroundLockCounter.Init(n * n);
    // Heights are stored divided by the terrain's size, so the default height is scaled the same
    // way.
    m_GroundGrid.Init(n, m_DefaultTerrainHeight / size, GetGroundSurfaceRoles().useSingleRock, size, m_SlopeFactor);
    if (m_WaterSimulationFailed)
    {
        LogDebugFormat(LOGSOURCE(), L"Terrain could not init Watersimulation!");
        return false;
    }
    SetTime(0.0f);
    SetResolution(resolution);
    return true;
}

bool TerrainImpl::ReadIni()
{
    m_SlopeFactor = 0.7f;
    // These four heights are also the fallbacks passed to GetFloat below, so setting them afresh
    // keeps a former terrain's values out.
    m_DefaultTerrainHeight = 0.0f;
    m_MinTerrainHeight = -200.0f;
    m_MaxTerrainHeight = 10000.0f;
    m_PlateauStepHeight = 100.0f;
    DataObjectRef settings(L"terrain", L".");
    if (!settings)
    {
        return false;
    }
    bool found = false;
    const float rockHeight = Config::GetFloat("groundtorockheight", settings, &found, 200.0f);
    if (!found)
    {
        return false;
    }
    const float diagonal = std::sqrt(m_CellSize * m_CellSize + rockHeight * rockHeight);
    if (diagonal > 0.0f)
    {
        // The cosine of the slope that rises rockHeight over one cell: a cell of 150 and a height
        // of 200 give 150 / 250 = 0.6.
        m_SlopeFactor = m_CellSize / diagonal;
    }
    m_GroundGrid.SetSlopeFactor(m_SlopeFactor);
    const std::pair<const char*, float*> rest[] = {
        {"defaultterrainheight", &m_DefaultTerrainHeight},
        {"minterrainheight", &m_MinTerrainHeight},
        {"maxterrainheight", &m_MaxTerrainHeight},
        {"plateaustepheight", &m_PlateauStepHeight},
    };
    for (const auto& [name, target] : rest)
    {
        const float value = Config::GetFloat(name, settings, &found, *target);
        if (!found)
        {
            return false;
        }
        *target = value;
    }
    return true;
}

void TerrainImpl::Reset()
{
    m_RefinedHeights.clear();
    m_RefinedHeights.shrink_to_fit();
    m_refinedSize = 0;
    m_Resolution = 1;
    m_GroundLockCounter.Clear();
    m_NumGridPoints = 0;
    m_NumTiles = 0;
    m_CellsPerTileSide = 0;
    m_GroundGrid.Reset();
}

void TerrainImpl::FlagBorderCells()
{
    const std::int32_t n = m_NumGridPoints;
    Grid<SurfaceData>& surfaces = m_GroundGrid.Surfaces();
    // The loops below need one surface record for each grid point; a reset terrain stops here too.
    if (n <= 0 || surfaces.Count() != n * n)
    {
        return;
    }
    for (std::int32_t r = 0; r < n; ++r)
    {
        for (std::int32_t c = 0; c < n; ++c)
        {
            SurfaceData& record = surfaces[c + r * n];
            if (c == 0 || r == 0 || c == n - 1 || r == n - 1)
            {
                record.flags |= SurfaceData::border;
            }
            // With n = 3 the exterior records are 2, 5, 6, 7 and 8, while all but record 4 carry
            // the border flag.
            if (c == n - 1 || r == n - 1)
            {
                record.flags |= SurfaceData::exterior;
                record.overlay = 1.0f;
            }
        }
    }
}

float TerrainImpl::GetGridPointHeight(std::int32_t index)
{
    const Grid<float>& heights = m_GroundGrid.Heights();
    if (index < 0 || index >= m_NumGridPoints * m_NumGridPoints || !heights.Contains(index))
    {
        ReportInvalidTerrainIndex();
        return 0.0f;
    }
    return heights[index] * m_TerrainSize;
}

NiPoint3 TerrainImpl::GetGridPointPosition(std::int32_t index)
{
    const Grid<float>& heights = m_GroundGrid.Heights();
    const std::int32_t n = m_NumGridPoints;
    if (index < 0 || index >= n * n || !heights.Contains(index))
    {
        ReportInvalidTerrainIndex();
        return NiPoint3::ZERO;
    }
    const std::int32_t c = index % n;
    const std::int32_t r = index / n;
    return NiPoint3(static_cast<float>(c) * m_IndexMap.m_InvScaleX * m_TerrainSize + 100.0f,
                    static_cast<float>(r) * m_IndexMap.m_InvScaleY * m_TerrainSize + 100.0f,
                    heights[index] * m_TerrainSize);
}

bool TerrainImpl::IsCellAboveWater(std::int32_t index)
{
    if (index < 0 || index >= m_NumGridPoints * m_NumGridPoints)
    {
        ReportInvalidTerrainIndex();
        return true;
    }
    if (!m_WaterEnabled)
    {
        return true;
    }
    // The sample lies 100 units into the cell, so the result can differ from the point's stored
    // height. Ground exactly at the water level does not count as above it.
    const NiPoint3 position = GetGridPointPosition(index);
    float height = 0.0f;
    GetHeightAt(nullptr, position.x, position.y, height);
    return height > m_WaterLevel;
}

float TerrainImpl::GetWaterDepthAt(float x, float y)
{
    // NaN would pass the range test below, since every ordered comparison with it is false.
    if (!std::isfinite(x) || !std::isfinite(y))
    {
        return 0.0f;
    }
    // GetHeightAt would clamp such a position to the edge and answer with the ground there, so it
    // is turned away first.
    if (x < 0.0f || x > m_TerrainSize || y < 0.0f || y > m_TerrainSize)
    {
        return 0.0f;
    }
    // The ground between the grid points is a blend of their heights and never lies below the
    // lowest of them (the grid's height range, kept by every height change): water that stands no
    // higher covers nothing, and the height query is skipped. This is every park whose water lies
    // below its ground, which the environment controllers ask for each plant and animal on every
    // update. (The blend's rounding can dip a hair below the lowest height; that is no water.)
    const float level = GetWaterLevel();
    // Without a refined cache GetHeightAt finds nothing and the ground counts as 0 below, so the
    // shortcut is not taken then. With a lowest stored height of 0.01 and a size of 10000, a level
    // up to 100 gives no depth.
    if (m_refinedSize >= 2 && m_GroundGrid.Heights().Count() > 0 &&
        level <= m_GroundGrid.GetMinHeight() * m_TerrainSize)
    {
        return 0.0f;
    }
    float height = 0.0f;
    GetHeightAt(nullptr, x, y, height);
    const float depth = level - height;
    return depth < 0.0f ? 0.0f : depth;
}

bool TerrainImpl::IsExteriorCell(std::int32_t index)
{
    const Grid<SurfaceData>& surfaces = m_GroundGrid.Surfaces();
    // Tested before m_ExteriorCheckOff, so an index outside the grid is exterior even while that
    // is set.
    if (index < 0 || index >= m_NumGridPoints * m_NumGridPoints || !surfaces.Contains(index))
    {
        return true;
    }
    if (m_ExteriorCheckOff)
    {
        return false;
    }
    return (surfaces[index].flags & SurfaceData::exterior) != 0;
}

bool TerrainImpl::IsCellInSurfaceSet(std::int32_t index)
{
    switch (m_GroundGrid.GetSurfaceData(index).currentSurface)
    {
    case 7:
    case 18:
    case 20:
    case 21:
    case 22:
    case 23:
        return true;
    default:
        return false;
    }
}

std::size_t TerrainImpl::MemoryBytes() const
{
    // Uses the capacity, not the size, because that is the memory the vector holds.
    return m_GroundGrid.MemoryBytes() + m_GroundLockCounter.Size() + m_RefinedHeights.capacity() * sizeof(float);
}
