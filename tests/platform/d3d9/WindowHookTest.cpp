// The window layer hands its own SDL window to the device through the d3d9 hooks.
#include "DeviceFixture.h"

#include <SDL2/SDL.h>

namespace d3d9test
{
namespace
{
// Resolve is installed as a plain function pointer and so can't carry state of its own. This
// global holds the window it answers with and has to be set before the device is created.
SDL_Window* g_window = nullptr;
// The value is compared in Resolve and passed to the device calls, but this test never
// dereferences it.
HWND const kMainWindow = reinterpret_cast<HWND>(0x1234);

SDL_Window* Resolve(HWND window)
{
    return window == kMainWindow ? g_window : nullptr;
}

TEST(WindowHook, DeviceDrawsIntoTheResolvedWindow)
{
    // The last argument 0 keeps a video driver that the environment has already chosen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* reason = "";
    if (!d3d9::CanCreateDevice(&reason))
    {
        GTEST_SKIP() << "no OpenGL 3.3 core context in this environment: " << reason;
    }
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    g_window = SDL_CreateWindow("main", 0, 0, 48, 32, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(g_window, nullptr);
    d3d9::D3D9Hooks hooks;
    hooks.resolveWindow = &Resolve;
    d3d9::D3D9Hooks::Install(hooks);
    IDirect3D9* d3d = CreateDirect3D();
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.Windowed = TRUE;
    params.hDeviceWindow = kMainWindow;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, kMainWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
              D3D_OK);
    // A windowed device without a size takes the window's.
    EXPECT_EQ(params.BackBufferWidth, 48u);
    EXPECT_EQ(params.BackBufferHeight, 32u);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    device->Release();
    d3d->Release();
    // The device and the interface go first, then the hooks, then the window. If the window went
    // earlier, Resolve could still hand out a destroyed SDL_Window.
    d3d9::D3D9Hooks::Reset();
    SDL_DestroyWindow(g_window);
    g_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
} // namespace
} // namespace d3d9test
