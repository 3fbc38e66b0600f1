#pragma once
// The choice of a render-target texture format among candidates, as the shadow and depth maps
// make it: the first that the renderer's adapter accepts for a render-target texture beside its
// current display format.
#include "platform/d3d9/D3D9Types.h"

#include <cstdint>
#include <span>

class NiDX9Renderer;

// The index of the first accepted candidate; -1 when none is (or without Direct3D).
std::int32_t FirstRenderTargetFormat(const NiDX9Renderer& renderer, std::span<const D3DFORMAT> candidates);
