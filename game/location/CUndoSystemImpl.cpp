#include "game/location/CUndoSystemImpl.h"

#include "base/graphic/CursorSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "game/economy/EcoSimImpl.h"
#include "game/location/AppTerrain.h"
#include "game/location/WaySurfaces.h"

namespace
{
constexpr std::int32_t kWaitCursor = 5;
constexpr std::int32_t kStandardCursor = 2;

} // namespace

CUndoSystemImpl* UNDOSYSTEM()
{
    return AccessSingleton<CUndoSystemImpl>();
}

CUndoSystemImpl::~CUndoSystemImpl()
{
    Clear();
    ReleaseSingleton(this);
}

bool CUndoSystemImpl::BeginStep()
{
    if (m_OpenStep)
    {
        return false;
    }
    m_OpenStep = std::make_unique<UndoStep>();
    return true;
}

bool CUndoSystemImpl::EndStep()
{
    if (!m_OpenStep || m_OpenStep->IsEmpty())
    {
        return false;
    }
    m_UndoSteps.push_back(std::move(m_OpenStep));
    if (m_UndoSteps.size() > kMaxSteps)
    {
        m_UndoSteps.pop_front();
    }
    m_RedoSteps.clear();
    return true;
}

bool CUndoSystemImpl::RecordHeights(const std::set<std::int32_t>& points)
{
    if (!CanRecord() || points.empty())
    {
        return false;
    }
    Grid<float>& heights = TERRAIN()->GetGroundGrid().Heights();
    for (std::int32_t point : points)
    {
        if (heights.Contains(point))
        {
            m_OpenStep->heights.emplace(point, heights[point]);
        }
    }
    return true;
}

bool CUndoSystemImpl::RecordSurfaces(const std::map<std::int32_t, UndoSurfaceEntry>& entries)
{
    if (!CanRecord() || entries.empty())
    {
        return false;
    }
    m_OpenStep->surfaces.insert(entries.begin(), entries.end());
    return true;
}

bool CUndoSystemImpl::RecordBooking(std::int32_t amount, const std::string& account)
{
    if (!CanRecord())
    {
        return false;
    }
    m_OpenStep->bookings.push_back(UndoBooking{amount, account, false});
    return true;
}

bool CUndoSystemImpl::Undo()
{
    return Replay(m_UndoSteps, m_RedoSteps, true);
}

bool CUndoSystemImpl::Redo()
{
    return Replay(m_RedoSteps, m_UndoSteps, false);
}

bool CUndoSystemImpl::Replay(std::deque<std::unique_ptr<UndoStep>>& from, std::deque<std::unique_ptr<UndoStep>>& to,
                             bool refund)
{
    if (from.empty())
    {
        return false;
    }
    CursorSystemImpl* cursor = SingletonExists<CursorSystemImpl>() ? CURSORSYSTEM() : nullptr;
    if (cursor)
    {
        cursor->SetCursor(kWaitCursor, false);
    }
    std::unique_ptr<UndoStep> step = std::move(from.back());
    from.pop_back();
    auto inverse = std::make_unique<UndoStep>();
    if (!step->heights.empty())
    {
        ReplayHeights(*step, *inverse);
    }
    if (!step->surfaces.empty())
    {
        ReplaySurfaces(*step, *inverse);
    }
    if (!step->bookings.empty())
    {
        ReplayBookings(*step, *inverse, refund);
    }
    to.push_back(std::move(inverse));
    if (cursor)
    {
        cursor->SetCursor(kStandardCursor, false);
    }
    return true;
}

void CUndoSystemImpl::ReplayHeights(const UndoStep& source, UndoStep& inverse)
{
    Grid<float>& heights = TERRAIN()->GetGroundGrid().Heights();
    AppTerrain* layer = APPTERRAIN();
    AppTerrain::CellSet changed;
    for (const auto& [point, height] : source.heights)
    {
        if (!heights.Contains(point))
        {
            continue; // recorded on a larger terrain
        }
        inverse.heights.emplace(point, heights[point]);
        heights[point] = height;
        layer->AddCellAndNeighbours(changed, point);
    }
    if (!changed.empty())
    {
        layer->NotifyCellsChanged(changed, 1);
    }
}

void CUndoSystemImpl::ReplaySurfaces(const UndoStep& source, UndoStep& inverse)
{
    GroundGrid& ground = TERRAIN()->GetGroundGrid();
    EcoSimImpl* economy = ECOSIM();
    AppTerrain* layer = APPTERRAIN();
    AppTerrain::CellSet changed;
    for (const auto& [cell, entry] : source.surfaces)
    {
        if (!ground.Surfaces().Contains(cell))
        {
            continue;
        }
        SurfaceData& data = ground.Surfaces()[cell];
        const std::string account =
            IsWaySurface(data.baseSurface) || IsWaySurface(entry.baseSurface) ? "construction" : "ground";
        if (economy->IsAccountBlocked(account))
        {
            break;
        }
        inverse.surfaces.emplace(cell, UndoSurfaceEntry{data.baseSurface, data.snow, entry.amount, false});
        economy->Transaction(account, entry.amount, 1.0f, !entry.creditOnReplay, true, false);
        data.baseSurface = entry.baseSurface;
        data.snow = entry.snow;
        layer->AddCellAndNeighbours(changed, cell);
    }
    if (!changed.empty())
    {
        layer->NotifyCellsChanged(changed, 4);
        layer->NotifyCellsChanged(changed, 0);
        layer->NotifyCellsChanged(changed, 5);
    }
}

void CUndoSystemImpl::ReplayBookings(const UndoStep& source, UndoStep& inverse, bool refund)
{
    EcoSimImpl* economy = ECOSIM();
    for (const UndoBooking& booking : source.bookings)
    {
        // A booking the blocked account refuses leaves no inverse either: the redo would charge
        // money the undo never gave back.
        if (economy->IsAccountBlocked(booking.account))
        {
            continue;
        }
        inverse.bookings.push_back(UndoBooking{booking.amount, booking.account, !booking.expenseOnReplay});
        economy->Transaction(booking.account, booking.amount, 1.0f, booking.expenseOnReplay, refund, false);
    }
}

void CUndoSystemImpl::Clear()
{
    m_OpenStep.reset();
    m_UndoSteps.clear();
    m_RedoSteps.clear();
}
