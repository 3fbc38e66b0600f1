/*
 * Reads DDS textures and their mipmap chains. ParseHeader works through the fixed header, refuses
 * volume textures and cube maps, and picks the output format; for uncompressed files it also keeps
 * the bit count and channel masks in members. Decode depends on those and goes through the levels
 * from the largest down: a level whose file format equals the output format is copied whole, any
 * other is converted pixel by pixel.
 */
#include "engine/main/images/NiDDSReader.h"

#include <bit>
#include <cstring>

namespace
{
// A w-bit channel value widened to 8 bits by repeating its bit pattern from the top.
std::uint8_t Widen(std::uint32_t pixel, std::uint32_t mask)
{
    // Without this exit the shift below would be 32, which is undefined for a 32-bit value.
    if (!mask)
    {
        return 0;
    }
    // The mask must be one unbroken run of bits: 0xF800 gives shift 11 and width 5.
    const int shift = std::countr_zero(mask);
    const int width = std::countr_one(mask >> shift);
    const std::uint32_t value = (pixel & mask) >> shift;
    if (width >= 8)
    {
        // Wide channels keep their top 8 bits; a 10-bit value loses its lowest two.
        return static_cast<std::uint8_t>(value >> (width - 8));
    }
    std::uint32_t out = 0;
    int filled = 0;
    while (filled < 8)
    {
        // For the 5-bit value 22 the first pass gives 22 and the second 22 * 32 + 22 = 726 with 10
        // bits filled; dropping 2 leaves 181. Full scale thus reaches 255, as 31 does.
        out = (out << width) | value;
        filled += width;
    }
    return static_cast<std::uint8_t>(out >> (filled - 8));
}
} // namespace

bool NiDDSReader::ParseHeader(ImageBytes& bytes, ImageHeader& header)
{
    std::uint32_t magic, size, flags, height, width, pitch, depth, mipCount;
    // The bytes "DDS " read as a little-endian number.
    if (!bytes.U32(magic) || magic != 0x20534444u)
    {
        return Refuse("not a DDS file");
    }
    if (!bytes.U32(size) || size != 124 || !bytes.U32(flags))
    {
        return Refuse("the DDS header has the wrong size");
    }
    if ((flags & 0x1007) != 0x1007)
    {
        return Refuse("the DDS header lacks caps, size or pixel format");
    }
    std::uint32_t pfSize, pfFlags, fourCC;
    // The 44 bytes skipped are the header's reserved words, which lie between the mipmap count and
    // the pixel format.
    if (!bytes.U32(height) || !bytes.U32(width) || !bytes.U32(pitch) || !bytes.U32(depth) || !bytes.U32(mipCount) ||
        !bytes.Skip(44) || !bytes.U32(pfSize) || !bytes.U32(pfFlags) || !bytes.U32(fourCC))
    {
        return Refuse("the header is cut short");
    }
    if ((flags & 0x800000) && depth)
    {
        return Refuse("volume textures are not read");
    }
    // Flag 0x4 says that a four-character code names the compression; the values compared are
    // "DXT1", "DXT3" and "DXT5" in little-endian order.
    if (pfFlags & 0x4)
    {
        if (fourCC == 0x31545844u)
        {
            header.m_kFormat = PixelFormat::STD_DXT1;
        }
        else if (fourCC == 0x33545844u)
        {
            header.m_kFormat = PixelFormat::STD_DXT3;
        }
        else if (fourCC == 0x35545844u)
        {
            header.m_kFormat = PixelFormat::STD_DXT5;
        }
        else
        {
            return Refuse("unsupported compression");
        }
        // These 20 bytes are the bit count and four masks that the other branch reads, so both
        // branches reach the caps at the same position.
        if (!bytes.Skip(20))
        {
            return Refuse("the header is cut short");
        }
        header.m_kFileFormat = header.m_kFormat;
        m_uiBitCount = 0;
    }
    else
    {
        if (!(pfFlags & 0x40))
        {
            return Refuse("neither compressed nor RGB");
        }
        if (!bytes.U32(m_uiBitCount) || !bytes.U32(m_auiMask[0]) || !bytes.U32(m_auiMask[1]) ||
            !bytes.U32(m_auiMask[2]) || !bytes.U32(m_auiMask[3]))
        {
            return Refuse("the header is cut short");
        }
        // Without the alpha flag the fourth mask means nothing; clearing it makes Decode write
        // opaque pixels.
        if (!(pfFlags & 0x1))
        {
            m_auiMask[3] = 0;
        }
        if (m_uiBitCount != 16 && m_uiBitCount != 24 && m_uiBitCount != 32)
        {
            return Refuse("unsupported bit count");
        }
        // Decode moves whole bytes for 24-bit pixels and only chooses between two orders, so other
        // layouts cannot pass.
        if (m_uiBitCount == 24 && ((m_auiMask[0] != 0xFF && m_auiMask[0] != 0xFF0000) || m_auiMask[1] != 0xFF00))
        {
            return Refuse("24-bit layout other than RGB or BGR");
        }
        header.m_kFileFormat.SetFromMasks(m_auiMask[0], m_auiMask[1], m_auiMask[2], m_auiMask[3], m_uiBitCount);
        // 32-bit files get four channels even without alpha. 16-bit files get them only with an
        // alpha mask, so a 5-6-5 layout becomes 24-bit and a 1-5-5-5 layout with alpha 32-bit.
        header.m_kFormat = (m_uiBitCount == 32 || (m_uiBitCount == 16 && m_auiMask[3])) ? PixelFormat::STD_RGBA32
                                                                                        : PixelFormat::STD_RGB24;
    }
    std::uint32_t caps1, caps2;
    if (!bytes.U32(caps1) || !bytes.U32(caps2) || !bytes.Skip(12))
    {
        return Refuse("the header is cut short");
    }
    if (!(caps1 & (0x8 | 0x1000 | 0x400000)))
    {
        return Refuse("the surface is not a texture");
    }
    if (caps2 & (0x200 | 0x200000))
    {
        return Refuse("cube maps and volume textures are not read");
    }
    if (!CheckSize(width, height))
    {
        return false;
    }
    header.m_uiWidth = width;
    header.m_uiHeight = height;
    header.m_uiLevels = 1;
    // Only a surface flagged both complex and mipmapped has its count believed; otherwise the
    // single level set above stands.
    if ((caps1 & 0x8) && (caps1 & 0x400000) && mipCount != 1)
    {
        const std::uint32_t full = NiPixelData::FullChainLevels(width, height);
        header.m_uiLevels = mipCount ? mipCount : full;
        // A chain can never be longer than halving down to 1 x 1.
        const std::uint32_t longest = 1 + static_cast<std::uint32_t>(std::bit_width(std::max(width, height)) - 1);
        // For 256 x 64 the longer side decides: bit_width(256) is 9, so at most 9 levels pass. The
        // count comes from the file and sets both the allocation and Decode's loop, hence the
        // check here.
        if (header.m_uiLevels > longest || header.m_uiLevels > NiPixelData::MaxLevels)
        {
            return Refuse("more mipmap levels than the image can have");
        }
        header.m_bMipmapped = header.m_uiLevels > 1;
    }
    return true;
}

bool NiDDSReader::Decode(ImageBytes& bytes, const ImageHeader& header, NiPixelData& pixels)
{
    const bool direct = header.m_kFileFormat == header.m_kFormat;
    for (std::uint32_t level = 0; level < header.m_uiLevels; ++level)
    {
        std::uint8_t* dst = pixels.GetPixels(level);
        const std::uint32_t count = pixels.GetWidth(level) * pixels.GetHeight(level);
        if (direct)
        {
            // Levels follow each other without gaps, so each read leaves the position at the next
            // one.
            if (!bytes.Bytes(dst, pixels.GetSizeInBytes(level)))
            {
                return Refuse("the pixels are cut short");
            }
            continue;
        }
        const std::uint32_t inBytes = m_uiBitCount / 8;
        const std::uint32_t outBytes = header.m_kFormat.m_ucBitsPerPixel / 8;
        // One check covers the whole level, because the loop below reads through a raw pointer
        // that has no bounds of its own.
        if (bytes.Remaining() < static_cast<std::size_t>(count) * inBytes)
        {
            return Refuse("the pixels are cut short");
        }
        const std::uint8_t* src = bytes.Here();
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const std::uint8_t* s = src + static_cast<std::size_t>(i) * inBytes;
            std::uint8_t* d = dst + static_cast<std::size_t>(i) * outBytes;
            if (m_uiBitCount == 24)
            {
                const bool bgr = m_auiMask[0] == 0xFF0000;
                d[0] = bgr ? s[2] : s[0];
                d[1] = s[1];
                d[2] = bgr ? s[0] : s[2];
                continue;
            }
            std::uint32_t pixel = s[0] | (s[1] << 8);
            if (m_uiBitCount == 32)
            {
                // The top byte is widened to unsigned first, so that its shift cannot run into an
                // int's sign bit.
                pixel |= (s[2] << 16) | (static_cast<std::uint32_t>(s[3]) << 24);
            }
            d[0] = Widen(pixel, m_auiMask[0]);
            d[1] = Widen(pixel, m_auiMask[1]);
            d[2] = Widen(pixel, m_auiMask[2]);
            if (outBytes == 4)
            {
                // Widen returns 0 for an empty mask, which would make the image fully transparent.
                d[3] = m_auiMask[3] ? Widen(pixel, m_auiMask[3]) : 255;
            }
        }
        // Here() did not move the position, so the converted bytes are passed over now to reach
        // the next level.
        bytes.Skip(static_cast<std::size_t>(count) * inBytes);
    }
    return true;
}
