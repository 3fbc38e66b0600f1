// A Direct3D 9 device of the layer over SDL's offscreen driver, for the layer benchmarks: the
// given back-buffer size in X8R8G8B8 with a D24S8 depth buffer, presented at once.
#pragma once

#include "platform/d3d9/D3D9.h"

namespace bench
{
// False where no device can be made (no GL here): the benchmark skips. On success `d3d` and
// `device` hold one reference each for the caller.
bool CreateOffscreenDevice(UINT width, UINT height, IDirect3D9*& d3d, IDirect3DDevice9*& device);
} // namespace bench
