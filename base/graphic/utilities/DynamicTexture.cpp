/*
 * Keeps a CPU pixel buffer beside an engine texture of the same size and format. Create makes
 * both, Clear, SetPixel and DrawLine change the buffer, Upload copies it into the engine's pixel
 * data, and PrepareDeviceTexture asks the renderer for the Direct3D texture. Drawn pixels reach
 * the engine texture through Upload alone, so it has to follow the drawing. The valid flag guards
 * these steps: without a successful Create they do nothing or return null.
 */
#include "base/graphic/utilities/DynamicTexture.h"

#include "base/guidx/TextureFunctions.h"
#include "base/utils/LogFormat.h"
#include "engine/main/images/ChannelLayout.h"
#include "engine/main/images/NiPixelData.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/targets/NiDX9ImplicitRenderTarget.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// One bit for each side of the texture a point lies beyond; a point past a corner sets two, so
// (-1, -1) gives 1 + 4 = 5.
enum Outcode : std::uint32_t
{
    kLeft = 1,
    kRight = 2,
    kAbove = 4,
    kBelow = 8
};

// Width and height are exclusive bounds: in a texture 64 wide, x = 63 sets no bit and x = 64 sets
// kRight.
std::uint32_t OutcodeOf(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height)
{
    std::uint32_t code = 0;
    if (x < 0)
    {
        code |= kLeft;
    }
    else if (x >= width)
    {
        code |= kRight;
    }
    if (y < 0)
    {
        code |= kAbove;
    }
    else if (y >= height)
    {
        code |= kBelow;
    }
    return code;
}

// The format a new texture takes on this renderer's screen.
PixelFormat ScreenFormat(NiDX9Renderer& renderer)
{
    const NiDX9RenderTarget* screen = renderer.GetDefaultRenderTarget();
    const PixelFormat* screenFormat = screen ? screen->GetPixelFormat() : nullptr;
    if (screenFormat && screenFormat->m_ucBitsPerPixel == 16)
    {
        const PixelFormat* sixteen = renderer.PickTexturePixelFormat(
            TexturePrefs{NiTexture::LPREF_16, NiTexture::MPREF_NO, NiTexture::APREF_DEFAULT});
        // The renderer's pick is checked again because the drawing code needs plain two-byte
        // pixels; any other answer falls back to the standard 16-bit format.
        if (sixteen && sixteen->m_ucBitsPerPixel == 16 && !sixteen->IsCompressed() && !sixteen->IsPalettised())
        {
            return *sixteen;
        }
        return PixelFormat::STD_BGRA16;
    }
    return PixelFormat::STD_RGBA32;
}

// Writes the low byte first: 0x11223344 in four bytes is stored as 44 33 22 11, and with two bytes
// only 44 33 is kept.
void StorePixel(std::uint8_t* at, std::uint32_t value, std::uint32_t bytes)
{
    for (std::uint32_t i = 0; i < bytes; ++i)
    {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}
} // namespace

bool DynamicTexture::Create(std::uint32_t width, std::uint32_t height)
{
    // Without a usable renderer this returns before the other overload runs Release, so an
    // existing texture stays as it was.
    NiDX9Renderer* renderer = UsableDX9Renderer();
    if (!renderer)
    {
        LogConsoleFormat(LOGSOURCE(), L"DynamicTexture: no Direct3D renderer that can draw now");
        return false;
    }
    return Create(width, height, ScreenFormat(*renderer));
}

bool DynamicTexture::Create(std::uint32_t width, std::uint32_t height, const PixelFormat& format)
{
    // Releasing first means that every failure below leaves the object empty and invalid.
    Release();
    const std::uint32_t bytes = format.m_ucBitsPerPixel / 8;
    if (width == 0 || height == 0 || bytes < 2 || bytes > 4 || format.IsCompressed() || format.IsPalettised())
    {
        LogConsoleFormat(LOGSOURCE(), L"DynamicTexture: no texture of # x # at # bits a pixel", width, height,
                         format.m_ucBitsPerPixel);
        return false;
    }
    if (!UsableDX9Renderer())
    {
        LogConsoleFormat(LOGSOURCE(), L"DynamicTexture: no Direct3D renderer that can draw now");
        return false;
    }
    NiPixelDataPtr pixels = new NiPixelData(width, height, format, 1);
    m_spTexture = NiSourceTexture::CreateFromPixelData(
        pixels, TexturePrefs{NiTexture::LPREF_DEFAULT, NiTexture::MPREF_NO, NiTexture::APREF_DEFAULT});
    if (!m_spTexture)
    {
        LogConsoleFormat(LOGSOURCE(), L"DynamicTexture: the renderer refused a texture of # x #", width, height);
        return false;
    }
    // Drawn pixels are handed over again and again.
    m_spTexture->SetStaticPixels(false);
    // The sizes are recorded only once the engine texture exists. The byte size is the buffer's
    // length and what Upload compares against: 128 x 64 at 4 bytes gives 32768.
    m_format = format;
    m_width = width;
    m_height = height;
    m_bytesPerPixel = bytes;
    m_byteSize = width * height * bytes;
    m_pixels.assign(m_byteSize, 0);
    pixels->MarkAsChanged();
    m_valid = true;
    return true;
}

// Can be called repeatedly or before any Create. The format is left standing, but nothing draws
// with it while the valid flag is off.
void DynamicTexture::Release()
{
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_spTexture = nullptr;
    m_bytesPerPixel = 0;
    m_byteSize = 0;
    m_width = 0;
    m_height = 0;
    m_valid = false;
}

void DynamicTexture::Clear(std::uint8_t alpha)
{
    if (!m_valid)
    {
        return;
    }
    // Every size clears: a 16-bit screen would otherwise keep the old drawing under the new one.
    const std::uint32_t value = ChannelLayout(m_format).Pack(3, alpha);
    // The byte size is a whole multiple of the pixel size, so the last step ends exactly at the
    // end of the buffer.
    for (std::uint32_t offset = 0; offset < m_byteSize; offset += m_bytesPerPixel)
    {
        StorePixel(&m_pixels[offset], value, m_bytesPerPixel);
    }
    if (NiPixelData* pixels = m_spTexture->GetSourcePixelData())
    {
        pixels->MarkAsChanged();
    }
}

void DynamicTexture::SetPixel(std::int32_t x, std::int32_t y, std::uint8_t first, std::uint8_t second,
                              std::uint8_t third)
{
    if (!m_valid || x < 0 || y < 0 || static_cast<std::uint32_t>(x) >= m_width ||
        static_cast<std::uint32_t>(y) >= m_height)
    {
        return;
    }
    const std::uint32_t value = ChannelLayout(m_format).Pack(first, second, third, 255);
    // Rows lie one after another without padding: at 64 pixels wide and 4 bytes each, pixel (3, 2)
    // starts at (2 * 64 + 3) * 4 = 524.
    StorePixel(&m_pixels[(static_cast<std::size_t>(y) * m_width + x) * m_bytesPerPixel], value, m_bytesPerPixel);
}

void DynamicTexture::DrawLine(Point from, Point to, Color color)
{
    if (!m_valid)
    {
        return;
    }
    // 64-bit values keep the differences of two 32-bit coordinates from overflowing.
    const std::int64_t width = m_width, height = m_height;
    const std::uint32_t code0 = OutcodeOf(from.x, from.y, width, height);
    const std::uint32_t code1 = OutcodeOf(to.x, to.y, width, height);
    // A shared bit means both ends lie beyond the same side, so no pixel can be inside. Lines that
    // miss the texture past a corner share no bit and are caught by the range search below.
    if (code0 & code1)
    {
        return;
    }
    // Stepping along the longer axis, step k lands on the minor coordinate rounded half up from
    // the exact line, as the integer error term of Bresenham gives it. The clipped part is the
    // range of steps whose pixel lies inside, so a clipped line keeps exactly the pixels the
    // whole line has there (moving an end to a border crossing would round it anew).
    const bool xMajor = std::llabs(std::int64_t{to.x} - from.x) >= std::llabs(std::int64_t{to.y} - from.y);
    // From here a is the coordinate along the longer axis and b the one along the shorter; x and y
    // are put back only when a pixel is set.
    const std::int64_t a0 = xMajor ? from.x : from.y, a1 = xMajor ? to.x : to.y;
    const std::int64_t b0 = xMajor ? from.y : from.x, b1 = xMajor ? to.y : to.x;
    const std::int64_t majorSize = xMajor ? width : height, minorSize = xMajor ? height : width;
    const std::int64_t steps = std::llabs(a1 - a0), minorDelta = std::llabs(b1 - b0);
    const std::int64_t majorStep = a1 < a0 ? -1 : 1, minorStep = b1 < b0 ? -1 : 1;
    // For a line from (0, 0) to (4, 2), steps 0 to 4 give minor offsets 0, 1, 1, 2, 2. The product
    // can need more than 64 bits when both deltas are near 2^32, hence the 128-bit type. A single
    // point has no steps and would otherwise divide by zero.
    auto minorAt = [&](std::int64_t k)
    {
        if (steps == 0)
        {
            return b0;
        }
        const __int128 rounded = (static_cast<__int128>(2) * k * minorDelta + steps) / (2 * steps);
        return b0 + minorStep * static_cast<std::int64_t>(rounded);
    };
    // Steps whose major coordinate is inside.
    std::int64_t first = majorStep > 0 ? -a0 : a0 - (majorSize - 1);
    // Going from x = -10 to x = 100 in a texture 64 wide gives first = 10 and last = 73, the steps
    // that land on x = 0 and x = 63.
    std::int64_t last = majorStep > 0 ? majorSize - 1 - a0 : a0;
    first = std::max<std::int64_t>(first, 0);
    last = std::min(last, steps);
    if (first > last)
    {
        return;
    }
    // The minor coordinate moves one way only: the steps inside on it form one range, found by
    // halving.
    auto inside = [&](std::int64_t k)
    {
        const std::int64_t b = minorAt(k);
        return b >= 0 && b < minorSize;
    };
    // True while the line has yet to reach the border it enters by. Along the steps it changes
    // from true to false at most once, which is what the halving relies on.
    auto beforeRange = [&](std::int64_t k)
    {
        const std::int64_t b = minorAt(k);
        return minorStep > 0 ? b < 0 : b >= minorSize;
    };
    // Starting high one past the last step lets the search end at last + 1 when the line never
    // reaches the texture.
    std::int64_t low = first, high = last + 1;
    while (low < high)
    {
        const std::int64_t middle = low + (high - low) / 2;
        if (beforeRange(middle))
        {
            low = middle + 1;
        }
        else
        {
            high = middle;
        }
    }
    first = low;
    // A line from (-5, 2) to (2, -5) gets this far: its first step with x inside is 5, where y is
    // already -3, so nothing is drawn.
    if (first > last || !inside(first))
    {
        return;
    }
    low = first;
    high = last;
    while (low < high)
    {
        // The middle is rounded up because low moves to it; rounded down, a range of two steps
        // would never shrink.
        const std::int64_t middle = low + (high - low + 1) / 2;
        if (inside(middle))
        {
            low = middle;
        }
        else
        {
            high = middle - 1;
        }
    }
    last = low;
    for (std::int64_t k = first; k <= last; ++k)
    {
        const std::int64_t a = a0 + majorStep * k, b = minorAt(k);
        const auto x = static_cast<std::int32_t>(xMajor ? a : b), y = static_cast<std::int32_t>(xMajor ? b : a);
        SetPixel(x, y, color.first, color.second, color.third);
    }
}

void DynamicTexture::Upload()
{
    // The sizes must match before the copy, since it writes the whole buffer into the engine's
    // first level.
    NiPixelData* pixels = m_valid ? m_spTexture->GetSourcePixelData() : nullptr;
    if (!pixels || pixels->GetSizeInBytes(0) != m_byteSize)
    {
        return;
    }
    std::memcpy(pixels->GetPixels(0), m_pixels.data(), m_byteSize);
    pixels->MarkAsChanged();
}

IDirect3DTexture9* DynamicTexture::PrepareDeviceTexture()
{
    NiDX9Renderer* renderer = m_valid ? UsableDX9Renderer() : nullptr;
    if (!renderer)
    {
        return nullptr;
    }
    bool created = false;
    bool mipmapped = false;
    IDirect3DBaseTexture9* prepared = renderer->PrepareTexture(m_spTexture, created, mipmapped);
    // The cast to a 2D texture is made only after the resource type confirms it; other kinds give
    // null.
    return prepared && prepared->GetType() == D3DRTYPE_TEXTURE ? static_cast<IDirect3DTexture9*>(prepared) : nullptr;
}
