/*
 * Turns an RgbaImage into the bytes of a whole BMP, DDS or PNG file in memory, leaving the writing
 * to disk to the caller. The BMP and DDS encoders lay out their headers by hand through PutU16 and
 * PutU32, so the order of those calls is the file layout and none can be moved or dropped alone.
 * The PNG encoder first packs the pixels into rows, then lets libpng append its output to a byte
 * vector through a callback. Row 0 of the image is its top row in all three.
 */
#include "tools/scenegen/ImageFiles.h"

#include <png.h>

namespace
{
// Shifting puts the low byte first whatever the host's byte order; bits above the lowest 16 are
// dropped, so 0x1234 becomes 34 12.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// The I/O pointer is the vector WritePng registered; libpng calls this many times with pieces of
// the file, in order.
void AppendToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Passing null instead would make libpng fall back to its own flush, which takes the I/O pointer
// for a FILE.
void FlushNothing(png_structp) {}

// libpng reports a failure by jumping back into this frame, which therefore holds no object
// with a destructor.
bool WritePng(png_structp png, png_infop info, std::uint32_t width, std::uint32_t height, bool alpha, png_bytep* rows,
              std::vector<std::uint8_t>* out)
{
    // This must come before the calls that can fail, since they jump back here with a non-zero
    // value. Bytes already appended stay in the vector, and EncodePng drops them.
    if (setjmp(png_jmpbuf(png)))
    {
        return false;
    }
    png_set_write_fn(png, out, AppendToVector, FlushNothing);
    png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}
} // namespace

std::vector<std::uint8_t> EncodeBmp(const RgbaImage& image)
{
    // Rows are padded to a multiple of four bytes: a width of 2 needs 6 bytes and takes 8, while a
    // width of 4 needs exactly 12.
    const std::uint32_t rowBytes = (image.Width() * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = rowBytes * image.Height();
    std::vector<std::uint8_t> out;
    out.reserve(54 + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    // The file size counts a 14-byte file header and a 40-byte info header, 54 together, before
    // the pixels.
    PutU32(out, 54 + pixelBytes);
    PutU32(out, 0);
    PutU32(out, 54); // offset of the pixels
    PutU32(out, 40); // info header size
    PutU32(out, image.Width());
    PutU32(out, image.Height()); // positive: rows from the bottom
    PutU16(out, 1);              // planes
    PutU16(out, 24);
    PutU32(out, 0); // no compression
    PutU32(out, pixelBytes);
    PutU32(out, 2835); // 72 dots per inch
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    // The test decrements after comparing, so the body sees Height() - 1 down to 0 and the
    // unsigned counter never indexes a wrapped row; a height of 0 skips the loop.
    for (std::uint32_t row = image.Height(); row-- > 0;)
    {
        for (std::uint32_t x = 0; x < image.Width(); ++x)
        {
            const Rgba8& p = image.At(x, row);
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
        }
        for (std::uint32_t pad = image.Width() * 3; pad < rowBytes; ++pad)
        {
            out.push_back(0);
        }
    }
    return out;
}

std::vector<std::uint8_t> EncodeDds(const RgbaImage& image)
{
    std::vector<std::uint8_t> out;
    out.reserve(128 + static_cast<std::size_t>(image.Width()) * image.Height() * 4);
    for (char ch : {'D', 'D', 'S', ' '})
    {
        out.push_back(static_cast<std::uint8_t>(ch));
    }
    PutU32(out, 124);                            // header size
    PutU32(out, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000); // caps, height, width, pitch, pixel format
    PutU32(out, image.Height());
    PutU32(out, image.Width());
    PutU32(out, image.Width() * 4); // pitch
    PutU32(out, 0);                 // depth
    PutU32(out, 0);                 // mipmap count
    for (int reserved = 0; reserved < 11; ++reserved)
    {
        PutU32(out, 0);
    }
    PutU32(out, 32);         // pixel format size
    PutU32(out, 0x40 | 0x1); // RGB with alpha
    PutU32(out, 0);          // no FourCC
    PutU32(out, 32);
    // The masks for red, green, blue and alpha apply to a little-endian 32-bit pixel, which is why
    // the loop below stores blue first and alpha last.
    PutU32(out, 0x00FF0000);
    PutU32(out, 0x0000FF00);
    PutU32(out, 0x000000FF);
    PutU32(out, 0xFF000000);
    PutU32(out, 0x1000); // texture
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    for (std::uint32_t y = 0; y < image.Height(); ++y)
    {
        for (std::uint32_t x = 0; x < image.Width(); ++x)
        {
            const Rgba8& p = image.At(x, y);
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
            // The header declares alpha for every image, so one without it is written as fully
            // opaque.
            out.push_back(image.HasAlpha() ? p.a : 255);
        }
    }
    return out;
}

std::vector<std::uint8_t> EncodePng(const RgbaImage& image)
{
    const std::uint32_t channels = image.HasAlpha() ? 4 : 3;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(image.Width()) * image.Height() * channels);
    std::vector<png_bytep> rowPointers(image.Height());
    for (std::uint32_t y = 0; y < image.Height(); ++y)
    {
        std::uint8_t* row = rows.data() + static_cast<std::size_t>(y) * image.Width() * channels;
        // libpng reads through these pointers later, so the rows buffer must keep its size from
        // here on.
        rowPointers[y] = row;
        for (std::uint32_t x = 0; x < image.Width(); ++x)
        {
            const Rgba8& p = image.At(x, y);
            row[x * channels + 0] = p.r;
            row[x * channels + 1] = p.g;
            row[x * channels + 2] = p.b;
            if (channels == 4)
            {
                row[x * channels + 3] = p.a;
            }
        }
    }
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
    {
        return {};
    }
    png_infop info = png_create_info_struct(png);
    // A null info skips the writing but still reaches the cleanup below, as does a failure inside
    // WritePng.
    const bool written =
        info && WritePng(png, info, image.Width(), image.Height(), image.HasAlpha(), rowPointers.data(), &out);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return written ? out : std::vector<std::uint8_t>();
}
