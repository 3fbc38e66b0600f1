// PNG through libpng, reading from and writing to memory.
#include "platform/d3dx9/ImageCodecs.h"

#include <csetjmp>
#include <cstring>
#include <png.h>

namespace d3dx9
{
namespace
{

// Read cursor over the caller's buffer, which it does not own. pos stays at or below size, which
// the subtraction in ReadCallback depends on.
struct MemoryInput
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

void ReadCallback(png_structp png, png_bytep out, png_size_t count)
{
    auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (in->size - in->pos < count)
    {
        // Does not return: png_error ends in ErrorCallback, which jumps out, so the copy below is
        // skipped.
        png_error(png, "unexpected end of PNG data");
    }
    std::memcpy(out, in->data + in->pos, count);
    in->pos += count;
}

void WriteCallback(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// Output goes straight into a memory buffer, so there is nothing to flush.
void FlushCallback(png_structp) {}

// libpng requires that an error handler not return. The message is stored first, because the jump
// lands in the setjmp branch of ReadPng or WritePng, which reports failure through that same
// string.
void ErrorCallback(png_structp png, png_const_charp message)
{
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

void WarningCallback(png_structp, png_const_charp) {}
} // namespace

bool ReadPng(const std::uint8_t* data, std::size_t size, ImageData& image, std::string& error)
{
    // The size test comes first so that the signature check does not read past a short buffer. It
    // consumes nothing: input starts at 0 and libpng reads the signature again.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0)
    {
        error = "not a PNG file";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, ErrorCallback, WarningCallback);
    if (!png)
    {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    MemoryInput input{data, size, 0};
    // Everything that must be cleaned up after a longjmp lives outside this frame's automatic
    // variables that change after setjmp.
    ImageLevel level;
    std::vector<png_bytep> rows;
    bool hasAlpha = false;
    // Reached both when info could not be created and when a later libpng call fails and jumps
    // back here.
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (error.empty())
        {
            error = "damaged PNG file";
        }
        return false;
    }
    png_set_read_fn(png, &input, ReadCallback);
    // Set before the header is read, so an oversized image fails in png_read_info, before
    // MakeLevel is given its dimensions.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    // Transparency may come from an alpha channel or from a tRNS chunk, which png_set_expand turns
    // into alpha.
    hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    // Together these requests bring palette, grey, 16-bit and RGB images to 8-bit B, G, R, A. The
    // filler adds an opaque alpha only where the image has none. The row pointers below count on 4
    // bytes per pixel.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    level = MakeLevel(width, height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
    {
        // libpng decodes directly into the level, so its buffer must not be resized until reading
        // ends.
        rows[y] = level.bgra.data() + static_cast<std::size_t>(y) * width * 4;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // The caller's image is first touched here, after decoding has succeeded, so a failure leaves
    // it unchanged.
    image = ImageData{};
    image.info = {width, height, 1, 1, hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_PNG};
    image.levels.push_back(std::move(level));
    return true;
}

bool WritePng(const ImageLevel& level, Bytes& out, std::string& error)
{
    if (level.width == 0 || level.height == 0)
    {
        error = "empty image";
        return false;
    }
    // WriteCallback appends, so old contents must go first. After a failure, out may hold part of
    // a file.
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, ErrorCallback, WarningCallback);
    if (!png)
    {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, WriteCallback, FlushCallback);
    png_set_IHDR(png, info, level.width, level.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The level's rows are B, G, R, A while the file stores RGBA; libpng swaps them as it writes.
    png_set_bgr(png);
    png_write_info(png, info);
    for (UINT y = 0; y < level.height; ++y)
    {
        png_write_row(png, const_cast<png_bytep>(level.bgra.data() + static_cast<std::size_t>(y) * level.width * 4));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace d3dx9
