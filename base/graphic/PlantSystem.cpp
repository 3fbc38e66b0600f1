/*
 * Gives access to the single plant system and sizes its renderer by the terrain grid.
 */
#include "base/graphic/PlantSystem.h"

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

void PlantSystem::ResetRenderer()
{
    const std::size_t points =
        SingletonExists<TerrainImpl>() ? static_cast<std::size_t>(TERRAIN()->GetNumGridPoints()) : 0;
    // 129 points give 16641 cells, no terrain gives 0.
    m_RendererCells = points * points;
}
