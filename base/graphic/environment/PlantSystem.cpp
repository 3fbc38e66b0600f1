#include "base/graphic/environment/PlantSystem.h"

#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"

PlantSystem* PLANTSYSTEM()
{
    return AccessSingleton<PlantSystem>();
}

PlantSystem::~PlantSystem()
{
    ReleaseSingleton(this);
}

bool PlantSystem::Initialize()
{
    if (m_Initialised)
    {
        return false;
    }
    m_Initialised = true;
    return true;
}

void PlantSystem::ReleaseRenderer()
{
    m_RendererCells = 0;
    m_PendingCells.clear();
    m_LastUpdateKind = -1;
    m_Initialised = false;
}

void PlantSystem::ResetRenderer()
{
    const std::size_t points =
        SingletonExists<TerrainImpl>() ? static_cast<std::size_t>(TERRAIN()->GetNumGridPoints()) : 0;
    m_RendererCells = points * points;
    m_PendingCells.clear();
    m_LastUpdateKind = -1;
}

void PlantSystem::UpdateRendererCells(std::int32_t kind, const std::set<std::int32_t>& cells)
{
    if (!HasRenderer())
    {
        return;
    }
    for (std::int32_t cell : cells)
    {
        if (cell >= 0 && static_cast<std::size_t>(cell) < m_RendererCells)
        {
            m_PendingCells.insert(cell);
        }
    }
    m_LastUpdateKind = kind;
}
