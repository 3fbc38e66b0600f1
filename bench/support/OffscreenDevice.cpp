/*
 * Brings up a windowed-mode Direct3D 9 device on a video driver that needs no display, choosing
 * the driver before anything asks whether a device can be made.
 */
#include "bench/support/OffscreenDevice.h"

#include "platform/d3d9/D3D9Hooks.h"

#include <cstdlib>

namespace bench
{
bool CreateOffscreenDevice(UINT width, UINT height, IDirect3D9*& d3d, IDirect3DDevice9*& device)
{
    // The final 0 leaves a driver already set in the environment as it is.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!d3d9::CanCreateDevice())
    {
        return false;
    }
    RegisterD3D9Module();
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    // Testing `d3d` first turns a failed Direct3DCreate9 into false.
    return d3d && d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                                    &device) == D3D_OK;
}
} // namespace bench
