#pragma once
// What the drawing code needs from any texture bound to a stage: 2D, cube or volume.
#include "platform/d3d9/D3D9Types.h"

#include <cstdint>

namespace d3d9
{
class SampledTexture
{
public:
    enum Kind : std::uint8_t
    {
        kPlanar = 1,
        kCube = 2,
        kVolume = 3,
    };

    virtual ~SampledTexture() = default;
    // GL thread: brings the GL texture up to date and answers its name.
    virtual unsigned PrepareForDraw() = 0;
    virtual unsigned GlTarget() const = 0;
    virtual bool Mipmapped() const = 0;
    virtual Kind SampleKind() const = 0;
    // Only default- and managed-pool textures can be bound.
    virtual bool Bindable() const = 0;
};
} // namespace d3d9
