/*
 * Turns the terrain part of a level document into a TerrainBlock, checking sizes and types as it
 * goes so that a bad block is refused before a load acts on it. ReadTerrainBlock drives the
 * helpers in a fixed order: the surface names, the ground, the id counter, the lawn bits and the
 * date. The ground has to precede the lawn bits, because it settles the grid size that their array
 * is cut to. Helpers that can refuse log the reason and return false, and elements they entered
 * are left again first. Arrays are not copied: the block points into the document's bytes, so the
 * document must outlive it unchanged.
 */
#include "game/location/TerrainBlock.h"

#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/XMLDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
// Falls back to the root map when no element has been entered, so lookups also work at the top
// level.
XMLNodeMap& CurrentMap(XMLDocument& document)
{
    XMLNodeMap* current = document.CurrentElement();
    return current ? *current : document.Tree().Root();
}

const XMLValue* FindChild(XMLDocument& document, std::string_view name)
{
    XMLNodeMap& map = CurrentMap(document);
    const auto found = map.find(name);
    return found == map.end() ? nullptr : &found->value;
}

// A value of that name without children counts as absent, so callers enter only real elements.
bool HasElement(XMLDocument& document, std::string_view name)
{
    const XMLValue* value = FindChild(document, name);
    return value && value->Children() != nullptr;
}

// The constant false lets a caller log and refuse in a single return statement.
bool Refuse(const wchar_t* format, std::string_view name)
{
    LogDebugFormat(LOGSOURCE(), format, std::string(name));
    return false;
}

// A required scalar: missing (logged by the reader) or of another type refuses the block.
template <XMLType T> bool ReadRequired(XMLDocument& document, std::string_view name, XMLValueOf<T>& out)
{
    if (document.Get<T>(name, out))
    {
        return true;
    }
    return Refuse(L"Terrain data invalid: # is missing or not of its type", name);
}

// An optional array of the block: absent is fine, present with another type refuses the block.
// The last min(size, cells) values are used, for the highest grid indices.
bool ReadArray(XMLDocument& document, std::string_view name, XMLType type, std::size_t cells, TerrainBlockArray& out)
{
    // Reset first, so an absent array ends with null bytes, which is what Present() tests.
    out = TerrainBlockArray{};
    const XMLValue* value = FindChild(document, name);
    if (!value)
    {
        return true;
    }
    const XMLElementBytes* elements = value->Elements();
    if (!value->isVector || value->type != type || !elements)
    {
        return Refuse(L"Terrain data invalid: array # is not of its type", name);
    }
    const std::size_t size = XMLVectorElementSize(type);
    // The division drops a trailing partial element.
    const std::size_t total = elements->size() / size;
    // With 16 cells, 10 values give count 10 and firstIndex 6, so cells 0 to 5 get nothing. With
    // 20 values the first 4 are skipped and firstIndex is 0.
    out.count = std::min(total, cells);
    out.firstIndex = cells - out.count;
    // An empty array is present too; it fills nothing.
    static const std::uint8_t kNoBytes = 0;
    // A count of 0 still needs a non-null pointer, or Present() would report the array as absent.
    out.bytes = out.count ? elements->data() + (total - out.count) * size : &kNoBytes;
    return true;
}

// The same rules TerrainImpl::Initialize applies, checked before anything is reset; the cell size
// must also truncate to the path-finding mesh's integer size.
bool CheckSizes(const TerrainBlock& block)
{
    // Widened before the multiplication, so two large 32-bit values cannot overflow ahead of the
    // limit check. 33 points per tile side and 4 tiles give 32 x 4 = 128 cells.
    const std::int64_t cellsPerSide = (static_cast<std::int64_t>(block.cellsPerTileSide) - 1) * block.numTiles;
    if (block.numTiles < 1 || block.cellsPerTileSide < 2 || cellsPerSide > TerrainImpl::kMaxCellsPerSide)
    {
        LogDebugFormat(LOGSOURCE(), L"Terrain data invalid: # tiles of # grid points per side make no terrain",
                       block.numTiles, block.cellsPerTileSide);
        return false;
    }
    const float size = static_cast<float>(cellsPerSide) * block.cellSize;
    // The comparisons are negated so that NaN, which fails each of them, is refused as well. The
    // upper bound is the largest float below 2^31, so an accepted size fits a signed 32-bit
    // integer once truncated.
    if (!(block.cellSize > 0.0f) || !(block.cellSize < 2147483520.0f) || !std::isfinite(size))
    {
        LogDebugFormat(LOGSOURCE(), L"Terrain data invalid: cell size # makes no terrain", block.cellSize);
        return false;
    }
    return true;
}

// A missing table is accepted. A present one needs its count, and the count is checked before the
// names are allocated, so a damaged number cannot demand a huge vector.
bool ReadSurfaceTable(XMLDocument& document, TerrainBlock& block)
{
    block.hasSurfaceTable = HasElement(document, "idxsurfacetable");
    if (!block.hasSurfaceTable)
    {
        return true;
    }
    document.Enter("idxsurfacetable", true);
    std::uint32_t count = 0;
    bool ok = ReadRequired<XMLType::UInt>(document, "numsurfacelabels", count);
    if (ok && count > TerrainBlock::kMaxSurfaceLabels)
    {
        LogDebugFormat(LOGSOURCE(), L"Terrain data invalid: # ground surface labels", count);
        ok = false;
    }
    if (ok)
    {
        block.surfaceNames.assign(count, std::wstring());
        for (std::uint32_t i = 0; i < count; ++i)
        {
            document.GetWString(SurfaceLabelName(i), block.surfaceNames[i], true);
        }
    }
    // Reached on failure too, so the caller gets back the element it was at.
    document.Leave();
    return ok;
}

bool ReadGround(XMLDocument& document, TerrainBlock& block)
{
    document.Enter("ground", true);
    std::int32_t numCells = 0;
    // The order matters: CheckSizes needs the three values read before it, and the first failure
    // stops the chain.
    bool ok = ReadRequired<XMLType::Long>(document, "numtiles", block.numTiles) &&
              ReadRequired<XMLType::Long>(document, "numcellspertileside", block.cellsPerTileSide) &&
              ReadRequired<XMLType::Float>(document, "cellsize", block.cellSize) && CheckSizes(block) &&
              ReadRequired<XMLType::Long>(document, "numcells", numCells);
    if (ok)
    {
        // Each tile adds one point fewer than it has per side, and one more closes the grid: 33
        // points and 4 tiles give 32 x 4 + 1 = 129, so numcells must be 16641.
        block.gridPoints = (block.cellsPerTileSide - 1) * block.numTiles + 1;
        if (numCells != block.gridPoints * block.gridPoints)
        {
            LogDebugFormat(LOGSOURCE(), L"Terrain data invalid: numcells # for # grid points per side", numCells,
                           block.gridPoints);
            ok = false;
        }
    }
    // After a failure numCells may be anything, even negative, so it is not converted.
    const std::size_t cells = ok ? static_cast<std::size_t>(numCells) : 0;
    ok = ok && ReadArray(document, "gh", XMLType::Float, cells, block.heights) &&
         ReadArray(document, "st", XMLType::Long, cells, block.surfaces) &&
         ReadArray(document, "sw", XMLType::Float, cells, block.snow) &&
         ReadArray(document, "ir", XMLType::Float, cells, block.irrigation) &&
         ReadArray(document, "sflgs", XMLType::ULong, cells, block.flags) &&
         ReadArray(document, "dec", XMLType::Float, cells, block.decay);
    if (ok)
    {
        // A missing limit is logged by the reader and leaves the terrain's own.
        block.hasMinHeight = document.GetFloat("minterrainheight", block.minHeight);
        block.hasMaxHeight = document.GetFloat("maxterrainheight", block.maxHeight);
    }
    document.Leave();
    return ok;
}

// Never refuses the block: without a date the defaults stay, and a month or day out of range is
// clamped and logged.
void ReadDate(XMLDocument& document, TerrainBlock& block)
{
    std::uint32_t packed = 0;
    const XMLValue* value = FindChild(document, "date");
    // Written unsigned 32-bit; the other unsigned 32-bit form is read as well.
    block.hasDate =
        value && value->type == XMLType::UInt ? document.GetUInt("date", packed) : document.GetULong("date", packed);
    if (!block.hasDate)
    {
        return;
    }
    // The year is in the upper 16 bits, then a byte each for month and day: 131845 is 2 x 65536 +
    // 3 x 256 + 5, so year 2, month 3, day 5. The year needs no clamp, since 16 bits cannot leave
    // 0..65535.
    const std::int32_t year = static_cast<std::int32_t>(packed >> 16);
    const std::int32_t month = static_cast<std::int32_t>((packed >> 8) & 0xff);
    const std::int32_t day = static_cast<std::int32_t>(packed & 0xff);
    block.year = year;
    block.month = std::clamp(month, 1, 12);
    block.day = std::clamp(day, 1, 30);
    if (block.month != month || block.day != day)
    {
        LogDebugFormat(LOGSOURCE(), L"Terrain data invalid: start date #-#-# taken as #-#-#", year, month, day,
                       block.year, block.month, block.day);
    }
}
} // namespace

std::string SurfaceLabelName(std::uint32_t index)
{
    char name[24];
    std::snprintf(name, sizeof(name), "surface%02u", index);
    return name;
}

// The reverse of the unpacking in ReadDate. Holding month and day to a byte keeps them from
// spilling into the field above; the narrower limits of 12 and 30 are applied only on reading.
std::uint32_t PackStartDate(std::int32_t year, std::int32_t month, std::int32_t day)
{
    const auto y = static_cast<std::uint32_t>(std::clamp(year, 0, 0xffff));
    const auto m = static_cast<std::uint32_t>(std::clamp(month, 0, 0xff));
    const auto d = static_cast<std::uint32_t>(std::clamp(day, 0, 0xff));
    return ((y << 8) + m) << 8 | d;
}

bool ReadTerrainBlock(XMLDocument& document, std::int32_t currentGridPoints, TerrainBlock& block)
{
    block = TerrainBlock{};
    if (document.Get<XMLType::Int64>("aicount", block.aiCount))
    {
        // Out of range is corrected, not refused: -5 becomes 0.
        const std::int64_t clamped = std::clamp<std::int64_t>(block.aiCount, 0, TerrainBlock::kMaxAICount);
        if (clamped != block.aiCount)
        {
            LogDebugFormat(LOGSOURCE(), L"Terrain data invalid: aicount # taken as #", block.aiCount, clamped);
            block.aiCount = clamped;
        }
    }
    else
    {
        block.aiCount = 0;
    }
    if (!ReadSurfaceTable(document, block))
    {
        return false;
    }
    block.hasGround = HasElement(document, "ground");
    // Set before the ground is read, which replaces it. A negative size becomes 0, so the
    // conversion to an unsigned count below cannot wrap.
    block.gridPoints = std::max(currentGridPoints, 0);
    if (block.hasGround && !ReadGround(document, block))
    {
        return false;
    }
    const std::size_t cells = static_cast<std::size_t>(block.gridPoints) * static_cast<std::size_t>(block.gridPoints);

    block.hasTerrain = HasElement(document, "terrain");
    if (block.hasTerrain)
    {
        document.Enter("terrain", true);
        // Absent reads as 0; the load keeps the counter above the ids in use anyway.
        if (!document.GetULong("maxid", block.maxId))
        {
            block.maxId = 0;
        }
        document.Leave();
    }

    block.hasCollision = HasElement(document, "collisionsystem");
    if (block.hasCollision)
    {
        document.Enter("collisionsystem", true);
        // The result is kept so that Leave runs before a refusal returns.
        const bool ok = ReadArray(document, "la", XMLType::Bool, cells, block.lawn);
        document.Leave();
        if (!ok)
        {
            return false;
        }
    }
    ReadDate(document, block);
    return true;
}
