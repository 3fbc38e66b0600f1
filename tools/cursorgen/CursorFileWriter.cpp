/*
 * Builds both kinds of cursor file as byte vectors in memory, with numbers written low byte first.
 * A static file is a directory followed by the images; the images are encoded while the directory
 * is written, because each entry needs the size and offset of its image. An animated file wraps
 * each frame as a complete one-image cursor file in a RIFF chunk, and its total size is filled in
 * at the end.
 */
#include "tools/cursorgen/CursorFileWriter.h"

#include <cstring>

namespace
{
// Only the low 16 bits are kept; Put32 relies on this order, low half first.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Reads exactly four characters, so shorter ids must be padded with spaces, as "seq " is.
void PutId(std::vector<std::uint8_t>& out, const char* id)
{
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(static_cast<std::uint8_t>(id[i]));
    }
}

// Overwrites bytes in place, so the four bytes from `at` on must already exist.
void Set32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The image's DIB: header with the doubled height, colour rows and mask rows, bottom row first.
std::vector<std::uint8_t> EncodeDib(const CursorImage& image)
{
    // The pixel vector must hold width * height entries, since the loops below index it unchecked.
    std::vector<std::uint8_t> out;
    Put32(out, 40);
    Put32(out, image.width);
    Put32(out, image.height * 2);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    // One bit a pixel, each row rounded up to whole 32-bit words: width 32 needs 4 bytes, width 33
    // needs 8.
    const std::uint32_t maskStride = (image.width + 31) / 32 * 4;
    // For 32 x 32 this is 4096 colour bytes plus 128 mask bytes, 4224 in all.
    Put32(out, image.width * image.height * 4 + maskStride * image.height);
    for (int i = 0; i < 4; ++i)
    {
        Put32(out, 0);
    }
    for (std::uint32_t row = 0; row < image.height; ++row)
    {
        const std::uint32_t y = image.height - 1 - row;
        for (std::uint32_t x = 0; x < image.width; ++x)
        {
            // Low byte first turns 0xAARRGGBB into blue, green, red, alpha, the order a 32-bit DIB
            // uses.
            Put32(out, image.pixels[y * image.width + x]);
        }
    }
    for (std::uint32_t row = 0; row < image.height; ++row)
    {
        const std::uint32_t y = image.height - 1 - row;
        std::vector<std::uint8_t> mask(maskStride, 0);
        for (std::uint32_t x = 0; x < image.width; ++x)
        {
            if ((image.pixels[y * image.width + x] >> 24) == 0)
            {
                // The leftmost pixel takes the highest bit: x = 9 sets 0x40 in byte 1. Partly
                // transparent pixels leave their bit clear.
                mask[x / 8] = static_cast<std::uint8_t>(mask[x / 8] | (0x80 >> (x % 8)));
            }
        }
        out.insert(out.end(), mask.begin(), mask.end());
    }
    return out;
}

void PutChunk(std::vector<std::uint8_t>& out, const char* id, const std::vector<std::uint8_t>& data)
{
    PutId(out, id);
    Put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    // RIFF chunks start at even offsets. The pad byte isn't counted in the size written above.
    if (data.size() % 2 != 0)
    {
        out.push_back(0);
    }
}
} // namespace

std::vector<std::uint8_t> EncodeCursorFile(const std::vector<CursorImage>& images)
{
    std::vector<std::uint8_t> out;
    Put16(out, 0);
    // Type 2 marks a cursor, whose entries carry a hot spot where icons carry planes and bit
    // depth.
    Put16(out, 2);
    Put16(out, static_cast<std::uint32_t>(images.size()));
    std::vector<std::vector<std::uint8_t>> dibs;
    // The images start after the 6-byte header and 16 bytes an entry: at 22 for one image. With
    // two 32 x 32 images they start at 38 and 4302.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const CursorImage& image : images)
    {
        dibs.push_back(EncodeDib(image));
        // The field is one byte, so 256 is written as 0.
        out.push_back(static_cast<std::uint8_t>(image.width >= 256 ? 0 : image.width));
        out.push_back(static_cast<std::uint8_t>(image.height >= 256 ? 0 : image.height));
        out.push_back(0);
        out.push_back(0);
        Put16(out, image.hotSpotX);
        Put16(out, image.hotSpotY);
        Put32(out, static_cast<std::uint32_t>(dibs.back().size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(dibs.back().size());
    }
    for (const std::vector<std::uint8_t>& dib : dibs)
    {
        out.insert(out.end(), dib.begin(), dib.end());
    }
    return out;
}

std::vector<std::uint8_t> EncodeAnimatedCursorFile(const std::vector<CursorImage>& frames,
                                                   const std::vector<AnimationStep>& steps,
                                                   std::uint32_t defaultJiffies)
{
    std::vector<std::uint8_t> header;
    // The header counts itself: nine 32-bit fields.
    Put32(header, 36);
    Put32(header, static_cast<std::uint32_t>(frames.size()));
    Put32(header, static_cast<std::uint32_t>(steps.size()));
    const std::uint32_t width = frames.empty() ? 0 : frames.front().width;
    const std::uint32_t height = frames.empty() ? 0 : frames.front().height;
    Put32(header, width);
    Put32(header, height);
    Put32(header, 32);
    Put32(header, 1);
    Put32(header, defaultJiffies);
    Put32(header, 3); // frames are cursor files, and an order follows
    std::vector<std::uint8_t> rates;
    std::vector<std::uint8_t> order;
    // Rates and order run in parallel, one entry a step, so a frame may appear in several steps.
    for (const AnimationStep& step : steps)
    {
        Put32(rates, step.jiffies);
        Put32(order, step.frame);
    }
    std::vector<std::uint8_t> frameList;
    // The list type belongs to the chunk's data, so the LIST size includes it.
    PutId(frameList, "fram");
    for (const CursorImage& frame : frames)
    {
        PutChunk(frameList, "icon", EncodeCursorFile({frame}));
    }

    std::vector<std::uint8_t> out;
    PutId(out, "RIFF");
    Put32(out, 0);
    PutId(out, "ACON");
    PutChunk(out, "anih", header);
    PutChunk(out, "rate", rates);
    PutChunk(out, "seq ", order);
    PutChunk(out, "LIST", frameList);
    // The RIFF size leaves out the id and the size field itself, 8 bytes, but counts "ACON".
    Set32(out, 4, static_cast<std::uint32_t>(out.size() - 8));
    return out;
}
