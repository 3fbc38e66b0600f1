// Targa files: true colour (16, 24, 32 bits), grey and colour-mapped, raw or run-length encoded.
#include "platform/d3dx9/ImageCodecs.h"
#include "platform/gpucodec/ByteReader.h"

namespace d3dx9
{
using gpucodec::ByteReader;

namespace
{
}

// Decodes in stages that must follow the file's order: header, id field, colour map, pixels.
// Pixels are first unpacked into raw in their stored layout, then turned into top-down,
// left-to-right 8-bit BGRA. The image is assigned only at the end, so on failure the caller's
// image keeps its old contents and error holds the reason.
bool ReadTga(const std::uint8_t* data, std::size_t size, ImageData& image, std::string& error)
{
    ByteReader in(data, size);
    const std::uint8_t idLength = in.U8();
    const std::uint8_t mapType = in.U8();
    const std::uint8_t type = in.U8();
    const std::uint16_t mapFirst = in.U16();
    const std::uint16_t mapLength = in.U16();
    const std::uint8_t mapBits = in.U8();
    // The four bytes skipped are the picture's x and y origin, which play no part in decoding.
    in.Skip(4);
    const std::uint16_t width = in.U16();
    const std::uint16_t height = in.U16();
    const std::uint8_t bits = in.U8();
    const std::uint8_t descriptor = in.U8();
    if (!in.Ok())
    {
        error = "truncated TGA header";
        return false;
    }
    // Bit 3 marks run-length encoding and the low bits give the kind: 1 colour-mapped, 2 true
    // colour, 3 grey. Type 10 is 8 + 2, run-length true colour. The mask 0xB lets only bits 0, 1
    // and 3 through, so a type such as 0x12 is refused although its low bits look valid.
    const std::uint8_t baseType = type & 7;
    const bool rle = (type & 8) != 0;
    if ((baseType != 1 && baseType != 2 && baseType != 3) || (type & ~0xBu) != 0 || mapType > 1)
    {
        error = "unsupported TGA image type";
        return false;
    }
    // This also bounds the buffers sized from width and height further down.
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide)
    {
        error = "bad TGA dimensions";
        return false;
    }
    const bool validBits = baseType == 1
                               ? bits == 8
                               : (baseType == 3 ? bits == 8 : (bits == 15 || bits == 16 || bits == 24 || bits == 32));
    if (!validBits)
    {
        error = "unsupported TGA bit depth";
        return false;
    }
    in.Skip(idLength);
    std::vector<std::uint8_t> palette; // BGRA entries
    // A map is read even when the picture is true colour or grey, because the pixels start after
    // it; its entries are then unused.
    if (mapType == 1)
    {
        // Rounds up to whole bytes, so 15-bit and 16-bit entries both take 2. An 8-bit entry gives
        // 1 and is refused.
        const unsigned entryBytes = (mapBits + 7u) / 8u;
        if (entryBytes < 2 || entryBytes > 4)
        {
            error = "unsupported TGA colour map";
            return false;
        }
        // The table is sized to be indexed directly by pixel value. With mapFirst 16 and mapLength
        // 8 it has 24 entries, and the first 16, which the file doesn't supply, stay zero in all
        // four channels, alpha included.
        palette.resize(static_cast<std::size_t>(mapFirst + mapLength) * 4, 0);
        for (unsigned i = 0; i < mapLength; ++i)
        {
            std::uint8_t* e = &palette[(mapFirst + i) * 4];
            if (entryBytes == 2)
            {
                const unsigned v = in.U16();
                // Scales 5 bits to 8 so that both ends are exact: 0 stays 0, 31 becomes 255, and
                // 16 becomes 4080 / 31 = 131.
                e[0] = static_cast<std::uint8_t>((v & 31) * 255 / 31);
                e[1] = static_cast<std::uint8_t>(((v >> 5) & 31) * 255 / 31);
                e[2] = static_cast<std::uint8_t>(((v >> 10) & 31) * 255 / 31);
                e[3] = 255;
                continue;
            }
            e[0] = in.U8();
            e[1] = in.U8();
            e[2] = in.U8();
            e[3] = entryBytes == 4 ? in.U8() : 255;
        }
    }
    else if (baseType == 1)
    {
        error = "colour-mapped TGA without a colour map";
        return false;
    }
    const unsigned pixelBytes = (bits + 7u) / 8u;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    std::vector<std::uint8_t> raw(count * pixelBytes);
    if (rle)
    {
        std::size_t filled = 0;
        while (filled < count)
        {
            const std::uint8_t header = in.U8();
            // The low seven bits hold the run length minus one, so a packet covers 1 to 128
            // pixels. Header 0x83 repeats one pixel 4 times, while 0x03 is followed by 4 separate
            // pixels. A run may cross the end of a row but not the end of the picture, which keeps
            // the copies below inside raw.
            const std::size_t run = (header & 0x7Fu) + 1u;
            if (!in.Ok() || run > count - filled)
            {
                error = "damaged TGA run-length data";
                return false;
            }
            if (header & 0x80)
            {
                const std::uint8_t* pixel = in.Take(pixelBytes);
                if (!pixel)
                {
                    error = "damaged TGA run-length data";
                    return false;
                }
                for (std::size_t i = 0; i < run; ++i)
                {
                    std::copy(pixel, pixel + pixelBytes, raw.begin() + (filled + i) * pixelBytes);
                }
            }
            else
            {
                const std::uint8_t* pixels = in.Take(run * pixelBytes);
                if (!pixels)
                {
                    error = "damaged TGA run-length data";
                    return false;
                }
                std::copy(pixels, pixels + run * pixelBytes, raw.begin() + filled * pixelBytes);
            }
            filled += run;
        }
    }
    else
    {
        const std::uint8_t* pixels = in.Take(raw.size());
        if (!pixels)
        {
            error = "truncated TGA pixel data";
            return false;
        }
        std::copy(pixels, pixels + raw.size(), raw.begin());
    }
    const bool topDown = (descriptor & 0x20) != 0;
    const bool rightToLeft = (descriptor & 0x10) != 0;
    // Decides whether the top bit of a 16-bit pixel means anything. It counts as alpha only if the
    // descriptor declares alpha bits; otherwise, and for 15-bit files, the pixel is opaque.
    const bool alpha = bits == 32 || (bits == 16 && (descriptor & 0x0F) != 0);
    ImageLevel level = MakeLevel(width, height);
    for (unsigned y = 0; y < height; ++y)
    {
        // Rows are stored bottom-up unless the descriptor says otherwise: in a picture 4 rows
        // high, output row 0 then comes from stored row 3.
        const unsigned srcY = topDown ? y : height - 1 - y;
        for (unsigned x = 0; x < width; ++x)
        {
            const unsigned srcX = rightToLeft ? width - 1 - x : x;
            const std::uint8_t* p = &raw[(static_cast<std::size_t>(srcY) * width + srcX) * pixelBytes];
            std::uint8_t* out = &level.bgra[(static_cast<std::size_t>(y) * width + x) * 4];
            if (baseType == 1)
            {
                const std::size_t index = p[0];
                // An index past the table gives opaque black instead of an error. With 16 entries
                // the table has 64 bytes: index 15 ends at byte 63 and passes, index 16 would need
                // byte 67 and doesn't.
                if (index * 4 + 3 < palette.size())
                {
                    std::copy(&palette[index * 4], &palette[index * 4] + 4, out);
                }
                else
                {
                    out[0] = out[1] = out[2] = 0;
                    out[3] = 255;
                }
            }
            else if (baseType == 3)
            {
                out[0] = out[1] = out[2] = p[0];
                out[3] = 255;
            }
            else if (pixelBytes == 2)
            {
                const unsigned v = p[0] | (p[1] << 8);
                out[0] = static_cast<std::uint8_t>((v & 31) * 255 / 31);
                out[1] = static_cast<std::uint8_t>(((v >> 5) & 31) * 255 / 31);
                out[2] = static_cast<std::uint8_t>(((v >> 10) & 31) * 255 / 31);
                out[3] = (!alpha || (v & 0x8000)) ? 255 : 0;
            }
            else
            {
                out[0] = p[0];
                out[1] = p[1];
                out[2] = p[2];
                out[3] = pixelBytes == 4 ? p[3] : 255;
            }
        }
    }
    image = ImageData{};
    // Names the format the file was stored in, for the image info only; the pixels in level are
    // 8-bit BGRA in every case.
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    if (baseType == 3)
    {
        format = D3DFMT_L8;
    }
    else if (baseType == 1)
    {
        format = D3DFMT_P8;
    }
    else if (bits == 24)
    {
        format = D3DFMT_R8G8B8;
    }
    else if (pixelBytes == 2)
    {
        format = alpha ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
    }
    image.info = {width, height, 1, 1, format, D3DRTYPE_TEXTURE, D3DXIFF_TGA};
    image.levels.push_back(std::move(level));
    return true;
}

// Writes uncompressed 32-bit true colour whatever the source was. The size is checked before out
// is touched, since the header has only 16 bits for each side. Existing contents of out are
// replaced.
bool WriteTga(const ImageLevel& level, Bytes& out, std::string& error)
{
    if (level.width == 0 || level.height == 0 || level.width > 65535 || level.height > 65535)
    {
        error = "image size does not fit a TGA file";
        return false;
    }
    out.assign(18, 0);
    out[2] = 2;
    // Sizes are stored low byte first: a width of 300 (0x012C) becomes 0x2C, then 0x01.
    out[12] = static_cast<std::uint8_t>(level.width);
    out[13] = static_cast<std::uint8_t>(level.width >> 8);
    out[14] = static_cast<std::uint8_t>(level.height);
    out[15] = static_cast<std::uint8_t>(level.height >> 8);
    out[16] = 32;
    out[17] = 0x28; // top-down, 8 alpha bits
    // The rows go out unchanged because the header declares them top-down, the order ReadTga also
    // produces. The level must hold at least width * height * 4 bytes; anything beyond that isn't
    // written.
    out.insert(out.end(), level.bgra.begin(),
               level.bgra.begin() + static_cast<std::ptrdiff_t>(level.width) * level.height * 4);
    return true;
}
} // namespace d3dx9
