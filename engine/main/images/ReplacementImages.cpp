/*
 * Makes 8 by 8 two-colour images and keeps one for each of seven kinds, built on first request in
 * the current replacement format. GetReplacementPixelData lets through only kinds with the top bit
 * set, and BuildReplacementPixelData fills and returns the slot. Changing the format empties the
 * slots, so later requests build anew. The slots and the format are shared and have no lock here.
 */
#include "engine/main/images/ReplacementImages.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
// Made on first use: a copy at namespace scope would read STD_RGBA32 before that file's own
// initialisation may have run (the order between files is open).
PixelFormat& ReplacementFormat()
{
    static PixelFormat s_kReplacementFormat = PixelFormat::STD_RGBA32;
    return s_kReplacementFormat;
}
std::array<NiPixelDataPtr, 7> s_kReplacementImages;

struct CheckerColors
{
    NiColorA a;
    NiColorA b;
};

// Kinds 0, 5 and 6 have two equal colours and so come out plain.
const CheckerColors KindColors[7] = {
    {{1, 0, 1, 1}, {1, 0, 1, 1}}, {{0, 0, 1, 1}, {1, 1, 0, 1}}, {{0, 1, 0, 1}, {1, 0, 0, 1}},
    {{0, 1, 1, 1}, {1, 1, 0, 1}}, {{1, 0, 0, 1}, {1, 1, 0, 1}}, {{1, 0, 1, 1}, {1, 0, 1, 1}},
    {{0, 1, 1, 1}, {0, 1, 1, 1}},
};

// Components are scaled to 0 to 255 and cut to the channel's low bits. That is exact for the 0 and
// 1 used in KindColors: in a 5-bit channel, 255 is masked to 31.
std::uint32_t PackColor(const NiColorA& color, const PixelFormat& format)
{
    const float components[4] = {color.r, color.g, color.b, color.a};
    std::uint32_t packed = 0;
    for (int channel = 0; channel < 4; ++channel)
    {
        const std::uint32_t width = format.GetChannelWidth(channel);
        if (width == 0)
        {
            continue;
        }
        const std::uint32_t shift = format.GetChannelShift(channel);
        // A shift by 32 is undefined, so a full-width channel gets its mask directly.
        const std::uint32_t mask = (width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u)) << shift;
        const auto value = static_cast<std::uint32_t>(components[channel] * 255.0f);
        packed |= (value << shift) & mask;
    }
    return packed;
}
} // namespace

NiPixelData* MakeCheckerPixelData(const NiColorA& colorA, const NiColorA& colorB, const PixelFormat& format)
{
    auto* pixels = new NiPixelData(8, 8, format);
    const std::uint32_t packedA = PackColor(colorA, format);
    const std::uint32_t packedB = PackColor(colorB, format);
    // The cap keeps the copy within the four bytes of value.
    const std::uint32_t bytes = std::min<std::uint32_t>(format.m_ucBitsPerPixel / 8, 4);
    std::uint8_t* out = pixels->GetPixels();
    for (std::uint32_t i = 0; i < 8; ++i)
    {
        for (std::uint32_t j = 0; j < 8; ++j)
        {
            // Cuts the image into 4 by 4 quarters: row 2, column 1 gets A, while row 2, column 5
            // gets B.
            const std::uint32_t value = (i / 4 == j / 4) ? packedA : packedB;
            // Little-endian memory order: the low bytes of the packed value.
            std::memcpy(out, &value, bytes);
            out += bytes;
        }
    }
    return pixels;
}

NiPixelData* GetReplacementPixelData(NiRenderer* renderer, std::uint32_t kind)
{
    if (!(kind & 0x80000000u))
    {
        return nullptr;
    }
    return BuildReplacementPixelData(renderer, kind);
}

NiPixelData* BuildReplacementPixelData(NiRenderer*, std::uint32_t kind)
{
    // The top bit is only a marker, so 0x80000003 names slot 3.
    const std::uint32_t index = kind & 0x7FFFFFFFu;
    if (index >= s_kReplacementImages.size())
    {
        return nullptr;
    }
    if (!s_kReplacementImages[index])
    {
        s_kReplacementImages[index] =
            MakeCheckerPixelData(KindColors[index].a, KindColors[index].b, ReplacementFormat());
    }
    // The pointer is borrowed from the slot, which ReleaseReplacementImages clears.
    return s_kReplacementImages[index];
}

void SetReplacementFormat(const PixelFormat& format)
{
    ReplacementFormat() = format;
    // Images already built are in the old format and must not be handed out again.
    ReleaseReplacementImages();
}

const PixelFormat& GetReplacementFormat()
{
    return ReplacementFormat();
}

void ReleaseReplacementImages()
{
    for (NiPixelDataPtr& image : s_kReplacementImages)
    {
        image = nullptr;
    }
}
