// JPEG saving through libjpeg-turbo (screenshots); loading JPEG is not something the program does.
#include "platform/d3dx9/ImageCodecs.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <jpeglib.h>

namespace d3dx9
{
namespace
{
// `base` must stay the first member, because `ErrorExit` casts libjpeg's pointer to it back to the
// whole struct.
struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which ends the process. It must not return, so it saves the
// message and jumps back into `WriteJpeg`.
void ErrorExit(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    info->err->format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}
} // namespace

bool WriteJpeg(const ImageLevel& level, Bytes& out, std::string& error)
{
    if (level.width == 0 || level.height == 0)
    {
        error = "empty image";
        return false;
    }
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ErrorExit;
    unsigned char* buffer = nullptr;
    unsigned long bufferSize = 0;
    // Allocated before `setjmp`, so that a jump back does not skip its destructor.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(level.width) * 3);
    // Returns 0 when first called and 1 when `ErrorExit` jumps here, so this block is the cleanup
    // for any libjpeg failure below.
    if (setjmp(errors.jump))
    {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        error = errors.message;
        return false;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates the output and grows it as needed; freeing it is left to this function.
    jpeg_mem_dest(&info, &buffer, &bufferSize);
    info.image_width = level.width;
    info.image_height = level.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    // `jpeg_write_scanlines` advances `next_scanline`, which drives the loop.
    while (info.next_scanline < info.image_height)
    {
        const std::uint8_t* src = level.bgra.data() + static_cast<std::size_t>(info.next_scanline) * level.width * 4;
        for (UINT x = 0; x < level.width; ++x)
        {
            // Reorders B, G, R, A to R, G, B and drops alpha.
            row[x * 3] = src[x * 4 + 2];
            row[x * 3 + 1] = src[x * 4 + 1];
            row[x * 3 + 2] = src[x * 4];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Must precede the copy, as finishing flushes the remaining data and sets the final `buffer`
    // and `bufferSize`.
    jpeg_finish_compress(&info);
    out.assign(buffer, buffer + bufferSize);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return true;
}

} // namespace d3dx9
