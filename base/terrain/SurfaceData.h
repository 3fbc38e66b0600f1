#pragma once
// The record of one terrain grid point, describing the cell whose lower corner it is: the
// painted and the shown ground surface (indices into the ground surface table), snow, overlay
// and wear values and the cell's flags. A new record is the one an invalid access hands out.
#include <cstdint>

struct SurfaceData
{
    // flags
    static constexpr std::uint32_t free = 0x01;     // no ground lock holds the cell
    static constexpr std::uint32_t touched = 0x02;  // changed by the running terraform stroke
    static constexpr std::uint32_t wetShown = 0x04; // a wet variant of the surface is shown
    static constexpr std::uint32_t border = 0x08;   // on the outermost ring of the grid
    static constexpr std::uint32_t exterior = 0x10; // outside the playable area

    std::int32_t baseSurface = 3;    // the surface painted on the cell
    std::int32_t currentSurface = 3; // the surface shown: the painted one or rock while steep
    float snow = 0.0f;               // 0..1
    float highlight = 0.0f;          // 0 or 1, a debug display of the terraform system
    float overlay = 0.0f;            // 0..1, brightness overlay (exterior cells 1)
    std::uint32_t flags = free;
    float irrigation = 0.0f; // 0..1
    float decay = 0.0f;      // 0..1
};
