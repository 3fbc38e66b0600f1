/*
 * Copies chosen cells of the local terrain into a stream and back. Both directions pass through
 * CellValues, and WriteCell and ReadCell must keep the same field order, because nothing in the
 * stream names a field. Past the early exits, the writer emits one entry per listed index and the
 * reader consumes one, so an invalid index does not shift the cells behind it. The reader stores
 * the cells first and refreshes what is derived from them afterwards.
 */
#include "base/Network/TerrainData.h"

#include "base/Network/NetStream.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"

#include <set>

namespace
{
// The six values of one cell as they travel.
struct CellValues
{
    // These defaults are what is sent for an index outside the terrain.
    float height = 0.0f;
    std::int32_t surface = 0;
    float snow = 0.0f;
    std::int32_t flags = 0;
    float irrigation = 0.0f;
    float decay = 0.0f;
};

void WriteCell(NetStream& stream, const CellValues& cell)
{
    stream.Write(cell.height);
    stream.Write(cell.surface);
    stream.Write(cell.snow);
    stream.Write(cell.flags);
    stream.Write(cell.irrigation);
    stream.Write(cell.decay);
}

bool ReadCell(NetStream& stream, CellValues& cell)
{
    // Reading stops at the first value that fails, leaving the later fields at their defaults, so
    // a cell is usable only when this returns true.
    return stream.Read(cell.height) && stream.Read(cell.surface) && stream.Read(cell.snow) && stream.Read(cell.flags) &&
           stream.Read(cell.irrigation) && stream.Read(cell.decay);
}

bool Inside(std::int32_t index, std::int32_t heights, std::int32_t surfaces)
{
    // Heights and surface records are counted separately, and an index must fit both: with 100
    // heights and 90 records, index 95 is outside.
    return index >= 0 && index < heights && index < surfaces;
}
} // namespace

void WriteTerrainData(const std::vector<std::int32_t>& cells, NetStream& stream)
{
    GroundGrid& ground = TERRAIN()->GetGroundGrid();
    const std::int32_t heights = ground.Heights().Count();
    const std::int32_t surfaces = ground.Surfaces().Count();
    if (heights == 0 || surfaces == 0 || cells.empty())
    {
        return;
    }
    for (std::int32_t index : cells)
    {
        CellValues cell;
        if (Inside(index, heights, surfaces))
        {
            const SurfaceData& record = ground.Surfaces()[index];
            cell.height = ground.Heights()[index];
            cell.surface = record.baseSurface;
            cell.snow = record.snow;
            // Flags travel as a signed number; the reader's cast back to unsigned restores the
            // same bits, the top one included.
            cell.flags = static_cast<std::int32_t>(record.flags);
            cell.irrigation = record.irrigation;
            cell.decay = record.decay;
        }
        else
        {
            LogConsoleFormat(LOGSOURCE(), L"invalid cell index detected (#), sent as zero values", index);
        }
        WriteCell(stream, cell);
    }
}

bool ReadTerrainData(const std::vector<std::int32_t>& cells, NetStream& stream)
{
    TerrainImpl* terrain = TERRAIN();
    GroundGrid& ground = terrain->GetGroundGrid();
    const std::int32_t heights = ground.Heights().Count();
    const std::int32_t surfaces = ground.Surfaces().Count();
    // Written as a negated comparison, so a size that is not a number is turned away too.
    if (!(terrain->GetTerrainSize() > 1.0f) || heights == 0 || surfaces == 0)
    {
        LogConsoleFormat(LOGSOURCE(), L"receiving terrain data but no terrain initialized?!");
        return false;
    }
    const auto count = static_cast<std::int64_t>(cells.size());
    // Only the list's length is tested here; each index is still checked in the loop, as a short
    // list can hold a bad one.
    if (count > heights || count > surfaces)
    {
        LogConsoleFormat(LOGSOURCE(), L"inconsistent vector sizes, whats wrong? (#,#,#)", count, heights, surfaces);
        return false;
    }
    // An index listed twice is read twice and keeps its later values, but stands in this set once.
    std::set<std::int32_t> changed;
    for (std::int32_t index : cells)
    {
        CellValues cell;
        // A cell outside the terrain still has its six values in the block: they are read and
        // dropped, so the cells after it take their own values.
        if (!ReadCell(stream, cell))
        {
            return false;
        }
        if (!Inside(index, heights, surfaces))
        {
            LogConsoleFormat(LOGSOURCE(), L"invalid cell index detected (#)", index);
            continue;
        }
        SurfaceData& record = ground.Surfaces()[index];
        ground.Heights()[index] = cell.height;
        // As a loaded level does: the shown surface follows the painted one until the rock
        // surfaces are settled again.
        record.baseSurface = cell.surface;
        record.currentSurface = cell.surface;
        record.snow = cell.snow;
        record.flags = static_cast<std::uint32_t>(cell.flags);
        record.irrigation = cell.irrigation;
        record.decay = cell.decay;
        changed.insert(index);
    }
    // The refresh waits until every cell is stored, so it works from the final heights and runs
    // once per block rather than once per cell.
    ground.UpdateHeightRange();
    ground.UpdateNormalsAround(changed);
    terrain->InvalidateRefinedHeights(changed);
    return true;
}
