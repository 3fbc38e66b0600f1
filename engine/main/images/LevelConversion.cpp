/*
 * Converts the pixels of one image level between packed layouts, and answers the size and kind
 * questions a caller needs before doing so. Direct colour goes through Repack, one pixel at a
 * time; palettised images need BuildPaletteTable first, whose finished pixels ExpandIndices then
 * looks up. Nothing is kept between calls and the pixel loops do not check the destination, so the
 * caller must provide enough room.
 */
#include "engine/main/images/LevelConversion.h"

#include "engine/main/images/ChannelLayout.h"
#include "engine/main/images/NiPixelData.h"

namespace
{
// The lowest byte comes first, whatever the machine's own order: bytes 0x34, 0x12 give 0x1234. At
// most 4 bytes fit, as a larger shift would leave the 32-bit value.
std::uint32_t ReadLittle(const std::uint8_t* p, std::uint32_t bytes)
{
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < bytes; ++i)
    {
        value |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    }
    return value;
}

void WriteLittle(std::uint8_t* p, std::uint32_t bytes, std::uint32_t value)
{
    for (std::uint32_t i = 0; i < bytes; ++i)
    {
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}
} // namespace

namespace LevelConversion
{
std::uint32_t BitsPerPixel(const PixelFormat& format)
{
    if (format.IsCompressed())
    {
        return 0;
    }
    static constexpr std::uint32_t BitsOfCode[8] = {0, 8, 16, 24, 32, 4, 64, 128};
    // Three descriptor bits select the size; code 5 stands for 4 bits, so the table is not in
    // rising order. Code 0 names no size and falls back to the field.
    const std::uint32_t code = (format.m_uiDescriptor >> 5) & 7;
    return code ? BitsOfCode[code] : format.m_ucBitsPerPixel;
}

std::uint64_t RequiredBytes(const PixelFormat& format, std::uint32_t width, std::uint32_t height)
{
    if (format.IsCompressed())
    {
        return NiPixelData::LevelByteSize(format, width, height);
    }
    // Widened before multiplying, so large sides cannot overflow 32 bits.
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * height;
    const std::uint32_t bits = BitsPerPixel(format);
    return bits < 8 ? pixels / 2 : pixels * (bits / 8);
}

bool IsColour(const PixelFormat& format)
{
    return format.GetKind() == PixelFormat::PF_RGB || format.GetKind() == PixelFormat::PF_RGBA;
}

bool IsBump(const PixelFormat& format)
{
    return format.GetKind() == PixelFormat::PF_BUMP || format.GetKind() == PixelFormat::PF_BUMPLUMA;
}

bool IsByteOrdered24(const PixelFormat& format)
{
    // Green must be the middle byte; the first mask then tells the order, 0xFF for red first and
    // 0xFF0000 for red last.
    return BitsPerPixel(format) == 24 && format.m_auiMask[1] == 0xFF00 &&
           (format.m_auiMask[0] == 0xFF || format.m_auiMask[0] == 0xFF0000);
}

void Repack(const std::uint8_t* source, const PixelFormat& sourceFormat, std::uint8_t* destination,
            const PixelFormat& destinationFormat, std::size_t pixelCount, bool fillChannel3)
{
    const ChannelLayout from(sourceFormat);
    const ChannelLayout to(destinationFormat);
    const std::uint32_t sourceBytes = BitsPerPixel(sourceFormat) / 8;
    const std::uint32_t destinationBytes = BitsPerPixel(destinationFormat) / 8;
    // The fill is ORed over the packed pixel, so it replaces whatever channel 3 held in the
    // source.
    const std::uint32_t fill = fillChannel3 ? to.GetMask(3) : 0;
    for (std::size_t i = 0; i < pixelCount; ++i, source += sourceBytes, destination += destinationBytes)
    {
        const std::uint32_t pixel = ReadLittle(source, sourceBytes);
        const std::uint32_t packed =
            to.Pack(from.Unpack(0, pixel), from.Unpack(1, pixel), from.Unpack(2, pixel), from.Unpack(3, pixel)) | fill;
        WriteLittle(destination, destinationBytes, packed);
    }
}

void BuildPaletteTable(const NiPalette& palette, bool useAlpha, const PixelFormat& destinationFormat,
                       std::uint32_t* table, std::uint32_t tableSize)
{
    const ChannelLayout to(destinationFormat);
    const NiPalette::Entry* entries = palette.GetEntries();
    for (std::uint32_t i = 0; i < tableSize; ++i)
    {
        NiPalette::Entry e;
        // The table may be larger than the palette, so entries past its count must not be read.
        if (i < palette.GetEntryCount())
        {
            e = entries[i];
        }
        // Without palette alpha even the missing entries become opaque.
        e.a = useAlpha ? e.a : 255;
        table[i] = to.Pack(e.r, e.g, e.b, e.a);
    }
}

// The table must cover every index that can occur: 16 entries for 4-bit sources, 256 for 8-bit
// ones. Pixels are counted straight through the level, with no padding between rows.
void ExpandIndices(const std::uint8_t* source, std::size_t sourceBytes, bool fourBit, const std::uint32_t* table,
                   std::uint8_t* destination, std::uint32_t destinationBytesPerPixel, std::size_t pixelCount)
{
    for (std::size_t i = 0; i < pixelCount; ++i, destination += destinationBytesPerPixel)
    {
        std::uint32_t index = 0;
        if (fourBit)
        {
            if (i / 2 < sourceBytes)
            {
                // Byte 0x3A gives index 3 for the even pixel and 10 for the odd one.
                index = (i & 1) ? source[i / 2] & 0xF : source[i / 2] >> 4;
            }
        }
        else if (i < sourceBytes)
        {
            index = source[i];
        }
        WriteLittle(destination, destinationBytesPerPixel, table[index]);
    }
}
} // namespace LevelConversion
