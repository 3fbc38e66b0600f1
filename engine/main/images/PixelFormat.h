/*
 * Describes how a pixel is laid out, as public fields plus two packed words. Questions about kind,
 * compression, width and shift are answered from the packed words, not from m_eFormat or the
 * masks. Changing a mask by hand therefore leaves those answers and comparisons as they were; the
 * setters update both sides together.
 */
#pragma once
// A pixel layout: kind, channel masks, bits per pixel, and two packed words (descriptor and
// shifts) that carry the format's identity, so formats compare by those two words alone.
#include <cstdint>

class NiStream;

class PixelFormat
{
public:
    // The values go into the low five bits of the descriptor and into streams, so renumbering them
    // would change the meaning of saved data.
    enum PixelFormatKind : std::uint32_t
    {
        PF_RGB = 0,
        PF_RGBA = 1,
        PF_PAL = 2,
        PF_PALALPHA = 3,
        PF_DXT1 = 4,
        PF_DXT3 = 5,
        PF_DXT5 = 6,
        PF_RGB24_PLANAR = 7,
        PF_BUMP = 8,
        PF_BUMPLUMA = 9,
        PF_RENDERER = 10
    };

    std::uint32_t m_eFormat = PF_RGB;
    std::uint32_t m_uiLayoutFlag = 0;
    // Red, green, blue, alpha; bump formats use du, dv, an empty slot and luminance.
    std::uint32_t m_auiMask[4] = {0, 0, 0, 0};
    std::uint32_t m_ucBitsPerPixel = 0;
    std::uint32_t m_uiDescriptor = 0;
    std::uint32_t m_uiShifts = 0;

    static const PixelFormat STD_PAL4;
    static const PixelFormat STD_PALA4;
    static const PixelFormat STD_PAL8;
    static const PixelFormat STD_PALA8;
    static const PixelFormat STD_RGB24;
    static const PixelFormat STD_RGBA32;
    static const PixelFormat STD_BUMP16;
    static const PixelFormat STD_BUMPLUMA32;
    static const PixelFormat STD_RGBA16;
    static const PixelFormat STD_BGRA16;
    static const PixelFormat STD_DXT1;
    static const PixelFormat STD_DXT3;
    static const PixelFormat STD_DXT5;

    static PixelFormat FromMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha,
                                 std::uint32_t bitsPerPixel);
    static PixelFormat Palettised(bool hasAlpha, std::uint32_t bitsPerPixel);
    static PixelFormat Compressed(PixelFormatKind kind);

    void SetStandard(std::uint32_t kind, std::uint32_t bitsPerPixel);
    void SetFromMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha,
                      std::uint32_t bitsPerPixel);
    void SetBumpFromMasks(std::uint32_t du, std::uint32_t dv, std::uint32_t luminance, std::uint32_t bitsPerPixel);
    void SetPalettised(bool hasAlpha, std::uint32_t bitsPerPixel);

    std::uint32_t GetKind() const { return m_uiDescriptor & 0x1F; }
    bool IsCompressed() const
    {
        const std::uint32_t kind = GetKind();
        return kind == PF_DXT1 || kind == PF_DXT3 || kind == PF_DXT5;
    }
    bool IsPalettised() const { return GetKind() == PF_PAL || GetKind() == PF_PALALPHA; }
    // Six bits a channel from bit 8 up, so channel 2 is read from bits 20 to 25. A width of 0
    // means the channel is absent.
    std::uint32_t GetChannelWidth(int channel) const { return (m_uiDescriptor >> (8 + 6 * channel)) & 0x3F; }
    std::uint32_t GetChannelShift(int channel) const { return (m_uiShifts >> (8 * channel)) & 0xFF; }
    // The layout flag, the masks and the exact depth don't count: two formats that differ only in
    // m_uiLayoutFlag are equal.
    bool operator==(const PixelFormat& other) const
    {
        return m_uiDescriptor == other.m_uiDescriptor && m_uiShifts == other.m_uiShifts;
    }
    bool operator!=(const PixelFormat& other) const { return !(*this == other); }

    void ReadFromStream(NiStream& stream);
    void WriteToStream(NiStream& stream) const;
};
