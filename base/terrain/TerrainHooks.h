#pragma once
// What the terrain needs of the graphics above it: the ground viewer, told which grid points
// to redraw and asked which cells have their diagonal turned, and the ground surface table,
// asked for surface indices. The program installs all of it in one call before its entry
// (game/main); an entry left empty does nothing, or answers as an empty table and a viewer that
// does not exist.
#include "platform/win32/HookTable.h"
#include <cstdint>
#include <set>
#include <string>

// The surfaces with a special role in the ground surface table (indices into it). The values
// here are what an empty table answers.
struct GroundSurfaceRoles
{
    std::uint32_t defaultSurface = 5;
    // The four rock sides by slope direction, then the one rock surface for every steep cell.
    std::uint32_t rockSouthEast = 0;
    std::uint32_t rockEast = 1;
    std::uint32_t rockNorthEast = 2;
    std::uint32_t rockNorth = 3;
    std::uint32_t singleRock = 0;
    bool useSingleRock = true;
};

struct TerrainHooks : HookTable<TerrainHooks>
{
    // GroundViewer::InvalidateSurfaces, InvalidateHeights, InvalidateOverlay and
    // InvalidateExterior: the ground tiles under these grid points are redrawn later.
    void (*invalidateSurfaces)(const std::set<std::int32_t>& points) = nullptr;
    void (*invalidateHeights)(const std::set<std::int32_t>& points) = nullptr;
    void (*invalidateOverlay)(const std::set<std::int32_t>& points) = nullptr;
    void (*invalidateExterior)(const std::set<std::int32_t>& points) = nullptr;
    // GroundViewer::IsCellDiagonalTurned; empty: no cell is turned.
    bool (*isCellDiagonalTurned)(std::int32_t index) = nullptr;
    // The ground surface table: its size, the index of a name (0 for a name it does not hold)
    // and the special surfaces. Empty: no surfaces, index 0, GroundSurfaceRoles{}.
    std::uint32_t (*groundSurfaceCount)() = nullptr;
    std::uint32_t (*groundSurfaceIndex)(const std::wstring& name) = nullptr;
    GroundSurfaceRoles (*groundSurfaceRoles)() = nullptr;
};

// The entries as the terrain calls them, each with its empty answer.
void InvalidateGroundSurfaces(const std::set<std::int32_t>& points);
void InvalidateGroundHeights(const std::set<std::int32_t>& points);
void InvalidateGroundOverlay(const std::set<std::int32_t>& points);
void InvalidateGroundExterior(const std::set<std::int32_t>& points);
bool IsGroundCellDiagonalTurned(std::int32_t index);
std::uint32_t GroundSurfaceCount();
std::uint32_t GroundSurfaceIndex(const std::wstring& name);
GroundSurfaceRoles GetGroundSurfaceRoles();
