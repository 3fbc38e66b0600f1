/*
 * Makes a real Direct3D 9 device for tests by the route a program would take: the module is
 * registered, loaded by name and asked for Direct3DCreate9. Failure at any step gives null and a
 * reason. The other two helpers report the layer's caps and copy bytes out of a vertex buffer.
 */
#include "LayerDevice.h"

#include "platform/d3d9/D3D9Hooks.h"
#include "platform/d3d9/Direct3D9.h"
#include "platform/win32/ModuleTable.h"

#include <cstdlib>

IDirect3DDevice9* CreateLayerDevice(std::string& reason, DWORD behavior)
{
    // The final zero keeps a driver already chosen in the environment. This has to come before the
    // first attempt to make a context.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* why = "";
    if (!d3d9::CanCreateDevice(&why))
    {
        reason = why;
        return nullptr;
    }
    RegisterD3D9Module();
    HMODULE module = LoadLibraryW(L"D3D9.DLL");
    using CreateFunction = IDirect3D9* (*)(UINT);
    auto create = module ? reinterpret_cast<CreateFunction>(GetProcAddress(module, "Direct3DCreate9")) : nullptr;
    IDirect3D9* direct3D = create ? create(D3D_SDK_VERSION) : nullptr;
    if (!direct3D)
    {
        reason = "no Direct3D object";
        return nullptr;
    }
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = 16;
    parameters.BackBufferHeight = 16;
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = nullptr;
    if (FAILED(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, behavior, &parameters, &device)))
    {
        reason = "the layer refused the device";
        device = nullptr;
    }
    // Dropped whether or not the device was made. The caller owns the returned device and releases
    // it.
    direct3D->Release();
    return device;
}

D3DCAPS9 LayerDeviceCaps()
{
    D3DCAPS9 caps;
    d3d9::FillCaps(caps);
    return caps;
}

std::string ReadVertexBytes(IDirect3DVertexBuffer9* buffer, UINT offset, UINT size)
{
    void* data = nullptr;
    if (!buffer || FAILED(buffer->Lock(offset, size, &data, D3DLOCK_READONLY)) || !data)
    {
        return {};
    }
    // Copied before Unlock, because the pointer is valid only while the lock is held.
    std::string bytes(static_cast<const char*>(data), size);
    buffer->Unlock();
    return bytes;
}
