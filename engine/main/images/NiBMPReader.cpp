/*
 * Reads uncompressed Windows bitmaps into top-down pixels with red first. ParseHeader checks the
 * fixed headers and leaves the data offset, info size, bit count, colour count and row direction
 * in members; Decode relies on them, so it must run after a successful ParseHeader on the same
 * file. Decode then moves to the palette, if there is one, and on to the pixel rows, which it
 * reads one at a time and reorders into the destination.
 */
#include "engine/main/images/NiBMPReader.h"

#include <cstdlib>
#include <vector>

bool NiBMPReader::ParseHeader(ImageBytes& bytes, ImageHeader& header)
{
    std::uint8_t magic[2];
    std::uint32_t fileSize, width, height, compression, imageSize, xRes, yRes, important;
    std::uint16_t reserved1, reserved2, planes;
    if (!bytes.Bytes(magic, 2))
    {
        return Refuse("the header is cut short");
    }
    if (magic[0] != 'B' || magic[1] != 'M')
    {
        return Refuse("not a bitmap file");
    }
    // The reads follow the file's field order and stop at the first failure. With the two magic
    // bytes they cover the 14-byte file header and the first 40 bytes of the info header.
    if (!bytes.U32(fileSize) || !bytes.U16(reserved1) || !bytes.U16(reserved2) || !bytes.U32(m_uiDataOffset) ||
        !bytes.U32(m_uiInfoSize) || !bytes.U32(width) || !bytes.U32(height) || !bytes.U16(planes) ||
        !bytes.U16(m_usBitCount) || !bytes.U32(compression) || !bytes.U32(imageSize) || !bytes.U32(xRes) ||
        !bytes.U32(yRes) || !bytes.U32(m_uiColorsUsed) || !bytes.U32(important))
    {
        return Refuse("the header is cut short");
    }
    if (m_uiInfoSize < 40)
    {
        return Refuse("an info header older than the 40-byte form");
    }
    const auto signedHeight = static_cast<std::int32_t>(height);
    m_bTopDown = signedHeight < 0;
    // A negative height marks rows stored from the top. Negating the unsigned value avoids signed
    // overflow: 0xFFFFFFC0 (-64) gives 64, while 0x80000000 stays as it is and CheckSize refuses
    // it.
    const std::uint32_t rows = m_bTopDown ? 0u - height : height;
    if (compression == 1 || compression == 2)
    {
        return Refuse("run-length bitmaps are not read");
    }
    switch (m_usBitCount)
    {
    case 4:
    case 8:
        // Both depths produce one index per byte; Decode splits the 4-bit pairs.
        header.m_kFormat = PixelFormat::STD_PAL8;
        // A count of 0 means a full palette: 16 colours for 4 bits, 256 for 8.
        if (!m_uiColorsUsed)
        {
            m_uiColorsUsed = 1u << m_usBitCount;
        }
        // Decode fills a table of 256 entries by this count, so a larger one would write past its
        // end.
        if (m_uiColorsUsed > 256)
        {
            return Refuse("a palette of more than 256 colours");
        }
        break;
    case 24:
        header.m_kFormat = PixelFormat::STD_RGB24;
        break;
    case 32:
        header.m_kFormat = PixelFormat::STD_RGBA32;
        break;
    default:
        return Refuse("unsupported bit count");
    }
    if (!CheckSize(width, rows))
    {
        return false;
    }
    header.m_uiWidth = width;
    header.m_uiHeight = rows;
    header.m_kFileFormat = header.m_kFormat;
    header.m_bMipmapped = true;
    return true;
}

bool NiBMPReader::Decode(ImageBytes& bytes, const ImageHeader& header, NiPixelData& pixels)
{
    // Longer info headers (bit masks, colour spaces) sit between the 40 bytes read and the palette.
    if (!bytes.Seek(14 + static_cast<std::size_t>(m_uiInfoSize)))
    {
        return Refuse("the info header is cut short");
    }
    if (header.m_kFormat.IsPalettised())
    {
        // The table has 256 entries even when the file lists fewer, so any index byte falls inside
        // it.
        std::vector<NiPalette::Entry> entries(256);
        for (std::uint32_t i = 0; i < m_uiColorsUsed; ++i)
        {
            std::uint8_t bgrx[4];
            if (!bytes.Bytes(bgrx, 4))
            {
                return Refuse("the palette is cut short");
            }
            // The file stores blue, green, red and a fourth byte that is ignored; every listed
            // colour is opaque.
            entries[i] = {bgrx[2], bgrx[1], bgrx[0], 255};
        }
        pixels.SetPalette(new NiPalette(false, 256, entries.data()));
    }
    // With an offset of 0 the pixels are taken from right behind the palette, or behind the info
    // header if there is none.
    if (m_uiDataOffset && !bytes.Seek(m_uiDataOffset))
    {
        return Refuse("the pixel data lie beyond the end of the file");
    }
    const std::uint32_t width = header.m_uiWidth;
    const std::uint32_t height = header.m_uiHeight;
    const std::uint32_t outBytes = header.m_kFormat.m_ucBitsPerPixel / 8;
    // File rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and occupy
    // 16.
    const std::size_t fileRow = ((static_cast<std::size_t>(width) * m_usBitCount + 31) / 32) * 4;
    std::vector<std::uint8_t> row(fileRow);
    for (std::uint32_t r = 0; r < height; ++r)
    {
        if (!bytes.Bytes(row.data(), fileRow))
        {
            return Refuse("the pixels are cut short");
        }
        // Bottom-up files start with the lowest row: with 4 rows, file row 0 goes to row 3.
        std::uint8_t* dst =
            pixels.GetPixels() + static_cast<std::size_t>(m_bTopDown ? r : height - 1 - r) * width * outBytes;
        for (std::uint32_t x = 0; x < width; ++x)
        {
            switch (m_usBitCount)
            {
            case 4:
                // The left pixel of each pair is in the high nibble.
                dst[x] = (x & 1) ? (row[x / 2] & 0xF) : (row[x / 2] >> 4);
                break;
            case 8:
                dst[x] = row[x];
                break;
            default:
            {
                const std::uint8_t* s = row.data() + static_cast<std::size_t>(x) * outBytes;
                std::uint8_t* d = dst + static_cast<std::size_t>(x) * outBytes;
                // Blue comes first in the file, so the outer two bytes swap places.
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
                if (outBytes == 4)
                {
                    d[3] = s[3];
                }
            }
            }
        }
    }
    return true;
}
