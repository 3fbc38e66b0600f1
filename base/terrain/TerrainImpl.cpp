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
    if (numTiles < 1 || cellsPerTileSide < 2 || cellsPerSide > kMaxCellsPerSide || !(cellSize > 0.0f) ||
        !std::isfinite(size))
    {
        LogDebugFormat(LOGSOURCE(), L"Terrain of # tiles of # points and cell size # is refused", numTiles,
                       cellsPerTileSide, cellSize);
        return false;
    }
    m_numTiles = numTiles;
    m_cellsPerTileSide = cellsPerTileSide;
    m_cellSize = cellSize;
    if (!ReadIni())
    {
        LogDebugFormat(LOGSOURCE(), L"Terrain could not read ini data!");
        Reset();
        return false;
    }
    const std::int32_t n = static_cast<std::int32_t>(cellsPerSide) + 1;
    m_numGridPoints = n;
    m_indexMap = IAPGrid2D(n);
    m_terrainSize = size;
    m_invTerrainSize = 1.0f / size;
    m_groundLockCounter.Init(n * n);
    m_groundGrid.Init(n, m_defaultTerrainHeight / size, GetGroundSurfaceRoles().useSingleRock, size, m_slopeFactor);
    if (waterSimulationFailed)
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
    m_slopeFactor = 0.7f;
    m_defaultTerrainHeight = 0.0f;
    m_minTerrainHeight = -200.0f;
    m_maxTerrainHeight = 10000.0f;
    m_plateauStepHeight = 100.0f;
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
    const float diagonal = std::sqrt(m_cellSize * m_cellSize + rockHeight * rockHeight);
    if (diagonal > 0.0f)
    {
        m_slopeFactor = m_cellSize / diagonal;
    }
    m_groundGrid.SetSlopeFactor(m_slopeFactor);
    const std::pair<const char*, float*> rest[] = {
        {"defaultterrainheight", &m_defaultTerrainHeight},
        {"minterrainheight", &m_minTerrainHeight},
        {"maxterrainheight", &m_maxTerrainHeight},
        {"plateaustepheight", &m_plateauStepHeight},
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
    m_refinedHeights.clear();
    m_refinedHeights.shrink_to_fit();
    m_refinedSize = 0;
    m_resolution = 1;
    m_groundLockCounter.Clear();
    m_numGridPoints = 0;
    m_numTiles = 0;
    m_cellsPerTileSide = 0;
    m_groundGrid.Reset();
}

void TerrainImpl::FlagBorderCells()
{
    const std::int32_t n = m_numGridPoints;
    Grid<SurfaceData>& surfaces = m_groundGrid.Surfaces();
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
                record.flags |= SurfaceData::kBorder;
            }
            if (c == n - 1 || r == n - 1)
            {
                record.flags |= SurfaceData::kExterior;
                record.overlay = 1.0f;
            }
        }
    }
}

float TerrainImpl::GetGridPointHeight(std::int32_t index)
{
    const Grid<float>& heights = m_groundGrid.Heights();
    if (index < 0 || index >= m_numGridPoints * m_numGridPoints || !heights.Contains(index))
    {
        ReportInvalidTerrainIndex();
        return 0.0f;
    }
    return heights[index] * m_terrainSize;
}

NiPoint3 TerrainImpl::GetGridPointPosition(std::int32_t index)
{
    const Grid<float>& heights = m_groundGrid.Heights();
    const std::int32_t n = m_numGridPoints;
    if (index < 0 || index >= n * n || !heights.Contains(index))
    {
        ReportInvalidTerrainIndex();
        return NiPoint3::ZERO;
    }
    const std::int32_t c = index % n;
    const std::int32_t r = index / n;
    return NiPoint3(static_cast<float>(c) * m_indexMap.invScaleX * m_terrainSize + 100.0f,
                    static_cast<float>(r) * m_indexMap.invScaleY * m_terrainSize + 100.0f,
                    heights[index] * m_terrainSize);
}

bool TerrainImpl::IsCellAboveWater(std::int32_t index)
{
    if (index < 0 || index >= m_numGridPoints * m_numGridPoints)
    {
        ReportInvalidTerrainIndex();
        return true;
    }
    if (!waterEnabled)
    {
        return true;
    }
    const NiPoint3 position = GetGridPointPosition(index);
    float height = 0.0f;
    GetHeightAt(nullptr, position.x, position.y, height);
    return height > waterLevel;
}

float TerrainImpl::GetWaterDepthAt(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
    {
        return 0.0f;
    }
    float height = 0.0f;
    GetHeightAt(nullptr, x, y, height);
    if (x < 0.0f || x > m_terrainSize || y < 0.0f || y > m_terrainSize)
    {
        return 0.0f;
    }
    const float depth = (waterEnabled ? waterLevel : 0.0f) - height;
    return depth < 0.0f ? 0.0f : depth;
}

bool TerrainImpl::IsExteriorCell(std::int32_t index)
{
    const Grid<SurfaceData>& surfaces = m_groundGrid.Surfaces();
    if (index < 0 || index >= m_numGridPoints * m_numGridPoints || !surfaces.Contains(index))
    {
        return true;
    }
    if (exteriorCheckOff)
    {
        return false;
    }
    return (surfaces[index].flags & SurfaceData::kExterior) != 0;
}

bool TerrainImpl::IsCellInSurfaceSet(std::int32_t index)
{
    switch (m_groundGrid.GetSurfaceData(index).currentSurface)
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
    return m_groundGrid.MemoryBytes() + m_groundLockCounter.Size() + m_refinedHeights.capacity() * sizeof(float);
}
