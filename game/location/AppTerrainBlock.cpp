// The terrain block of level files: AppTerrain::Save and AppTerrain::Load.
#include "base/Application/Options.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/ai/AITime.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/ai/CDateImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/LoadPathEngine.h"
#include "base/graphic/GroundSurfaceManager.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "game/location/AppTerrain.h"
#include "game/location/CUndoSystemImpl.h"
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
    if (!document.OpenVector<T>(name))
    {
        return false;
    }
    if (document.GetMode() == XMLDocument::kStream)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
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
    return document.FoundVectorSize() == count;
}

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
    if (static_cast<std::size_t>(grid.Heights().Count()) != cells ||
        static_cast<std::size_t>(grid.Surfaces().Count()) != cells)
    {
        document.Leave();
        return false;
    }
    const float* heights = cells ? &grid.Heights()[0] : nullptr;
    const SurfaceData* data = cells ? &grid.Surfaces()[0] : nullptr;
    const auto surface = [data](std::size_t i) -> const SurfaceData& { return data[i]; };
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
} // namespace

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
    const bool idSaved = document.SetULong("maxid", GameObjectManager::GetIdCounter());
    document.Leave();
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
    return lawnSaved &&
           document.SetULong("date", PackStartDate(date->m_StartYear, date->m_StartMonth, date->m_StartDay));
}
