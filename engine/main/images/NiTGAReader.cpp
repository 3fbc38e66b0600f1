/*
 * Reads Targa images in two steps that share the reader's member fields. ParseHeader takes the
 * fixed header in file order, refuses the combinations it can't decode and picks the output
 * format; Decode then carries on from where the stream was left, so it must follow ParseHeader on
 * the same bytes. Decode reads the colour map, gathers all rows into one raw buffer while
 * expanding run-length packets, and then converts row by row, flipping images stored bottom row
 * first. Palettised output keeps its indices and gets a palette, while other output is written as
 * RGB or RGBA bytes.
 */
#include "engine/main/images/NiTGAReader.h"

#include <vector>

namespace
{
struct Rgba
{
    std::uint8_t r, g, b, a;
};

// Each 5-bit channel is widened by a left shift of three, so the brightest value 31 becomes 248
// and not 255. For example 0x7C00 gives red 248, green 0, blue 0. The top bit is dropped and alpha
// is always 255.
Rgba From555(std::uint16_t v)
{
    return {static_cast<std::uint8_t>(((v >> 10) & 0x1F) << 3), static_cast<std::uint8_t>(((v >> 5) & 0x1F) << 3),
            static_cast<std::uint8_t>((v & 0x1F) << 3), 255};
}

// Type 1 is the plain form and type 9 the run-length form of the same thing.
bool ColourMapped(std::uint8_t type)
{
    return type == 1 || type == 9;
}
} // namespace

bool NiTGAReader::ParseHeader(ImageBytes& bytes, ImageHeader& header)
{
    std::uint16_t xOrigin, yOrigin, width, height;
    // The order of the reads is the layout of the 18-byte header, and the chain stops at the first
    // field that fails. The last step passes over the image's ID field, so that the stream stands
    // at the colour map, or at the pixels if there is none.
    if (!bytes.U8(m_ucIdLength) || !bytes.U8(m_ucMapType) || !bytes.U8(m_ucImageType) || !bytes.U16(m_usMapFirst) ||
        !bytes.U16(m_usMapLength) || !bytes.U8(m_ucMapEntryBits) || !bytes.U16(xOrigin) || !bytes.U16(yOrigin) ||
        !bytes.U16(width) || !bytes.U16(height) || !bytes.U8(m_ucDepth) || !bytes.U8(m_ucDescriptor) ||
        !bytes.Skip(m_ucIdLength))
    {
        return Refuse("the header is cut short");
    }
    const std::uint8_t type = m_ucImageType;
    if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11)
    {
        return Refuse("unknown image type");
    }
    if (ColourMapped(type) && !m_ucMapType)
    {
        return Refuse("a colour-mapped image without a colour map");
    }
    const std::uint8_t depth = m_ucDepth;
    if (depth != 4 && depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
    {
        return Refuse("unsupported pixel depth");
    }
    // Two 4-bit pixels share a byte and Decode takes width / 2 bytes a row, so an odd width would
    // lose its last pixel. Run-length packets are expanded there in whole bytes, which doesn't fit
    // half-byte pixels.
    if (depth == 4 && (!ColourMapped(type) || type == 9 || (width & 1)))
    {
        return Refuse("4-bit pixels only in plain colour-mapped images of even width");
    }
    if (!CheckSize(width, height))
    {
        return false;
    }
    header.m_uiWidth = width;
    header.m_uiHeight = height;
    // Of the map entry sizes only 32 bits carries an alpha, so this alone decides between the
    // formats with and without one.
    const bool mapAlpha = m_ucMapEntryBits == 32;
    if (ColourMapped(type) && depth <= 8)
    {
        // The index width decides the format: 16-entry maps with 8-bit indices stay 8-bit.
        header.m_kFormat = depth == 4 ? (mapAlpha ? PixelFormat::STD_PALA4 : PixelFormat::STD_PAL4)
                                      : (mapAlpha ? PixelFormat::STD_PALA8 : PixelFormat::STD_PAL8);
    }
    else if (ColourMapped(type))
    {
        // 15/16-bit indices are looked up into colour pixels.
        header.m_kFormat = mapAlpha ? PixelFormat::STD_RGBA32 : PixelFormat::STD_RGB24;
    }
    else
    {
        // Only 32-bit pixels keep their alpha; 8-bit grey and 15/16-bit colour are widened to
        // three bytes.
        header.m_kFormat = depth == 32 ? PixelFormat::STD_RGBA32 : PixelFormat::STD_RGB24;
    }
    header.m_kFileFormat = header.m_kFormat;
    return true;
}

bool NiTGAReader::Decode(ImageBytes& bytes, const ImageHeader& header, NiPixelData& pixels)
{
    std::vector<Rgba> map;
    // The map is read even when the pixels don't use it, because the pixel data starts only after
    // it.
    if (m_ucMapType)
    {
        if (static_cast<std::uint32_t>(m_usMapFirst) + m_usMapLength > 16382)
        {
            return Refuse("the colour map is too long");
        }
        map.resize(m_usMapLength, Rgba{0, 0, 0, 0});
        for (Rgba& entry : map)
        {
            std::uint8_t b[4] = {0, 0, 0, 255};
            bool ok = true;
            switch (m_ucMapEntryBits)
            {
            case 8:
                ok = bytes.U8(b[0]);
                entry = {b[0], b[0], b[0], 255};
                break;
            case 15:
            // A 15-bit entry takes up two bytes as well, so both sizes share one path.
            case 16:
            {
                std::uint16_t v = 0;
                ok = bytes.U16(v);
                entry = From555(v);
                break;
            }
            // Colours are stored blue first, hence the swapped order here and in the pixel loop
            // below.
            case 24:
                ok = bytes.Bytes(b, 3);
                entry = {b[2], b[1], b[0], 255};
                break;
            case 32:
                ok = bytes.Bytes(b, 4);
                entry = {b[2], b[1], b[0], b[3]};
                break;
            default:
                break;
            }
            if (!ok)
            {
                return Refuse("the colour map is cut short");
            }
        }
    }
    const std::uint32_t width = header.m_uiWidth;
    const std::uint32_t height = header.m_uiHeight;
    const bool packed4 = m_ucDepth == 4;
    // Rounds up to whole bytes: 15 bits gives (15 + 7) / 8 = 2. For 4-bit pixels it gives 1, which
    // is why rowBytes treats them apart.
    const std::uint32_t pixelBytes = (m_ucDepth + 7) / 8;
    const std::size_t rowBytes = packed4 ? width / 2 : static_cast<std::size_t>(width) * pixelBytes;
    std::vector<std::uint8_t> raw(rowBytes * height);
    // Types 1 to 3 are stored plain and fill the buffer in one read; 9 to 11 are their run-length
    // forms.
    if (m_ucImageType < 9)
    {
        if (!bytes.Bytes(raw.data(), raw.size()))
        {
            return Refuse("the pixels are cut short");
        }
    }
    else
    {
        std::size_t at = 0;
        while (at < raw.size())
        {
            std::uint8_t packet = 0;
            if (!bytes.U8(packet))
            {
                return Refuse("the run-length pixels are cut short");
            }
            // The low seven bits hold the pixel count less one, and the top bit tells a run from
            // literal pixels: 0x83 repeats one pixel four times, 0x03 is followed by four separate
            // pixels.
            const std::size_t count = (packet & 0x7F) + 1u;
            // The last packet may reach past the image, so its span is clipped to the buffer. With
            // 24-bit pixels, a count of 4 and 6 bytes left, span is 6; a literal packet then skips
            // its other 6 bytes. Packets may also cross row ends, since raw holds the rows back to
            // back.
            const std::size_t span = std::min(count * pixelBytes, raw.size() - at);
            if (packet & 0x80)
            {
                std::uint8_t value[4] = {0, 0, 0, 0};
                if (!bytes.Bytes(value, pixelBytes))
                {
                    return Refuse("the run-length pixels are cut short");
                }
                for (std::size_t i = 0; i < span; ++i)
                {
                    raw[at + i] = value[i % pixelBytes];
                }
            }
            else if (!bytes.Bytes(raw.data() + at, span) || !bytes.Skip(count * pixelBytes - span))
            {
                return Refuse("the run-length pixels are cut short");
            }
            at += span;
        }
    }
    const bool mapped = ColourMapped(m_ucImageType);
    // With the bit set, rows are stored top first. Otherwise the first stored row goes to the
    // bottom: with a height of 4, row 0 lands in output row 3.
    const bool topDown = (m_ucDescriptor & 0x20) != 0;
    // Zero for 4-bit output, whose rows are measured as width / 2 bytes instead.
    const std::uint32_t outBytes = header.m_kFormat.m_ucBitsPerPixel >= 8 ? header.m_kFormat.m_ucBitsPerPixel / 8 : 0;
    // Turns a file index into a place in map, whose entry 0 has the number m_usMapFirst. The first
    // test keeps the subtraction from wrapping. With a first of 10 and 20 entries, index 10 finds
    // entry 0, 29 finds entry 19, and 30 is refused.
    auto lookup = [&](std::uint32_t index, Rgba& out)
    {
        if (index < m_usMapFirst || index - m_usMapFirst >= map.size())
        {
            return false;
        }
        out = map[index - m_usMapFirst];
        return true;
    };
    for (std::uint32_t row = 0; row < height; ++row)
    {
        const std::uint8_t* src = raw.data() + rowBytes * row;
        std::uint8_t* dst = pixels.GetPixels() + (topDown ? row : height - 1 - row) *
                                                     (packed4 ? width / 2 : static_cast<std::size_t>(width) * outBytes);
        // Both indices of the byte are moved to count from the palette's start and packed again in
        // the same order. With a first of 2, the byte 0x53 becomes 0x31.
        if (packed4)
        {
            for (std::uint32_t i = 0; i < width / 2; ++i)
            {
                const std::uint8_t hi = static_cast<std::uint8_t>((src[i] >> 4) - m_usMapFirst);
                const std::uint8_t lo = static_cast<std::uint8_t>((src[i] & 0xF) - m_usMapFirst);
                if (hi >= map.size() || lo >= map.size())
                {
                    return Refuse("a pixel names a colour outside the colour map");
                }
                dst[i] = static_cast<std::uint8_t>((hi << 4) | lo);
            }
            continue;
        }
        for (std::uint32_t x = 0; x < width; ++x)
        {
            const std::uint8_t* p = src + static_cast<std::size_t>(x) * pixelBytes;
            std::uint8_t* d = dst + static_cast<std::size_t>(x) * outBytes;
            Rgba c{0, 0, 0, 255};
            if (mapped && pixelBytes == 1)
            {
                // The output keeps an index, not a colour, and it must match the palette built at
                // the end: with a first of 16, index 20 is stored as 4.
                const std::uint8_t index = static_cast<std::uint8_t>(p[0] - m_usMapFirst);
                if (index >= map.size())
                {
                    return Refuse("a pixel names a colour outside the colour map");
                }
                d[0] = index;
                continue;
            }
            if (mapped)
            {
                if (!lookup(static_cast<std::uint32_t>(p[0] | (p[1] << 8)), c))
                {
                    return Refuse("a pixel names a colour outside the colour map");
                }
            }
            else if (pixelBytes == 1)
            {
                c = {p[0], p[0], p[0], 255};
            }
            else if (pixelBytes == 2)
            {
                c = From555(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
            }
            else
            {
                c = {p[2], p[1], p[0], pixelBytes == 4 ? p[3] : std::uint8_t(255)};
            }
            d[0] = c.r;
            d[1] = c.g;
            d[2] = c.b;
            if (outBytes == 4)
            {
                d[3] = c.a;
            }
        }
    }
    // Images with 15/16-bit indices have had their colours looked up already and need no palette.
    // True-colour images that came with a map drop it here.
    if (mapped && header.m_kFormat.IsPalettised())
    {
        std::vector<NiPalette::Entry> entries(map.size());
        for (std::size_t i = 0; i < map.size(); ++i)
        {
            entries[i] = {map[i].r, map[i].g, map[i].b, map[i].a};
        }
        pixels.SetPalette(
            new NiPalette(m_ucMapEntryBits == 32, static_cast<std::uint32_t>(entries.size()), entries.data()));
    }
    return true;
}
