/*
 * Passes the terrain's calls on to the functions installed in the TerrainHooks table. The
 * Invalidate functions go through Tell, which hands over the changed grid points and expects no
 * answer. The queries go through Ask, whose second argument is the answer for an empty entry.
 */
#include "base/terrain/TerrainHooks.h"

void InvalidateGroundSurfaces(const std::set<std::int32_t>& points)
{
    TerrainHooks::Tell(&TerrainHooks::invalidateSurfaces, points);
}

void InvalidateGroundHeights(const std::set<std::int32_t>& points)
{
    TerrainHooks::Tell(&TerrainHooks::invalidateHeights, points);
}

void InvalidateGroundOverlay(const std::set<std::int32_t>& points)
{
    TerrainHooks::Tell(&TerrainHooks::invalidateOverlay, points);
}

void InvalidateGroundExterior(const std::set<std::int32_t>& points)
{
    TerrainHooks::Tell(&TerrainHooks::invalidateExterior, points);
}

bool IsGroundCellDiagonalTurned(std::int32_t index)
{
    return TerrainHooks::Ask(&TerrainHooks::isCellDiagonalTurned, false, index);
}

std::uint32_t GroundSurfaceCount()
{
    return TerrainHooks::Ask(&TerrainHooks::groundSurfaceCount, 0);
}

std::uint32_t GroundSurfaceIndex(const std::wstring& name)
{
    return TerrainHooks::Ask(&TerrainHooks::groundSurfaceIndex, 0, name);
}

GroundSurfaceRoles GetGroundSurfaceRoles()
{
    // The fallback is built from the member defaults in GroundSurfaceRoles, so changing those
    // changes this answer.
    return TerrainHooks::Ask(&TerrainHooks::groundSurfaceRoles, GroundSurfaceRoles{});
}
