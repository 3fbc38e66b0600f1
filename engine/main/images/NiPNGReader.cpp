/*
 * Reads a PNG image in two passes. ParseHeader checks the signature and image header by hand and
 * picks the output format; Decode then lets libpng read the same bytes again from the start and
 * copies the rows into the prepared pixels. The colour type stored by ParseHeader decides between
 * the palette path and the RGBA path, so Decode depends on a ParseHeader call for the same file.
 * Palette indices are checked last, before the palette is attached.
 */
#include "engine/main/images/NiPNGReader.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace
{
struct PngSource
{
    const std::uint8_t* m_pucData;
    std::size_t m_uiSize;
    std::size_t m_uiPosition;
};

// libpng calls this for each piece of input it wants; the PngSource set with png_set_read_fn
// carries the position from call to call.
void ReadFromSource(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // The position never passes the size, so the subtraction cannot wrap, whereas adding length to
    // the position could.
    if (length > source->m_uiSize - source->m_uiPosition)
    {
        // png_error does not return, so the copy below is not reached with too large a length.
        png_error(png, "the file is cut short");
    }
    std::memcpy(out, source->m_pucData + source->m_uiPosition, length);
    source->m_uiPosition += length;
}

// libpng reports through these; the jump back to the reader ends the read.
void IgnoreMessage(png_structp, png_const_charp) {}

// Whether every chunk up to IEND lies inside the file. libpng allocates a chunk's declared length
// before it reads the bytes, so a damaged length would ask for gigabytes the file cannot hold.
bool ChunksFitInFile(const std::uint8_t* data, std::size_t size)
{
    std::size_t position = 8; // the signature
    // Twelve bytes are the least a chunk takes: length, type and checksum of four bytes each. The
    // caller must pass at least 8 bytes, or this subtraction would wrap.
    while (size - position >= 12)
    {
        const std::uint32_t length = (std::uint32_t{data[position]} << 24) | (std::uint32_t{data[position + 1]} << 16) |
                                     (std::uint32_t{data[position + 2]} << 8) | std::uint32_t{data[position + 3]};
        // With 100 bytes and the position at 8, a chunk may declare up to 80 bytes. This bound
        // also keeps the position from passing the size.
        if (length > size - position - 12)
        {
            return false;
        }
        const bool end = std::memcmp(data + position + 4, "IEND", 4) == 0;
        position += 12 + std::size_t{length};
        if (end)
        {
            return true;
        }
    }
    // Running out of chunks before IEND counts as a damaged file.
    return false;
}

// libpng's longjmp must not cross frames with destructors, so the decoding lives in plain C-style
// code; it fills the caller's prepared pixel data and palette entries.
bool DecodePng(const std::uint8_t* data, std::size_t size, bool palettised, bool packed4, std::uint32_t width,
               std::uint32_t height, std::uint8_t* out, NiPalette::Entry* palette, int* paletteCount)
{
    if (size < 8 || !ChunksFitInFile(data, size))
    {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &IgnoreMessage, &IgnoreMessage);
    if (!png)
    {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{data, size, 0};
    // An error inside any libpng call below comes back here with a nonzero value, and both structs
    // are freed on that path.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // An image larger than the header promised is refused by libpng before its rows are allocated.
    png_set_user_limits(png, width, height);
    png_set_read_fn(png, &source, &ReadFromSource);
    png_set_sig_bytes(png, 0);
    int transforms = PNG_TRANSFORM_STRIP_16;
    if (palettised)
    {
        // Packing spreads indices of 1, 2 or 4 bits to one byte per pixel. With packed4 the file's
        // two indices per byte are kept as they are.
        if (!packed4)
        {
            transforms |= PNG_TRANSFORM_PACKING;
        }
    }
    else
    {
        // Expanding widens small grey samples to 8 bits and turns a transparency chunk into alpha;
        // together with grey to RGB this leaves three or four channels.
        transforms |= PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_GRAY_TO_RGB;
    }
    png_read_png(png, info, transforms, nullptr);
    // The limits set above cap the size but do not fix it, and the loops below trust the caller's
    // width and height.
    if (png_get_image_width(png, info) != width || png_get_image_height(png, info) != height)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // The rows belong to the libpng structs, so they must be copied out before the structs are
    // destroyed.
    png_bytepp rows = png_get_rows(png, info);
    const png_byte channels = png_get_channels(png, info);
    const png_size_t rowBytes = png_get_rowbytes(png, info);
    bool ok = rows != nullptr;
    if (ok && palettised)
    {
        png_colorp colours = nullptr;
        int count = 0;
        png_bytep alpha = nullptr;
        int alphaCount = 0;
        png_color_16p unused = nullptr;
        if (png_get_PLTE(png, info, &colours, &count) && count > 0 && count <= 256)
        {
            if (!png_get_tRNS(png, info, &alpha, &alphaCount, &unused))
            {
                alphaCount = 0;
            }
            // The transparency chunk may be shorter than the palette: with 16 colours and 3 alpha
            // values, entries 3 to 15 become opaque.
            for (int i = 0; i < count; ++i)
            {
                palette[i] = {colours[i].red, colours[i].green, colours[i].blue,
                              i < alphaCount ? alpha[i] : static_cast<std::uint8_t>(255)};
            }
            *paletteCount = count;
        }
        else
        {
            ok = false;
        }
        // A row of 6 pixels takes 3 bytes when packed and 6 otherwise; rows are stored without
        // padding.
        const png_size_t need = packed4 ? width / 2 : width;
        ok = ok && rowBytes >= need;
        for (std::uint32_t y = 0; ok && y < height; ++y)
        {
            std::memcpy(out + static_cast<std::size_t>(y) * need, rows[y], need);
        }
    }
    else if (ok)
    {
        // The output has four bytes per pixel whatever the source has, so three-channel rows
        // cannot be copied whole and get an alpha of 255.
        ok = (channels == 3 || channels == 4) && rowBytes >= static_cast<png_size_t>(width) * channels;
        for (std::uint32_t y = 0; ok && y < height; ++y)
        {
            const png_bytep src = rows[y];
            std::uint8_t* dst = out + static_cast<std::size_t>(y) * width * 4;
            for (std::uint32_t x = 0; x < width; ++x)
            {
                dst[4 * x] = src[channels * x];
                dst[4 * x + 1] = src[channels * x + 1];
                dst[4 * x + 2] = src[channels * x + 2];
                dst[4 * x + 3] = channels == 4 ? src[channels * x + 3] : 255;
            }
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}
} // namespace

bool NiPNGReader::ParseHeader(ImageBytes& bytes, ImageHeader& header)
{
    static const std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::uint8_t signature[8];
    std::uint32_t length, width, height;
    std::uint8_t type[4], compression, filter, interlace;
    if (!bytes.Bytes(signature, 8) || std::memcmp(signature, Signature, 8) != 0)
    {
        return Refuse("not a PNG file");
    }
    if (!bytes.U32BE(length) || !bytes.Bytes(type, 4) || std::memcmp(type, "IHDR", 4) != 0)
    {
        return Refuse("the PNG file does not start with its image header");
    }
    // Compression, filter and interlace are read to prove that the header is complete; libpng
    // judges their values when it reads the header again.
    if (!bytes.U32BE(width) || !bytes.U32BE(height) || !bytes.U8(m_ucBitDepth) || !bytes.U8(m_ucColorType) ||
        !bytes.U8(compression) || !bytes.U8(filter) || !bytes.U8(interlace))
    {
        return Refuse("the header is cut short");
    }
    if (!CheckSize(width, height))
    {
        return false;
    }
    header.m_uiWidth = width;
    header.m_uiHeight = height;
    if (m_ucColorType == 3)
    {
        // Two indices per byte work only for an even width. A 5-pixel row takes 3 bytes in the
        // file, while a packed 5x2 level has room for 5 bytes in all, so odd widths get one byte
        // per index.
        header.m_kFormat = (m_ucBitDepth == 4 && !(width & 1)) ? PixelFormat::STD_PALA4 : PixelFormat::STD_PALA8;
    }
    else
    {
        header.m_kFormat = PixelFormat::STD_RGBA32;
    }
    header.m_kFileFormat = header.m_kFormat;
    return true;
}

bool NiPNGReader::Decode(ImageBytes& bytes, const ImageHeader& header, NiPixelData& pixels)
{
    const bool palettised = m_ucColorType == 3;
    const bool packed4 = header.m_kFormat == PixelFormat::STD_PALA4;
    // DecodePng accepts up to 256 colours and writes them without knowing the size of this table.
    std::vector<NiPalette::Entry> palette(256);
    int paletteCount = 0;
    if (!DecodePng(bytes.Data(), bytes.Size(), palettised, packed4, header.m_uiWidth, header.m_uiHeight,
                   pixels.GetPixels(), palette.data(), &paletteCount))
    {
        return Refuse("libpng could not read the image");
    }
    if (palettised)
    {
        // Indices past the file's palette would be read past the palette later.
        const std::uint32_t bytesTotal = pixels.GetSizeInBytes();
        const std::uint8_t* p = pixels.GetPixels();
        for (std::uint32_t i = 0; i < bytesTotal; ++i)
        {
            // A packed byte names two pixels, so both halves are tested: with 10 colours 0x39
            // passes and 0x3A is refused.
            const bool bad =
                packed4 ? ((p[i] >> 4) >= paletteCount || (p[i] & 0xF) >= paletteCount) : p[i] >= paletteCount;
            if (bad)
            {
                return Refuse("a pixel names a colour outside the palette");
            }
        }
        pixels.SetPalette(new NiPalette(true, static_cast<std::uint32_t>(paletteCount), palette.data()));
    }
    return true;
}
