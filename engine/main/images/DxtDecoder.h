#pragma once
// Decodes S3TC blocks (DXT1, DXT3, DXT5) into 8-bit red, green, blue, alpha pixels. Endpoints
// widen by a plain shift (5-bit 31 becomes 248) and interpolation divides without rounding.
// Decoding keeps its state on the stack, so one decoder serves several threads at once.
#include "engine/main/images/PixelFormat.h"

#include <cstddef>
#include <cstdint>

class DxtDecoder
{
public:
    DxtDecoder();

    // One level of width x height pixels from its blocks into rows of width x 4 bytes. False
    // when the kind is not a block format or the blocks hold fewer bytes than the size needs.
    bool DecodeLevel(std::uint32_t kind, const std::uint8_t* blocks, std::size_t blockBytes, std::uint32_t width,
                     std::uint32_t height, std::uint8_t* rgba) const;

    // 4 x 4 pixels, 16 bytes each row, into out[64].
    void DecodeBlock(std::uint32_t kind, const std::uint8_t* block, std::uint8_t* out) const;

    // For every byte the two 4-bit alphas it holds, widened to 8 bits: low nibble first.
    const std::uint8_t* GetAlphaTable() const { return m_aucAlpha; }

private:
    static void ColourBlock(const std::uint8_t* block, bool threeColourMode, std::uint8_t* out);
    void ExplicitAlphaBlock(const std::uint8_t* block, std::uint8_t* out) const;
    static void InterpolatedAlphaBlock(const std::uint8_t* block, std::uint8_t* out);

    std::uint8_t m_aucAlpha[512];
};
