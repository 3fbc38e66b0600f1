// Making and loading textures for the helpers of TextureFunctions.h.
#include "base/guidx/TextureFunctions.h"
#include "base/utils/LogFormat.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/textures/NiDX9Direct3DTexture.h"
#include "platform/d3dx9/D3DX9Tex.h"
#include "platform/win32/PathResolver.h"

#include <fstream>
#include <iterator>
#include <vector>

// The answer holds only for the moment of the call, as the device can be lost later, so the
// helpers ask again for each operation instead of keeping the pointer.
NiDX9Renderer* UsableDX9Renderer()
{
    auto* renderer = NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent());
    if (!renderer || !renderer->GetD3DDevice() || renderer->IsDeviceLost())
    {
        return nullptr;
    }
    return renderer;
}

namespace
{
// The operation is only the name put in front of the logged message, so that the line tells which
// helper was refused.
IDirect3DDevice9* UsableDevice(const wchar_t* operation)
{
    NiDX9Renderer* renderer = UsableDX9Renderer();
    if (!renderer)
    {
        LogConsoleFormat(LOGSOURCE(), L"#: no Direct3D renderer that can draw now", operation);
        return nullptr;
    }
    return renderer->GetD3DDevice();
}

// Takes over the texture's reference; released when the renderer cannot wrap it.
NiDX9Direct3DTexture* Wrap(IDirect3DBaseTexture9* texture)
{
    NiDX9Renderer* renderer = UsableDX9Renderer();
    if (!texture)
    {
        return nullptr;
    }
    // Having no usable renderer and a failed wrap end the same way: the texture is released below
    // and the result is null. Callers can thus pass a fresh texture straight in and have nothing
    // to clean up.
    NiDX9Direct3DTexture* wrapped = renderer ? renderer->WrapDirect3DTexture(texture) : nullptr;
    if (!wrapped)
    {
        texture->Release();
    }
    return wrapped;
}
} // namespace

IDirect3DTexture9* CreateTextureFromFile(const std::wstring& path)
{
    IDirect3DDevice9* device = UsableDevice(L"CreateTextureFromFile");
    return device ? CreateTextureFromFile(device, path) : nullptr;
}

// Uses the device as given and does not ask UsableDX9Renderer, which would refuse it while the
// renderer reports the device lost.
IDirect3DTexture9* CreateTextureFromFile(IDirect3DDevice9* device, const std::wstring& path)
{
    if (!device)
    {
        return nullptr;
    }
    std::ifstream in(win32::ResolvePath(path), std::ios::binary);
    std::vector<std::uint8_t> bytes;
    if (in)
    {
        // The stream buffer iterators take the bytes raw, without the whitespace skipping of
        // formatted input, which would damage image data.
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // One test covers a file that cannot be opened and one that is empty.
    if (bytes.empty())
    {
        LogConsoleFormat(LOGSOURCE(), L"CreateTextureFromFile: cannot read \"#\"", path);
        return nullptr;
    }
    IDirect3DTexture9* texture = nullptr;
    // The image is decoded from memory and stored as DXT3 whatever its format on disk. Textures of
    // the managed pool survive a device reset, so they need not be loaded again after one.
    const HRESULT result = D3DXCreateTextureFromFileInMemoryEx(
        device, bytes.data(), static_cast<UINT>(bytes.size()), D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT,
        0, D3DFMT_DXT3, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture);
    if (FAILED(result) || !texture)
    {
        LogConsoleFormat(LOGSOURCE(), L"CreateTextureFromFile: \"#\" is not an image that can be loaded", path);
        return nullptr;
    }
    return texture;
}

NiDX9Direct3DTexture* LoadTextureFromFile(const std::wstring& path)
{
    return Wrap(CreateTextureFromFile(path));
}

IDirect3DTexture9* CreateTexture(std::uint32_t width, std::uint32_t height, bool mipmapped, bool compressed)
{
    // A single side of 1 is allowed: 1 x 64 passes, while 1 x 1 and 0 x 64 are refused.
    if ((width <= 1 && height <= 1) || width == 0 || height == 0)
    {
        LogConsoleFormat(LOGSOURCE(), L"CreateTexture: no texture of # x #", width, height);
        return nullptr;
    }
    IDirect3DDevice9* device = UsableDevice(L"CreateTexture");
    IDirect3DTexture9* texture = nullptr;
    // A level count of 0 asks for the whole mip chain. The device is tested first, so creation is
    // not tried without one.
    if (!device || FAILED(D3DXCreateTexture(device, width, height, mipmapped ? 0 : 1, 0,
                                            compressed ? D3DFMT_DXT3 : D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture)))
    {
        return nullptr;
    }
    return texture;
}

IDirect3DTexture9* CreateTexture(std::uint32_t width, std::uint32_t height, D3DFORMAT format, DWORD usage, D3DPOOL pool)
{
    // Only a size of 0 is refused here, so a 1 x 1 texture can be made through this overload but
    // not through the one above.
    if (width == 0 || height == 0)
    {
        LogConsoleFormat(LOGSOURCE(), L"CreateTexture: no texture of # x #", width, height);
        return nullptr;
    }
    IDirect3DDevice9* device = UsableDevice(L"CreateTexture");
    IDirect3DTexture9* texture = nullptr;
    if (!device || FAILED(D3DXCreateTexture(device, width, height, 1, usage, format, pool, &texture)))
    {
        return nullptr;
    }
    return texture;
}

NiDX9Direct3DTexture* CreateEngineTexture(std::uint32_t width, std::uint32_t height)
{
    return Wrap(CreateTexture(width, height, false, false));
}

IDirect3DTexture9* CopyToNewTexture(bool compressed, IDirect3DTexture9* source, bool mipmapped, D3DCOLOR colourKey)
{
    D3DSURFACE_DESC desc{};
    // The null test has to come first, as the size query goes through the pointer.
    if (!source || FAILED(source->GetLevelDesc(0, &desc)))
    {
        LogConsoleFormat(LOGSOURCE(), L"CopyToNewTexture: the source has no level 0");
        return nullptr;
    }
    // The size rule of CreateTexture applies here too, so a 1 x 1 source gets no copy.
    IDirect3DTexture9* copy = CreateTexture(desc.Width, desc.Height, mipmapped, compressed);
    if (!copy)
    {
        return nullptr;
    }
    IDirect3DSurface9* from = nullptr;
    IDirect3DSurface9* to = nullptr;
    source->GetSurfaceLevel(0, &from);
    copy->GetSurfaceLevel(0, &to);
    // A missing surface is turned into an error code, so that it passes through the same releases
    // and failure branch as a failed copy.
    HRESULT result =
        (from && to) ? D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr, D3DX_DEFAULT, colourKey)
                     : D3DERR_INVALIDCALL;
    if (from)
    {
        from->Release();
    }
    if (to)
    {
        to->Release();
    }
    // Lower levels would otherwise show whatever the new texture held.
    if (SUCCEEDED(result) && copy->GetLevelCount() > 1)
    {
        result = D3DXFilterTexture(copy, nullptr, 0, D3DX_DEFAULT);
    }
    // Catches a failed copy as well as failed filtering; the half-made texture is released, so the
    // caller gets a complete copy or null.
    if (FAILED(result))
    {
        LogConsoleFormat(LOGSOURCE(), L"CopyToNewTexture: the copy failed");
        copy->Release();
        return nullptr;
    }
    return copy;
}

NiDX9Direct3DTexture* CopyToEngineTexture(bool compressed, IDirect3DTexture9* source, bool mipmapped,
                                          D3DCOLOR colourKey)
{
    // Wrap takes over only the new copy; the source's reference stays with the caller.
    return Wrap(CopyToNewTexture(compressed, source, mipmapped, colourKey));
}
