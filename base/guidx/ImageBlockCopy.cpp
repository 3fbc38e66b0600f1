// Block copies between 32-bit images, for TextureFunctions.h.
#include "base/guidx/TextureFunctions.h"
#include "platform/d3dx9/D3DX9Tex.h"

#include <algorithm>
#include <cstring>

namespace
{
// Both formats lay a pixel out as blue, green, red and a fourth byte, which is alpha in one and
// unused in the other; the copy loop relies on that order.
bool IsFourBytesPerPixel(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

// Level 0 of the source as a new A8R8G8B8 system-memory texture (compressed and 16-bit images
// cannot be read four bytes at a time); null when the conversion fails.
IDirect3DTexture9* ConvertedCopy(IDirect3DTexture9* source, const D3DSURFACE_DESC& desc)
{
    IDirect3DDevice9* device = nullptr;
    if (FAILED(source->GetDevice(&device)) || !device)
    {
        return nullptr;
    }
    IDirect3DTexture9* copy = nullptr;
    const bool made = SUCCEEDED(
        device->CreateTexture(desc.Width, desc.Height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr));
    // GetDevice added a reference, which is given back as soon as the device has served, whether
    // or not the texture was made.
    device->Release();
    if (!made || !copy)
    {
        return nullptr;
    }
    IDirect3DSurface9* from = nullptr;
    IDirect3DSurface9* to = nullptr;
    source->GetSurfaceLevel(0, &from);
    copy->GetSurfaceLevel(0, &to);
    // Both surfaces have the same size, so this changes the pixel format without scaling.
    const bool converted =
        from && to && SUCCEEDED(D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr, 1, 0));
    if (from)
    {
        from->Release();
    }
    if (to)
    {
        to->Release();
    }
    if (!converted)
    {
        copy->Release();
        return nullptr;
    }
    // The caller owns this copy and has to release it.
    return copy;
}
} // namespace

// Works in up to three steps: bring the source to four bytes per pixel, clip the block, then copy
// it row by row between two locked levels. Only the source is ever converted; a target of another
// format is refused.
bool CopyImageBlock(IDirect3DTexture9* source, IDirect3DTexture9* target, std::uint32_t x, std::uint32_t y,
                    bool colourKey, std::uint8_t keyBlue, std::uint8_t keyRed, std::uint8_t fillGreen,
                    std::uint32_t maxSize)
{
    if (!source || !target)
    {
        return false;
    }
    D3DSURFACE_DESC sourceDesc{};
    D3DSURFACE_DESC targetDesc{};
    if (FAILED(source->GetLevelDesc(0, &sourceDesc)) || FAILED(target->GetLevelDesc(0, &targetDesc)) ||
        !IsFourBytesPerPixel(targetDesc.Format))
    {
        return false;
    }
    // A source without alpha is copied opaque; a converted source carries its alpha over.
    const bool opaqueSource = sourceDesc.Format == D3DFMT_X8R8G8B8;
    // Stays null unless a temporary copy is made; source is then redirected to that copy, and this
    // pointer remembers what must be released at the end.
    IDirect3DTexture9* converted = nullptr;
    if (!IsFourBytesPerPixel(sourceDesc.Format))
    {
        converted = ConvertedCopy(source, sourceDesc);
        if (!converted)
        {
            return false;
        }
        source = converted;
    }
    // The block is clipped to its cell and to both images.
    const std::uint32_t width = x >= targetDesc.Width ? 0 : std::min({sourceDesc.Width, targetDesc.Width - x, maxSize});
    // The test against the target's height comes first because the subtraction is unsigned and
    // would wrap for a y beyond the edge. For a 64-high source, a 256-high target, y = 224 and
    // maxSize 64, the result is min(64, 32, 64) = 32 rows.
    const std::uint32_t height =
        y >= targetDesc.Height ? 0 : std::min({sourceDesc.Height, targetDesc.Height - y, maxSize});
    // A block clipped to nothing counts as copied, and neither texture is locked for it.
    bool copied = width == 0 || height == 0;
    D3DLOCKED_RECT from{};
    D3DLOCKED_RECT to{};
    const RECT block{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + width),
                     static_cast<LONG>(y + height)};
    if (!copied && SUCCEEDED(source->LockRect(0, &from, nullptr, D3DLOCK_READONLY)))
    {
        // Locking just the block makes to.pBits point at texel (x, y), while the source is locked
        // whole and starts at (0, 0). Row 0, column 0 is therefore the block's corner on both
        // sides, and x and y must not be added again below.
        if (SUCCEEDED(target->LockRect(0, &to, &block, 0)))
        {
            for (std::uint32_t row = 0; row < height; ++row)
            {
                // Rows are stepped by each texture's own pitch, which can be larger than 4 *
                // width.
                const auto* in =
                    static_cast<const std::uint8_t*>(from.pBits) + static_cast<std::size_t>(row) * from.Pitch;
                auto* out = static_cast<std::uint8_t*>(to.pBits) + static_cast<std::size_t>(row) * to.Pitch;
                for (std::uint32_t column = 0; column < width; ++column)
                {
                    const std::uint8_t* pixel = in + 4 * column;
                    std::uint8_t* written = out + 4 * column;
                    written[0] = pixel[0];
                    written[1] = pixel[1];
                    written[2] = pixel[2];
                    if (colourKey)
                    {
                        // The match is exact and ignores the source's alpha: with keyBlue and
                        // keyRed both 255, bytes (255, 0, 255) get alpha 0, but (255, 1, 255) stay
                        // opaque.
                        const bool keyed = pixel[0] == keyBlue && pixel[1] == 0 && pixel[2] == keyRed;
                        written[3] = keyed ? 0 : 255;
                    }
                    else
                    {
                        written[3] = opaqueSource ? 255 : pixel[3];
                    }
                }
                if (colourKey)
                {
                    // Transparent texels take the fill colour so that filtering at sprite edges
                    // does not bleed the key colour in.
                    for (std::uint32_t column = 0; column < width; ++column)
                    {
                        std::uint8_t* written = out + 4 * column;
                        // In this mode alpha is 0 only where the key matched, so the written alpha
                        // serves as the mask. With fillGreen 128 such a texel ends as bytes (0,
                        // 128, 0, 0).
                        if (written[3] == 0)
                        {
                            written[0] = 0;
                            written[1] = fillGreen;
                            written[2] = 0;
                        }
                    }
                }
            }
            target->UnlockRect(0);
            copied = true;
        }
        // Reached even when the target could not be locked, so the source never stays locked.
        source->UnlockRect(0);
    }
    if (converted)
    {
        converted->Release();
    }
    return copied;
}
