// Windows bitmaps: 1, 4, 8 (paletted), 16, 24 and 32 bits, uncompressed or with bit fields,
// bottom-up or top-down.
#include "platform/d3dx9/ImageCodecs.h"
#include "platform/gpucodec/ByteReader.h"

#include <bit>
#include <cstdlib>

namespace d3dx9
{
using gpucodec::ByteReader;
using gpucodec::PutU16;
using gpucodec::PutU32;

namespace
{

// Extracts the masked bits and scales them to 0..255, rounding down. For mask 0x7C00 the shift is
// 10 and the maximum 31, so pixel 0x4000 holds 16 and yields 16 * 255 / 31 = 131. An absent
// channel counts as full.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask)
{
    if (mask == 0)
    {
        return 255;
    }
    const int shift = std::countr_zero(mask);
    const std::uint32_t max = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / max);
}
} // namespace

// Reads the headers in file order, validates them, then expands each pixel to BGRA. On failure it
// sets the error and leaves the image as it was.
bool ReadBmp(const std::uint8_t* data, std::size_t size, ImageData& image, std::string& error)
{
    ByteReader in(data, size);
    if (in.U8() != 'B' || in.U8() != 'M')
    {
        error = "not a BMP file";
        return false;
    }
    // Passes over the file size and the reserved fields.
    in.Skip(8);
    const std::uint32_t pixelOffset = in.U32();
    const std::uint32_t headerSize = in.U32();
    // The fields read below fill a 40-byte info header, so shorter header kinds are refused.
    if (!in.Ok() || headerSize < 40)
    {
        error = "unsupported BMP header";
        return false;
    }
    const std::int32_t width = static_cast<std::int32_t>(in.U32());
    // Read as signed because a negative height marks rows stored top-down.
    const std::int32_t rawHeight = static_cast<std::int32_t>(in.U32());
    in.U16();
    const std::uint16_t bits = in.U16();
    const std::uint32_t compression = in.U32();
    in.Skip(12);
    std::uint32_t colours = in.U32();
    in.U32();
    // Red, green, blue and alpha masks. These defaults suit 24 and 32 bits; 16-bit files without
    // masks of their own use 5 bits per channel.
    std::uint32_t masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0};
    if (bits == 16)
    {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    // The reader now stands 40 bytes into the info header, where the masks lie whether they belong
    // to a longer header or follow a short one.
    if (compression == 3 || compression == 6)
    {
        masks[0] = in.U32();
        masks[1] = in.U32();
        masks[2] = in.U32();
        // A short header with compression 3 carries just three masks; reading a fourth would take
        // in bytes that are not a mask.
        masks[3] = headerSize >= 56 || compression == 6 ? in.U32() : 0;
    }
    const bool topDown = rawHeight < 0;
    const std::uint32_t height = static_cast<std::uint32_t>(std::abs(rawHeight));
    if (!in.Ok() || width <= 0 || height == 0 || static_cast<std::uint32_t>(width) > kMaxImageSide ||
        height > kMaxImageSide)
    {
        error = "bad BMP dimensions";
        return false;
    }
    if (compression != 0 && compression != 3 && compression != 6)
    {
        error = "compressed BMP files are not supported";
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    {
        error = "unsupported BMP bit depth";
        return false;
    }
    std::vector<std::uint8_t> palette;
    if (bits <= 8)
    {
        // Zero means a full palette, 256 entries at 8 bits; oversized counts are cut to that.
        if (colours == 0 || colours > (1u << bits))
        {
            colours = 1u << bits;
        }
        // The palette follows the 14-byte file header and the info header, whatever its length.
        in.Seek(14 + headerSize);
        const std::uint8_t* entries = in.Take(static_cast<std::size_t>(colours) * 4);
        if (!entries)
        {
            error = "truncated BMP palette";
            return false;
        }
        palette.assign(entries, entries + colours * 4);
    }
    // Rows are padded to 4 bytes: 3 pixels at 24 bits make 72 bits, rounded up to 12 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    // The offset is tested first so that the subtraction cannot wrap around.
    if (pixelOffset > size || size - pixelOffset < stride * height)
    {
        error = "truncated BMP pixel data";
        return false;
    }
    const UINT w = static_cast<UINT>(width);
    ImageLevel level = MakeLevel(w, height);
    const bool alphaMask = masks[3] != 0;
    for (std::uint32_t y = 0; y < height; ++y)
    {
        // Output is always top-down, so bottom-up files are read from their last stored row.
        const std::uint8_t* row = data + pixelOffset + stride * (topDown ? y : height - 1 - y);
        std::uint8_t* out = level.bgra.data() + static_cast<std::size_t>(y) * w * 4;
        for (UINT x = 0; x < w; ++x, out += 4)
        {
            if (bits <= 8)
            {
                const std::size_t bitPos = static_cast<std::size_t>(x) * bits;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12:
                // byte 1, shift 0, the low half.
                const unsigned index = (row[bitPos / 8] >> (8 - bits - bitPos % 8)) & ((1u << bits) - 1);
                // Indices beyond a shortened palette become black instead of reading past its end.
                if (index >= colours)
                {
                    out[0] = out[1] = out[2] = 0;
                }
                else
                {
                    out[0] = palette[index * 4];
                    out[1] = palette[index * 4 + 1];
                    out[2] = palette[index * 4 + 2];
                }
                out[3] = 255;
                continue;
            }
            std::uint32_t pixel = 0;
            for (unsigned i = 0; i < bits / 8u; ++i)
            {
                // Assembles the pixel from little-endian bytes, the order the masks are defined
                // for.
                pixel |= static_cast<std::uint32_t>(row[x * (bits / 8) + i]) << (8 * i);
            }
            out[2] = Channel(pixel, masks[0]);
            out[1] = Channel(pixel, masks[1]);
            out[0] = Channel(pixel, masks[2]);
            out[3] = alphaMask ? Channel(pixel, masks[3]) : 255;
        }
    }
    image = ImageData{};
    // The format describes the file, not the level, which holds BGRA in each case.
    image.info = {w,
                  height,
                  1,
                  1,
                  alphaMask ? D3DFMT_A8R8G8B8 : (bits <= 8 ? D3DFMT_P8 : D3DFMT_X8R8G8B8),
                  D3DRTYPE_TEXTURE,
                  D3DXIFF_BMP};
    if (bits == 24)
    {
        image.info.Format = D3DFMT_R8G8B8;
    }
    image.levels.push_back(std::move(level));
    return true;
}

// Writes a bottom-up 32-bit file with explicit masks. A 2x2 image gives 122 header bytes and 16
// pixel bytes, 138 in total.
bool WriteBmp(const ImageLevel& level, Bytes& out, std::string& error)
{
    if (level.width == 0 || level.height == 0)
    {
        error = "empty image";
        return false;
    }
    // 32 bits with an alpha mask keeps the alpha channel through a save and load.
    const std::uint32_t headerSize = 108;
    const std::uint32_t pixelBytes = level.width * level.height * 4;
    out.clear();
    out.push_back('B');
    out.push_back('M');
    PutU32(out, 14 + headerSize + pixelBytes);
    PutU32(out, 0);
    PutU32(out, 14 + headerSize);
    PutU32(out, headerSize);
    PutU32(out, level.width);
    PutU32(out, level.height);
    PutU16(out, 1);
    PutU16(out, 32);
    PutU32(out, 3);
    PutU32(out, pixelBytes);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    // These masks match BGRA byte order, so rows can be copied unchanged.
    PutU32(out, 0x00FF0000u);
    PutU32(out, 0x0000FF00u);
    PutU32(out, 0x000000FFu);
    PutU32(out, 0xFF000000u);
    PutU32(out, 0x73524742u); // "sRGB"
    // Zero-fills the rest of the header; the pixels must start exactly at the offset written
    // above.
    out.resize(14 + headerSize, 0);
    for (UINT y = level.height; y-- > 0;)
    {
        const std::uint8_t* row = level.bgra.data() + static_cast<std::size_t>(y) * level.width * 4;
        // Four bytes per pixel already meet the row alignment, so no padding is needed.
        out.insert(out.end(), row, row + level.width * 4);
    }
    return true;
}
} // namespace d3dx9
