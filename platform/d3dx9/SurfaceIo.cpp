/*
 * Moves pixels between Direct3D surfaces and plain B, G, R, A levels in memory. Both directions
 * check the surface, its format and the rectangle first, then lock, convert and unlock, and they
 * report a refusal as false with an error text. Uncompressed surfaces are locked at the rectangle
 * only, while DXT surfaces are locked and converted whole, with the wanted part cropped out or
 * merged in memory. Writing a part of a DXT surface therefore goes through the reading function
 * first.
 */
#include "platform/d3dx9/SurfaceIo.h"

#include "platform/d3dx9/ImageFilter.h"
#include "platform/d3dx9/PixelFormats.h"

#include <cstdio>

namespace d3dx9
{
void LogImageError(const char* call, const std::string& what)
{
    std::fprintf(stderr, "d3dx9: %s failed: %s\n", call, what.c_str());
}

// The level is assigned only after the lock has succeeded, so a false result leaves the caller's
// level as it was; error is set only with a false result.
bool ReadSurface(IDirect3DSurface9* surface, const RECT* rect, ImageLevel& level, std::string& error)
{
    D3DSURFACE_DESC desc{};
    if (!surface || FAILED(surface->GetDesc(&desc)))
    {
        error = "no surface";
        return false;
    }
    if (!IsConvertibleFormat(desc.Format))
    {
        error = "surface format " + std::to_string(desc.Format) + " cannot be read";
        return false;
    }
    RECT whole{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    const RECT area = rect ? *rect : whole;
    // Right and bottom are exclusive: on a 64x64 surface a right of 64 passes and 65 fails. Empty
    // and reversed rectangles are refused too.
    if (area.left < 0 || area.top < 0 || area.right > whole.right || area.bottom > whole.bottom ||
        area.left >= area.right || area.top >= area.bottom)
    {
        error = "rectangle outside the surface";
        return false;
    }
    IDirect3DSurface9* readable = surface;
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData needs a system-memory surface of the same size and format, so the whole
    // target is copied even for a small rectangle.
    if (desc.Usage & D3DUSAGE_RENDERTARGET)
    {
        IDirect3DDevice9* device = nullptr;
        surface->GetDevice(&device);
        if (!device ||
            FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                       nullptr)) ||
            FAILED(device->GetRenderTargetData(surface, copy)))
        {
            if (copy)
            {
                copy->Release();
            }
            if (device)
            {
                device->Release();
            }
            error = "render target cannot be read back";
            return false;
        }
        device->Release();
        readable = copy;
    }
    D3DLOCKED_RECT locked{};
    const HRESULT hr = readable->LockRect(&locked, IsDxtFormat(desc.Format) ? nullptr : &area, D3DLOCK_READONLY);
    if (FAILED(hr))
    {
        if (copy)
        {
            copy->Release();
        }
        error = "surface cannot be locked";
        return false;
    }
    if (IsDxtFormat(desc.Format))
    {
        ImageLevel whole_level = MakeLevel(desc.Width, desc.Height);
        ConvertToBgra(desc.Format, static_cast<const std::uint8_t*>(locked.pBits), static_cast<UINT>(locked.Pitch),
                      desc.Width, desc.Height, whole_level.bgra.data());
        level = MakeLevel(area.right - area.left, area.bottom - area.top);
        for (LONG y = area.top; y < area.bottom; ++y)
        {
            // For an area with left 8 and top 4 on a 64-wide surface, the first row starts at
            // pixel 4 * 64 + 8 = 264, byte 1056.
            const std::uint8_t* src = &whole_level.bgra[(static_cast<std::size_t>(y) * desc.Width + area.left) * 4];
            std::copy(src, src + level.width * 4,
                      &level.bgra[static_cast<std::size_t>(y - area.top) * level.width * 4]);
        }
    }
    else
    {
        level = MakeLevel(area.right - area.left, area.bottom - area.top);
        // The lock was given the area, so pBits already points at its top-left pixel and the
        // conversion needs no offset; Pitch still steps by a full surface row.
        ConvertToBgra(desc.Format, static_cast<const std::uint8_t*>(locked.pBits), static_cast<UINT>(locked.Pitch),
                      level.width, level.height, level.bgra.data());
    }
    readable->UnlockRect();
    if (copy)
    {
        copy->Release();
    }
    return true;
}

bool WriteSurface(IDirect3DSurface9* surface, const RECT* rect, const ImageLevel& level, bool box, std::string& error)
{
    D3DSURFACE_DESC desc{};
    if (!surface || FAILED(surface->GetDesc(&desc)))
    {
        error = "no surface";
        return false;
    }
    if (!IsConvertibleFormat(desc.Format))
    {
        error = "surface format " + std::to_string(desc.Format) + " cannot be written";
        return false;
    }
    RECT whole{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    RECT area = rect ? *rect : whole;
    if (area.left < 0 || area.top < 0 || area.right > whole.right || area.bottom > whole.bottom ||
        area.left >= area.right || area.top >= area.bottom)
    {
        error = "rectangle outside the surface";
        return false;
    }
    const UINT width = static_cast<UINT>(area.right - area.left);
    const UINT height = static_cast<UINT>(area.bottom - area.top);
    ImageLevel sized = Resize(level, width, height, box);
    if (IsDxtFormat(desc.Format))
    {
        // Blocks are written whole: merge into the surface's current pixels when the area is partial.
        ImageLevel full = MakeLevel(desc.Width, desc.Height);
        // A rectangle that covers the whole surface overwrites all of its pixels, so nothing has
        // to be read back.
        if (rect && !(area.left == 0 && area.top == 0 && width == desc.Width && height == desc.Height))
        {
            std::string ignored;
            ReadSurface(surface, nullptr, full, ignored);
        }
        for (UINT y = 0; y < height; ++y)
        {
            // A 16x16 image placed at (8, 8) on a 64-wide surface puts its first row at pixel 8 *
            // 64 + 8 = 520, byte 2080.
            std::copy(&sized.bgra[static_cast<std::size_t>(y) * width * 4],
                      &sized.bgra[static_cast<std::size_t>(y) * width * 4] + width * 4,
                      &full.bgra[((static_cast<std::size_t>(y) + area.top) * desc.Width + area.left) * 4]);
        }
        sized = std::move(full);
        area = whole;
    }
    D3DLOCKED_RECT locked{};
    // Unlike ReadSurface this takes no detour through a copy, so a render target that cannot be
    // locked is refused here.
    if (FAILED(surface->LockRect(&locked, IsDxtFormat(desc.Format) ? nullptr : &area, 0)))
    {
        error = "surface cannot be locked for writing";
        return false;
    }
    ConvertFromBgra(desc.Format, sized.bgra.data(), sized.width, sized.height, static_cast<std::uint8_t*>(locked.pBits),
                    static_cast<UINT>(locked.Pitch));
    surface->UnlockRect();
    return true;
}
} // namespace d3dx9
