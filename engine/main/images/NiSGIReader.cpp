/*
 * Reads SGI images, plain or run-length coded, into 8-bit RGB or RGBA. The file stores one whole
 * channel after another with the bottom row first, so Decode scatters samples into interleaved
 * pixels and flips the rows. ParseHeader leaves the position at the pixels or the scanline table
 * and stores the storage kind, sample size and channel count that Decode goes by. A last pass
 * spreads grey over the three colours.
 */
#include "engine/main/images/NiSGIReader.h"

#include <vector>

bool NiSGIReader::ParseHeader(ImageBytes& bytes, ImageHeader& header)
{
    std::uint16_t magic, dimension, width, height;
    if (!bytes.U16BE(magic) || magic != 474)
    {
        return Refuse("not an SGI image");
    }
    // The fields read so far take 12 bytes and the skip takes 500, which completes the 512-byte
    // header.
    if (!bytes.U8(m_ucStorage) || !bytes.U8(m_ucBytesPerChannel) || !bytes.U16BE(dimension) || !bytes.U16BE(width) ||
        !bytes.U16BE(height) || !bytes.U16BE(m_usChannels) || !bytes.Skip(4 + 4 + 84 + 4 + 404))
    {
        return Refuse("the header is cut short");
    }
    if (m_ucStorage > 1)
    {
        return Refuse("unknown storage");
    }
    if (m_ucBytesPerChannel != 1 && m_ucBytesPerChannel != 2)
    {
        return Refuse("channels of other than one or two bytes");
    }
    if (m_usChannels == 0 || m_usChannels > 4)
    {
        return Refuse("unsupported channel count");
    }
    if (!CheckSize(width, height))
    {
        return false;
    }
    header.m_uiWidth = width;
    header.m_uiHeight = height;
    // Two channels are grey with alpha, so they need four output bytes as well.
    header.m_kFormat = (m_usChannels == 2 || m_usChannels == 4) ? PixelFormat::STD_RGBA32 : PixelFormat::STD_RGB24;
    header.m_kFileFormat = header.m_kFormat;
    return true;
}

bool NiSGIReader::Decode(ImageBytes& bytes, const ImageHeader& header, NiPixelData& pixels)
{
    const std::uint32_t width = header.m_uiWidth;
    const std::uint32_t height = header.m_uiHeight;
    const std::uint32_t outBytes = header.m_kFormat.m_ucBitsPerPixel / 8;
    const std::uint32_t bpc = m_ucBytesPerChannel;
    // With a 3x2 RGB image, file row 0, x 1 and channel 2 land at (1 * 3 + 1) * 3 + 2 = 14, in the
    // lower output row.
    auto put = [&](std::uint32_t channel, std::uint32_t fileRow, std::uint32_t x, std::uint8_t value)
    { pixels.GetPixels()[(static_cast<std::size_t>(height - 1 - fileRow) * width + x) * outBytes + channel] = value; };
    if (m_ucStorage == 0)
    {
        // Worked out in size_t, as sides of up to 65535 can exceed 32 bits.
        const std::size_t need = static_cast<std::size_t>(width) * height * m_usChannels * bpc;
        if (bytes.Remaining() < need)
        {
            return Refuse("the pixels are cut short");
        }
        const std::uint8_t* data = bytes.Here();
        for (std::uint32_t c = 0; c < m_usChannels; ++c)
        {
            for (std::uint32_t r = 0; r < height; ++r)
            {
                for (std::uint32_t x = 0; x < width; ++x)
                {
                    // Samples are big-endian, so the first byte of a two-byte sample is its high
                    // byte and the low one is dropped.
                    put(c, r, x, data[((static_cast<std::size_t>(c) * height + r) * width + x) * bpc]);
                }
            }
        }
    }
    else
    {
        const std::size_t lines = static_cast<std::size_t>(m_usChannels) * height;
        std::vector<std::uint32_t> starts(lines), lengths(lines);
        for (std::uint32_t& s : starts)
        {
            if (!bytes.U32BE(s))
            {
                return Refuse("the scanline table is cut short");
            }
        }
        for (std::uint32_t& l : lengths)
        {
            if (!bytes.U32BE(l))
            {
                return Refuse("the scanline table is cut short");
            }
        }
        for (std::size_t line = 0; line < lines; ++line)
        {
            // Offsets count from the file start; every scanline must lie inside the file.
            const std::size_t start = starts[line];
            const std::size_t end = start + lengths[line];
            // The position now stands just behind both tables, so a scanline cannot start inside
            // them.
            if (start < bytes.Position() || end > bytes.Size())
            {
                return Refuse("a scanline lies outside the file");
            }
            const std::uint8_t* p = bytes.Data() + start;
            const std::uint8_t* stop = bytes.Data() + end;
            const auto channel = static_cast<std::uint32_t>(line / height);
            const auto row = static_cast<std::uint32_t>(line % height);
            std::uint32_t x = 0;
            while (x < width && p + bpc <= stop)
            {
                // Control values are as wide as a sample, and the count sits in the last, lowest
                // byte.
                const std::uint8_t control = p[bpc - 1];
                p += bpc;
                // The low seven bits are the count and the top bit picks the kind: 0x83 is
                // followed by three samples to copy, 0x03 by one sample to repeat three times. A
                // count of 0 ends the row.
                const std::uint32_t count = control & 0x7F;
                if (!count)
                {
                    break;
                }
                if (control & 0x80)
                {
                    // Stopping at the width keeps an overlong run from spilling into the
                    // neighbouring row.
                    for (std::uint32_t i = 0; i < count && x < width; ++i, ++x)
                    {
                        if (p + bpc > stop)
                        {
                            return Refuse("a scanline is cut short");
                        }
                        put(channel, row, x, p[0]);
                        p += bpc;
                    }
                }
                else
                {
                    if (p + bpc > stop)
                    {
                        return Refuse("a scanline is cut short");
                    }
                    const std::uint8_t value = p[0];
                    p += bpc;
                    for (std::uint32_t i = 0; i < count && x < width; ++i, ++x)
                    {
                        put(channel, row, x, value);
                    }
                }
            }
        }
    }
    // Grey images have so far filled just the first byte of a pixel, or the first two with alpha;
    // three and four channels are already complete.
    const std::uint32_t count = width * height;
    std::uint8_t* out = pixels.GetPixels();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint8_t* d = out + static_cast<std::size_t>(i) * outBytes;
        if (m_usChannels == 1)
        {
            d[1] = d[2] = d[0];
        }
        else if (m_usChannels == 2)
        {
            // The alpha was put in byte 1 and must move to byte 3 before grey overwrites it.
            d[3] = d[1];
            d[1] = d[2] = d[0];
        }
    }
    return true;
}
