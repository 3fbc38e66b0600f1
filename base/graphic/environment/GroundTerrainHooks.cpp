/*
 * Connects the terrain to the graphics through plain function pointers, so the terrain can call
 * these functions without including the viewer's headers. Four of the functions pass changed grid
 * points to the ground viewer, which only queues the tiles under them; the redraw follows in its
 * Update. The others answer questions: whether a cell's diagonal is turned, and what the ground
 * surface table holds.
 */
#include "base/graphic/objects/GraphicHooks.h"

#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/terrain/TerrainHooks.h"
#include "base/utils/Singleton.h"

namespace
{
void ViewerInvalidateSurfaces(const std::set<std::int32_t>& points)
{
    GROUNDVIEWER()->InvalidateSurfaces(points);
}

void ViewerInvalidateHeights(const std::set<std::int32_t>& points)
{
    GROUNDVIEWER()->InvalidateHeights(points);
}

void ViewerInvalidateOverlay(const std::set<std::int32_t>& points)
{
    GROUNDVIEWER()->InvalidateOverlay(points);
}

void ViewerInvalidateExterior(const std::set<std::int32_t>& points)
{
    GROUNDVIEWER()->InvalidateExterior(points);
}

// Asked on every height query: a viewer that does not exist turns no cell (and is not made).
bool ViewerCellDiagonalTurned(std::int32_t index)
{
    return SingletonExists<GroundViewer>() && GROUNDVIEWER()->IsCellDiagonalTurned(index);
}

std::uint32_t TableSurfaceCount()
{
    return GROUNDSURFACEMANAGER()->GetSurfaceCount();
}

std::uint32_t TableSurfaceIndex(const std::wstring& name)
{
    return GROUNDSURFACEMANAGER()->GetSurfaceIndex(name);
}

// The roles are copied field by field into a value, so a later change in the table shows only
// after asking again.
GroundSurfaceRoles TableSurfaceRoles()
{
    const GroundSurfaceManager* table = GROUNDSURFACEMANAGER();
    GroundSurfaceRoles roles;
    roles.defaultSurface = table->defaultSurface;
    roles.rockSouthEast = table->rockSouthEast;
    roles.rockEast = table->rockEast;
    roles.rockNorthEast = table->rockNorthEast;
    roles.rockNorth = table->rockNorth;
    roles.singleRock = table->singleRockSurface;
    roles.useSingleRock = table->useSingleRockSurface;
    return roles;
}
} // namespace

// Sets just these eight members and leaves the rest of the hooks as the caller filled them.
void AddGroundTerrainHooks(TerrainHooks& hooks)
{
    hooks.invalidateSurfaces = &ViewerInvalidateSurfaces;
    hooks.invalidateHeights = &ViewerInvalidateHeights;
    hooks.invalidateOverlay = &ViewerInvalidateOverlay;
    hooks.invalidateExterior = &ViewerInvalidateExterior;
    hooks.isCellDiagonalTurned = &ViewerCellDiagonalTurned;
    hooks.groundSurfaceCount = &TableSurfaceCount;
    hooks.groundSurfaceIndex = &TableSurfaceIndex;
    hooks.groundSurfaceRoles = &TableSurfaceRoles;
}
