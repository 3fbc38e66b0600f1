#include "base/terrain/TerrainHooks.h"

namespace
{
TerrainHooks& InstalledTerrainHooks()
{
    static TerrainHooks hooks;
    return hooks;
}
} // namespace

void InstallTerrainHooks(const TerrainHooks& hooks)
{
    InstalledTerrainHooks() = hooks;
}

const TerrainHooks& GetTerrainHooks()
{
    return InstalledTerrainHooks();
}

void InvalidateGroundSurfaces(const std::set<std::int32_t>& points)
{
    if (auto hook = GetTerrainHooks().invalidateSurfaces)
    {
        hook(points);
    }
}

void InvalidateGroundHeights(const std::set<std::int32_t>& points)
{
    if (auto hook = GetTerrainHooks().invalidateHeights)
    {
        hook(points);
    }
}

void InvalidateGroundOverlay(const std::set<std::int32_t>& points)
{
    if (auto hook = GetTerrainHooks().invalidateOverlay)
    {
        hook(points);
    }
}

void InvalidateGroundExterior(const std::set<std::int32_t>& points)
{
    if (auto hook = GetTerrainHooks().invalidateExterior)
    {
        hook(points);
    }
}

bool IsGroundCellDiagonalTurned(std::int32_t index)
{
    auto hook = GetTerrainHooks().isCellDiagonalTurned;
    return hook && hook(index);
}

std::uint32_t GroundSurfaceCount()
{
    auto hook = GetTerrainHooks().groundSurfaceCount;
    return hook ? hook() : 0;
}

std::uint32_t GroundSurfaceIndex(const std::wstring& name)
{
    auto hook = GetTerrainHooks().groundSurfaceIndex;
    return hook ? hook(name) : 0;
}

GroundSurfaceRoles GetGroundSurfaceRoles()
{
    auto hook = GetTerrainHooks().groundSurfaceRoles;
    return hook ? hook() : GroundSurfaceRoles{};
}
