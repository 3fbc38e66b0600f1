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
    if (m_initialised)
    {
        return false;
    }
    m_initialised = true;
    return true;
}

void PlantSystem::ReleaseRenderer()
{
    m_rendererCells = 0;
    m_pendingCells.clear();
    m_lastUpdateKind = -1;
    m_initialised = false;
}

void PlantSystem::ResetRenderer()
{
    const std::size_t points =
        SingletonExists<TerrainImpl>() ? static_cast<std::size_t>(TERRAIN()->GetNumGridPoints()) : 0;
    m_rendererCells = points * points;
    m_pendingCells.clear();
    m_lastUpdateKind = -1;
}

void PlantSystem::UpdateRendererCells(std::int32_t kind, const std::set<std::int32_t>& cells)
{
    if (!HasRenderer())
    {
        return;
    }
    for (std::int32_t cell : cells)
    {
        if (cell >= 0 && static_cast<std::size_t>(cell) < m_rendererCells)
        {
            m_pendingCells.insert(cell);
        }
    }
    m_lastUpdateKind = kind;
}
