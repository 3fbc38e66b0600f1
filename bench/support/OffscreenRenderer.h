#pragma once
// The engine's Direct3D renderer at 1024 x 768 on the offscreen video driver, for the benchmarks
// that draw: the engine libraries started once per process, the D3D9 module registered.
#include "engine/renderer/NiDX9Renderer.h"

namespace bench
{
// Null with the reason when no device can be made here or the renderer does not start.
NiDX9RendererPtr CreateOffscreenRenderer(const char*& reason);
} // namespace bench
