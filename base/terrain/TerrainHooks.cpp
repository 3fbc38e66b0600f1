#include "base/terrain/TerrainHooks.h"

void InvalidateGroundSurfaces(const std::set<std::int32_t>& points)
{
    if (auto hook = TerrainHooks::Get().invalidateSurfaces)
    {
        hook(points);
    }
}

void InvalidateGroundHeights(const std::set<std::int32_t>& points)
{
    if (auto hook = TerrainHooks::Get().invalidateHeights)
    {
        hook(points);
    }
}

void InvalidateGroundOverlay(const std::set<std::int32_t>& points)
{
    if (auto hook = TerrainHooks::Get().invalidateOverlay)
    {
        hook(points);
    }
}

void InvalidateGroundExterior(const std::set<std::int32_t>& points)
{
    if (auto hook = TerrainHooks::Get().invalidateExterior)
    {
        hook(points);
    }
}

bool IsGroundCellDiagonalTurned(std::int32_t index)
{
    auto hook = TerrainHooks::Get().isCellDiagonalTurned;
    return hook && hook(index);
}

std::uint32_t GroundSurfaceCount()
{
    auto hook = TerrainHooks::Get().groundSurfaceCount;
    return hook ? hook() : 0;
}

std::uint32_t GroundSurfaceIndex(const std::wstring& name)
{
    auto hook = TerrainHooks::Get().groundSurfaceIndex;
    return hook ? hook(name) : 0;
}

GroundSurfaceRoles GetGroundSurfaceRoles()
{
    auto hook = TerrainHooks::Get().groundSurfaceRoles;
    return hook ? hook() : GroundSurfaceRoles{};
}
