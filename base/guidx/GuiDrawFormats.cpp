/*
 * Converts GUI colours, alignment bits, font sizes and rectangles into the forms Direct3D and GDI
 * take. The functions keep no state of their own. For a font height, the results of
 * GuiReferenceHeight and GuiScreenDpi fit the last two parameters of GuiFontHeight.
 */
#include "base/guidx/GuiDrawFormats.h"

#include "base/Application/ObjectFolders.h"
#include "base/gui/core/StdValues.h"
#include "platform/d3d9/D3D9.h"
#include "platform/gdi/GdiText.h"

#include <algorithm>
#include <cwchar>
#include <limits>
#include <string>

namespace
{
constexpr std::int32_t kDefaultReferenceHeight = 1080;

std::uint32_t Channel(float value)
{
    // Truncation toward zero of a float outside the 32-bit range is undefined; such values
    // only keep their low 8 bits anyway.
    const double scaled = static_cast<double>(value) * 255.0;
    // Written as a negated test so that NaN, which fails both comparisons, also gives 0.
    if (!(scaled > -2147483648.0 && scaled < 2147483648.0))
    {
        return 0;
    }
    // Values wrap instead of saturating: 0.5 gives 127 and 1.0 gives 255, but 2.0 gives 510, which
    // keeps 254.
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled)) & 0xFFu;
}
} // namespace

std::uint32_t PackGuiColor(const gui::GuiColor& color)
{
    return Channel(color.a) << 24 | Channel(color.r) << 16 | Channel(color.g) << 8 | Channel(color.b);
}

std::uint32_t GuiTextFormat(std::uint32_t alignment)
{
    std::uint32_t format = 0;
    if (alignment & gui::kAlignBottom)
    {
        format |= DT_BOTTOM;
    }
    if (alignment & gui::kAlignCenter)
    {
        format |= DT_CENTER;
    }
    if (alignment & gui::kAlignMiddle)
    {
        format |= DT_VCENTER;
    }
    if (alignment & gui::kAlignRight)
    {
        format |= DT_RIGHT;
    }
    if (alignment & gui::kAlignNoClip)
    {
        format |= DT_NOCLIP;
    }
    return format;
}

std::int32_t GuiReferenceHeight(std::int32_t screenWidth, std::int32_t screenHeight)
{
    bool found = false;
    const std::wstring key = std::to_wstring(screenWidth) + L"x" + std::to_wstring(screenHeight);
    const std::wstring relation = GetGuiRelation(key, found);
    if (!found)
    {
        return kDefaultReferenceHeight;
    }
    const std::size_t x = relation.find(L'x');
    if (x == std::wstring::npos)
    {
        return kDefaultReferenceHeight;
    }
    // Parsing stops at the first non-digit after the number, and text without a number yields 0,
    // which falls back to the default. For "1920x1080" the result is 1080.
    const long height = std::wcstol(relation.c_str() + x + 1, nullptr, 10);
    return height >= 1 && height <= 0x7FFFFFFF ? static_cast<std::int32_t>(height) : kDefaultReferenceHeight;
}

std::int32_t GuiFontHeight(std::int32_t size, std::int32_t screenHeight, std::int32_t referenceHeight, std::int32_t dpi)
{
    if (referenceHeight < 1)
    {
        referenceHeight = kDefaultReferenceHeight;
    }
    // In whole numbers: the quotient is the truncated one, without a float's last-bit error.
    const std::int64_t points =
        std::clamp<std::int64_t>(static_cast<std::int64_t>(size) * screenHeight / referenceHeight,
                                 std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // MulDiv rounds to nearest, unlike the truncating division above. Size 12 on a 1440 high
    // screen with reference 1080 gives 16 points, and at 96 dpi 21.33 becomes 21.
    return MulDiv(static_cast<int>(points), dpi, 72);
}

std::int32_t GuiScreenDpi()
{
    const int dpi = GetDeviceCaps(nullptr, LOGPIXELSY);
    return dpi > 0 ? dpi : 96;
}

void SetClippedViewport(IDirect3DDevice9& device, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height)
{
    if (x < 0)
    {
        // The size shrinks by the part cut off before the origin moves to 0: x -10 with width 100
        // becomes 0 with width 90. A rectangle wholly past the edge ends up negative and is raised
        // to 0 below.
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    const D3DVIEWPORT9 viewport{static_cast<DWORD>(x),
                                static_cast<DWORD>(y),
                                static_cast<DWORD>(std::max(width, 0)),
                                static_cast<DWORD>(std::max(height, 0)),
                                0.0f,
                                1.0f};
    device.SetViewport(&viewport);
}
