// The map traversal: each call visits a fixed share of the cells in a scrambled but fixed order
// and wets, dries, snows over and wears them.
#include "base/Application/EventData.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/environment/WeatherSystemImpl.h"
#include "base/terrain/GridPrimes.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/LogFormat.h"
#include "game/location/AppTerrain.h"
#include "game/location/WaySurfaces.h"
#include "platform/win32/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <string>

bool AppTerrain::MapTraversal(const EventData&)
{
    TraverseOnce();
    return false;
}

// traversalPosition carries over from call to call and wraps at the end of the vector: with 10
// entries and 4 per call, the calls take positions 0 to 3, then 4 to 7, then 8, 9, 0 and 1.
void AppTerrain::TraverseOnce()
{
    const std::size_t n = m_RandomCellIdxVector.size();
    if (n == 0 || cellsPerCall == 0)
    {
        return;
    }
    // A share beyond the whole vector would read past it: one full pass at most.
    const std::size_t take = std::min<std::size_t>(cellsPerCall, n);
    // The vector may have become shorter since the last call; a position beyond its end starts
    // over at 0.
    std::size_t position = traversalPosition < n ? traversalPosition : 0;
    std::vector<std::int32_t> cells;
    cells.reserve(take);
    for (std::size_t k = 0; k < take; ++k)
    {
        cells.push_back(static_cast<std::int32_t>(m_RandomCellIdxVector[position]));
        if (++position == n)
        {
            position = 0;
        }
    }
    traversalPosition = static_cast<std::uint32_t>(position);

    const std::int64_t ticksPerDay = GLOBALDATE()->TicksPerDay();
    const float dayFraction = static_cast<float>(1.0 / static_cast<double>(ticksPerDay));
    // At speed 0 the cells of this call are left unchanged, but the position has already moved
    // past them.
    if (AITIME()->m_Speed != 0)
    {
        // The order matters to UpdateDecay, which reads the irrigation and the snow the two calls
        // before it have just stored.
        Irrigate(cells, dayFraction);
        UpdateSnow(cells, traversalFraction);
        UpdateDecay(cells, traversalFraction);
    }
}

// Fills the vector with each cell index once, in two stages. First g * k modulo m scatters the
// indices, then a seeded run of swaps mixes them further. Since just swaps follow the first stage,
// its check for duplicates holds for the final order as well.
bool AppTerrain::BuildRandomCellIndexVector()
{
    m_RandomCellIdxVector.clear();
    TerrainImpl* terrain = TERRAIN();
    const std::int32_t w = terrain->GetNumGridPoints();
    const std::int64_t m64 = static_cast<std::int64_t>(w) * w;
    // An empty grid counts as success and leaves the vector empty, on which TraverseOnce returns
    // at once.
    if (w <= 0)
    {
        return true;
    }
    const std::int32_t m = static_cast<std::int32_t>(m64);
    std::vector<std::uint8_t> taken(static_cast<std::size_t>(m), 0);
    // m is w squared, so r is w + 1 and both primes lie above w. They cannot divide m, hence k
    // shares no factor with it and each index comes up exactly once. For w = 3: m = 9, r = 4, the
    // primes are 5 and 7, k = 35, and the indices run 0, 8, 7, 6 down to 1.
    const auto r = static_cast<std::int32_t>(std::sqrt(static_cast<long double>(m)) + 1.0L);
    const auto p1 = static_cast<std::uint32_t>(NextPrime(r));
    const auto p2 = static_cast<std::uint32_t>(NextPrime((3 * r) / 2));
    const std::uint32_t k = p1 * p2;
    m_RandomCellIdxVector.reserve(static_cast<std::size_t>(m));
    for (std::int32_t g = 0; g < m; ++g)
    {
        // The product needs 64 bits: with 257 points a side, g reaches 66048 and k is 102307,
        // which gives about 6.8 billion.
        const auto v = static_cast<std::uint32_t>((static_cast<std::int64_t>(g) * static_cast<std::int64_t>(k)) % m64);
        m_RandomCellIdxVector.push_back(v);
        // On a repeated index the vector keeps what was entered so far, the repeated one included,
        // and the caller gets false.
        if (taken[v])
        {
            OutputDebugStringW(
                (L"Doppelbelegung - Idx/Zelle: " + std::to_wstring(g) + L"/" + std::to_wstring(v)).c_str());
            LogConsoleFormat(LOGSOURCE(), L"Invalid terrain initialization: m_RandomCellIdxVector");
            return false;
        }
        taken[v] = 1;
    }

    // The seed is the AI time count, so the same grid size and the same count give the same order.
    auto s = static_cast<std::uint32_t>(AITIME()->m_Count);
    const auto um = static_cast<std::uint32_t>(m);
    std::int32_t i = 0;
    while (i < m)
    {
        // Each entry's own row and column decide its swap partner. With w = 3, s = 4 and index 8
        // at position 1: row 2, column 2, o = 8, t = 2, u = 4, wq = 1, a = 4 and b = (16 >> 2) % 9
        // = 4, so positions 1 and 4 change places. wq is at least 1, so the division is defined,
        // and the final modulo keeps b inside the vector.
        const std::uint32_t h = m_RandomCellIdxVector[static_cast<std::size_t>(i)];
        const std::int32_t row = static_cast<std::int32_t>(h) / w;
        const std::int32_t col = static_cast<std::int32_t>(h) % w;
        const std::int32_t o = static_cast<std::int32_t>((2LL * row * col) % m);
        const std::int32_t t = o / w;
        const std::int32_t u = t * col;
        const std::int32_t wq = (row + 3) / 3;
        const std::int32_t a = u / wq;
        const std::uint32_t b = ((static_cast<std::uint32_t>(a) * s) >> 2) % um;
        if (b & 1u)
        {
            s += 1;
        }
        m_RandomCellIdxVector[static_cast<std::size_t>(i)] = m_RandomCellIdxVector[b];
        m_RandomCellIdxVector[b] = h;
        // An odd s skips the next entry as a starting point; it can still be moved as another
        // entry's partner.
        i += (s & 1u) ? 2 : 1;
    }
    return true;
}

// Changes the cell without telling anyone: the caller passes `changed` on once for all its cells,
// as Irrigate and SetCellSurface do. A surface without a record leaves both the cell and the set
// untouched.
void AppTerrain::ApplySurface(std::int32_t cell, std::int32_t surface, CellSet& changed)
{
    const SurfaceRecord* record = RecordOf(surface);
    if (!record)
    {
        return;
    }
    TERRAIN()->GetGroundGrid().GetSurfaceData(cell).baseSurface = surface;
    if (cell >= 0 && static_cast<std::size_t>(cell) < cellObjects.size())
    {
        cellObjects[static_cast<std::size_t>(cell)] = record->object;
    }
    AddCellAndNeighbours(changed, cell);
}

void AppTerrain::SetCellSurface(std::int32_t cell, std::int32_t surface)
{
    CellSet changed;
    ApplySurface(cell, surface, changed);
    if (!changed.empty())
    {
        TERRAIN()->GetGroundGrid().OnChanged(changed, GroundGrid::kSurfacesChanged);
        PLANTSYSTEM()->UpdateRendererCells(GroundGrid::kSurfacesChanged, changed);
        RefreshCellObjects(changed);
    }
}

void AppTerrain::ApplyCellWear(std::int32_t cell)
{
    if (!cellsInitialised || cell < 0 || cell >= static_cast<std::int32_t>(cellObjects.size()))
    {
        return;
    }
    const SurfaceData& data = TERRAIN()->GetGroundGrid().GetSurfaceData(cell);
    // GetDecayStageSurface takes the current surface in this variable and replaces it with the one
    // for the cell's wear, so the comparison with data.baseSurface tells whether a new stage is
    // reached.
    std::int32_t surface = data.baseSurface;
    if (GetDecayStageSurface(data.decay, surface) && surface != data.baseSurface)
    {
        SetCellSurface(cell, surface);
    }
}

void AppTerrain::Irrigate(const std::vector<std::int32_t>& cells, float dayFraction)
{
    if (!cellsInitialised || !wetRanges || !dryRanges)
    {
        return;
    }
    const float leak = waterLeakage * dayFraction;
    const float cellGain = waterCellIrrigation * dayFraction;
    const float rain = rainIrrigation * dayFraction;
    const float snowGain = snowIrrigation * dayFraction;
    const float melt = snowMeltIrrigation * dayFraction;
    const CAIWeatherSystemImpl* weather = AIWEATHERSYSTEM();
    const float temperature = weather->m_Temperature;
    const float precipitation = weather->m_Rain;
    TerrainImpl* terrain = TERRAIN();
    CellSet changed;
    for (std::int32_t cell : cells)
    {
        SurfaceData& d = terrain->GetGroundGrid().GetSurfaceData(cell);
        const SurfaceRecord* record = RecordOf(d.baseSurface);
        if (!record)
        {
            continue;
        }
        const bool above = terrain->IsCellAboveWater(cell);
        // A cell above water with neither precipitation nor snow can just dry out; in any other
        // case the code below lets it gain moisture.
        if (above && precipitation == 0.0f && d.snow == 0.0f)
        {
            if (!(d.irrigation > 0.0f && temperature > 0.0f))
            {
                continue;
            }
            const float v = std::max(d.irrigation - record->leakage * leak, 0.0f);
            // Within this function wetShown is set just for cells under water. A cell wetted by
            // rain alone therefore dries without a change of surface.
            if (record->soluble && (d.flags & SurfaceData::wetShown))
            {
                const std::uint8_t s = SurfaceRange::Find(*dryRanges, v);
                if (s != SurfaceRange::kNone && s != d.baseSurface)
                {
                    ApplySurface(cell, s, changed);
                }
            }
            // The exact comparison works because max returns precisely 0 once the leak uses up the
            // rest.
            if (v == 0.0f)
            {
                d.flags &= ~SurfaceData::wetShown;
            }
            d.irrigation = v;
            continue;
        }
        // A full soluble cell still goes on, since its surface may not yet match the wet range for
        // 1.0.
        if (d.irrigation >= 1.0f && !record->soluble)
        {
            continue;
        }
        float v = d.irrigation;
        if (!above)
        {
            v += cellGain;
        }
        else
        {
            // Thaw adds to the precipitation: above 0 degrees, rain on lying snow gives rain plus
            // melt, snow without rain just melt. In frost just snowGain counts, and without
            // precipitation nothing is added.
            v += precipitation != 0.0f ? (temperature > 0.0f ? rain : snowGain) : 0.0f;
            if (d.snow > 0.0f && temperature > 0.0f)
            {
                v += melt;
            }
        }
        v = std::min(v, 1.0f);
        if (!above && record->soluble)
        {
            const std::uint8_t s = SurfaceRange::Find(*wetRanges, v);
            // The record is checked here although ApplySurface checks it too: otherwise wetShown
            // would be set for a surface that was then refused.
            if (s != SurfaceRange::kNone && s != d.baseSurface && RecordOf(s))
            {
                d.flags |= SurfaceData::wetShown;
                ApplySurface(cell, s, changed);
            }
        }
        d.irrigation = v;
    }
    if (!changed.empty())
    {
        terrain->GetGroundGrid().OnChanged(changed, GroundGrid::kSurfacesChanged);
        PLANTSYSTEM()->UpdateRendererCells(GroundGrid::kSurfacesChanged, changed);
        RefreshCellObjects(changed);
    }
}

void AppTerrain::UpdateSnow(const std::vector<std::int32_t>& cells, float fraction)
{
    CWeatherSystemImpl* renderer = WEATHERSYSTEM();
    if (!renderer->m_snowEnabled)
    {
        return;
    }
    const float rate = meldSpeed / fraction;
    const bool cold = meldTemperature > renderer->m_Temperature;
    const float delta = cold ? rate : -rate;
    TerrainImpl* terrain = TERRAIN();
    GroundGrid& ground = terrain->GetGroundGrid();
    CellSet changed;
    for (std::int32_t cell : cells)
    {
        SurfaceData& d = ground.GetSurfaceData(cell);
        if (d.currentSurface < 4)
        {
            continue;
        }
        if (terrain->IsCellAboveWater(cell))
        {
            float v = d.snow;
            // In the cold, heated cells thaw at about a third of the rate even while it snows, and
            // the others gain snow just during precipitation. In the warm, cooled cells keep what
            // they have. With a rate of 0.3, a heated cell loses 0.099 per visit.
            if (cold)
            {
                if (heatedCells.count(cell))
                {
                    v -= 0.33f * rate;
                }
                else if (renderer->m_precipitationOn)
                {
                    v += rate;
                }
            }
            else if (!cooledCells.count(cell))
            {
                v += delta;
            }
            v = v >= 1.0f ? 1.0f : (v <= 0.0f ? 0.0f : v);
            if (v != d.snow)
            {
                // Ways stop at half cover: 0.45 plus a rate of 0.1 makes 0.55 and is stored as
                // 0.5.
                if (IsWaySurface(d.baseSurface))
                {
                    v = std::min(v, 0.5f);
                }
                d.snow = v;
                changed.insert(cell);
            }
        }
        else if (d.snow != 0.0f)
        {
            d.snow = 0.0f;
            changed.insert(cell);
        }
    }
    if (!changed.empty())
    {
        ground.OnChanged(changed, GroundGrid::kOverlayChanged);
        CollisionSystemImpl* collision = COLLISIONSYSTEM();
        if (collision->HasGroundMesh())
        {
            const std::int32_t n = terrain->GetNumGridPoints();
            for (std::int32_t cell : changed)
            {
                if (cell < 0 || cell >= n * n)
                {
                    continue;
                }
                collision->UpdateFrontierCell(cell);
                collision->UpdateWatersideCell(cell);
                collision->UpdateRocksideCell(cell);
                collision->UpdateWaysideCell(cell);
            }
        }
        PlantSystem* plants = PLANTSYSTEM();
        plants->UpdateRendererCells(GroundGrid::kOverlayChanged, changed);
        ground.OnChanged(changed, GroundGrid::kSurfacesSettled);
        plants->UpdateRendererCells(GroundGrid::kSurfacesSettled, changed);
        RefreshCellObjects(changed);
    }
    // Cell 0 exists only once the cell layer is set up; before that the read would log on every
    // call.
    if (cellsInitialised && ground.Surfaces().Contains(0))
    {
        // Cell 0 stands for the whole exterior; its snow is copied on each call that gets here,
        // whether or not the cell was among those visited.
        EXTERIORAREA()->m_snowLevel = ground.Surfaces()[0].snow;
    }
}

void AppTerrain::UpdateDecay(const std::vector<std::int32_t>& cells, float fraction)
{
    if (!cellsInitialised || (regenerationSpeed == 0.0f && decaySpeed == 0.0f))
    {
        return;
    }
    const float temperature = AIWEATHERSYSTEM()->m_Temperature;
    GroundGrid& ground = TERRAIN()->GetGroundGrid();
    CellSet changed;
    for (std::int32_t cell : cells)
    {
        SurfaceData& d = ground.GetSurfaceData(cell);
        const float s = d.snow;
        const float i = d.irrigation;
        float x = d.decay;
        if (s >= 0.5f)
        {
            x = std::min(1.0f, x + decaySpeed * fraction);
        }
        // Moisture lets a cell recover, and dryness wears it just above 0 degrees; a dry cell in
        // frost with little snow keeps its wear.
        if (i > 0.0f)
        {
            if (x > 0.0f && s < 0.5f)
            {
                // Recovery grows with moisture up to 0.5 and shrinks with snow. With snow 0.2,
                // irrigation 0.25 and fraction * regenerationSpeed = 0.1, the wear falls by 0.8 *
                // 0.1 * 0.5 = 0.04.
                x -= (1.0f - s) * (fraction * regenerationSpeed) * (std::min(i, 0.5f) * 2.0f);
                x = std::max(x, 0.0f);
            }
        }
        else if (temperature > 0.0f)
        {
            x = std::min(1.0f, x + decaySpeed * fraction);
        }
        // Stored even when the surface stays the same, so that small steps add up over many visits
        // until the next stage is reached.
        d.decay = x;
        std::int32_t b = d.baseSurface;
        if (GetDecayStageSurface(x, b) && b != d.baseSurface && RecordOf(b))
        {
            changed.insert(cell);
            d.baseSurface = b;
        }
    }
    if (!changed.empty())
    {
        ground.OnChanged(changed, GroundGrid::kSurfacesChanged);
        PLANTSYSTEM()->UpdateRendererCells(GroundGrid::kSurfacesChanged, changed);
        RefreshCellObjects(changed);
    }
}
