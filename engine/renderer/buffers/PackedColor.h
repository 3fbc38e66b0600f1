#pragma once
// Colours as Direct3D packs them: A8R8G8B8, each channel times 255 rounded to nearest. A channel
// outside [0, 1] is clamped first; packed as it stands it would spill into its neighbour.
#include <cstdint>

inline std::uint32_t PackedColorChannel(float channel)
{
    const float scaled = channel * 255.0f;
    if (!(scaled > 0.0f))
    {
        return 0;
    }
    if (scaled >= 255.0f)
    {
        return 255;
    }
    return static_cast<std::uint32_t>(scaled + 0.5f);
}

inline std::uint32_t PackedColor(float r, float g, float b, float a)
{
    return (PackedColorChannel(a) << 24) | (PackedColorChannel(r) << 16) | (PackedColorChannel(g) << 8) |
           PackedColorChannel(b);
}
