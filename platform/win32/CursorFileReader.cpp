/*
 * Turns the bytes of a static or RIFF animated cursor file into an HICON__ with ARGB frames, and
 * tells which animation step is due at a given time. ReadCursorFile picks the path from the first
 * 12 bytes. The animated path cuts the file into chunks and hands its icon chunks to
 * ReadStaticCursor, which also reads plain files: it picks the directory entry that fits best,
 * decodes and masks it, and stretches it. Chunks point into the caller's buffer, so that buffer
 * must outlive the reading.
 */
#include "platform/win32/CursorFileReader.h"

#include "platform/win32/ImageObjects.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
// The width or height used when the caller gives none but asks for the default size.
constexpr int kSystemCursorSize = 32;
// Far more than any cursor needs; keeps a damaged count from asking for huge amounts of memory.
constexpr std::uint32_t kMaxAnimationFrames = 1024;
constexpr std::uint32_t kMaxAnimationSteps = 4096;

// Little-endian and free of alignment needs: 28 00 00 00 reads as 40. The caller must have checked
// that four bytes are there. The top byte is widened to unsigned first, since shifting it as an
// int could reach the sign bit.
std::uint32_t Read32(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t Read16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool IsPng(const std::uint8_t* data, std::size_t size)
{
    return size >= 8 && std::memcmp(data, "\x89PNG", 4) == 0;
}

// Where the colour rows and the transparency mask of a cursor's DIB lie, laid out the way
// DecodeDib reads it.
struct DibLayout
{
    std::size_t colourOffset = 0;
    std::size_t maskOffset = 0;
    std::size_t maskStride = 0;
    int height = 0;
    int bits = 0;
    bool topDown = false;
};

// Computes the offsets from the header and accepts them only if the whole mask lies inside the
// data. For 32x32 at 32 bits with a 40-byte header and no palette, the colours start at 40, take
// 32 rows of 128 bytes, and the mask starts at 4136 with 4 bytes a row, so 4264 bytes are needed.
bool LayOutDib(const std::uint8_t* data, std::size_t size, DibLayout& layout)
{
    if (size < 40)
    {
        return false;
    }
    const std::uint32_t headerSize = Read32(data);
    const std::int32_t width = static_cast<std::int32_t>(Read32(data + 4));
    // A cursor's header counts the colour rows and the mask rows together, so a 32-row image says
    // 64. The lowest int is refused below because its absolute value does not fit.
    const std::int32_t doubledHeight = static_cast<std::int32_t>(Read32(data + 8));
    const int bits = Read16(data + 14);
    const std::uint32_t compression = Read32(data + 16);
    std::uint64_t colours = Read32(data + 32);
    if (headerSize < 40 || headerSize > size || width <= 0 || width > 16384 || doubledHeight == 0 ||
        doubledHeight == std::numeric_limits<std::int32_t>::min())
    {
        return false;
    }
    // A palette count of 0 means the full palette for the bit depth, such as 16 entries at 4 bits.
    // Above 8 bits no palette is counted.
    if (bits <= 8 && colours == 0)
    {
        colours = 1ull << bits;
    }
    if (bits > 8)
    {
        colours = 0;
    }
    const int height = std::abs(doubledHeight) / 2;
    // A plain 40-byte header with compression 3 (bit fields) is followed by three 4-byte colour
    // masks, which push the colours back by 12 bytes.
    const std::uint64_t paletteOffset = headerSize + (compression == 3 && headerSize == 40 ? 12 : 0);
    const std::uint64_t colourOffset = paletteOffset + 4 * colours;
    // Rows are padded to 4 bytes: 17 pixels at 24 bits need 51 bytes and take 52. The sums are
    // 64-bit, and with the width capped at 16384 they cannot overflow.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
    const std::uint64_t maskOffset = colourOffset + stride * height;
    const std::uint64_t maskStride = ((static_cast<std::uint64_t>(width) + 31) / 32) * 4;
    // The offset is compared first, so that size - maskOffset cannot wrap below zero.
    if (height <= 0 || maskOffset > size || maskStride * height > size - maskOffset)
    {
        return false;
    }
    layout.colourOffset = static_cast<std::size_t>(colourOffset);
    layout.maskOffset = static_cast<std::size_t>(maskOffset);
    layout.maskStride = static_cast<std::size_t>(maskStride);
    layout.height = height;
    layout.bits = bits;
    layout.topDown = doubledHeight < 0;
    return true;
}

// The colour rows, then the mask: a set mask bit makes the pixel transparent. A 32-bit image
// that carries its own alpha keeps it.
bool DecodeCursorDib(const std::uint8_t* data, std::size_t size, win32::CursorFrame& frame)
{
    DibLayout layout;
    // The two heights must agree, since the mask rows are matched to the decoded rows one by one.
    if (!LayOutDib(data, size, layout) ||
        !win32::DecodeDib(data, size, true, frame.width, frame.height, frame.pixels) || frame.height != layout.height)
    {
        return false;
    }
    // One pixel with a non-zero top byte is enough to keep the image's alpha and ignore the mask.
    // A 32-bit image whose top bytes are all 0 would be invisible as it stands, so it goes through
    // the mask like the others.
    bool ownAlpha = false;
    if (layout.bits == 32)
    {
        for (std::uint32_t pixel : frame.pixels)
        {
            ownAlpha = ownAlpha || (pixel >> 24) != 0;
        }
    }
    if (ownAlpha)
    {
        return true;
    }
    for (int row = 0; row < frame.height; ++row)
    {
        const std::uint8_t* mask = data + layout.maskOffset + layout.maskStride * row;
        // The decoded pixels run from the top down, while file rows normally run from the bottom
        // up: with 32 rows, mask row 0 belongs to y 31. A negative height in the header marks a
        // file already in top-down order.
        const int y = layout.topDown ? row : frame.height - 1 - row;
        for (int x = 0; x < frame.width; ++x)
        {
            std::uint32_t& pixel = frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
            // The leftmost pixel is the highest bit: x 10 is bit 5 of the row's byte 1.
            const bool transparent = ((mask[x / 8] >> (7 - x % 8)) & 1) != 0;
            pixel = transparent ? 0u : (pixel | 0xFF000000u);
        }
    }
    return true;
}

// Scales by picking the nearest lower source pixel, without blending, so masked edges stay sharp.
// A size that is not positive leaves the frame as it is.
void StretchFrame(win32::CursorFrame& frame, int width, int height)
{
    if (width <= 0 || height <= 0 || (width == frame.width && height == frame.height))
    {
        return;
    }
    std::vector<std::uint32_t> stretched(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
    {
        // Going from 48 rows to 32, row 31 reads source row 46; the rounding down keeps the index
        // inside the source.
        const int sy = static_cast<int>(static_cast<long long>(y) * frame.height / height);
        for (int x = 0; x < width; ++x)
        {
            const int sx = static_cast<int>(static_cast<long long>(x) * frame.width / width);
            stretched[static_cast<std::size_t>(y) * width + x] =
                frame.pixels[static_cast<std::size_t>(sy) * frame.width + sx];
        }
    }
    // Scaled before the frame's width and height are replaced below, as it needs the old ones. A
    // hot spot at 47 of 48 becomes 31 of 32 and so stays inside.
    frame.hotSpotX = static_cast<int>(static_cast<long long>(frame.hotSpotX) * width / frame.width);
    frame.hotSpotY = static_cast<int>(static_cast<long long>(frame.hotSpotY) * height / frame.height);
    frame.pixels = std::move(stretched);
    frame.width = width;
    frame.height = height;
}

// One static cursor file (or an icon file, whose entries hold no hot spot).
bool ReadStaticCursor(const std::uint8_t* data, std::size_t size, int width, int height, bool defaultSize,
                      win32::CursorFrame& frame, std::string& error)
{
    // The word at offset 2 is the file type: 2 for a cursor, 1 for an icon.
    if (size < 6 || Read16(data) != 0 || (Read16(data + 2) != 2 && Read16(data + 2) != 1))
    {
        error = "not a cursor file";
        return false;
    }
    const bool withHotSpot = Read16(data + 2) == 2;
    const std::size_t count = Read16(data + 4);
    if (count == 0 || size < 6 + 16 * count)
    {
        error = count == 0 ? "the cursor file holds no image" : "the cursor directory is cut short";
        return false;
    }
    const int wantedWidth = width > 0 ? width : (defaultSize ? kSystemCursorSize : 0);
    const int wantedHeight = height > 0 ? height : (defaultSize ? kSystemCursorSize : 0);
    bool found = false;
    long long bestDistance = 0;
    // Stands unless an entry gives a more exact reason. A bad entry is skipped rather than ending
    // the search, so one readable image is enough; when none is, the last entry's reason is
    // reported.
    error = "no image of the cursor file can be read";
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint8_t* entry = data + 6 + 16 * i;
        const std::uint32_t bytes = Read32(entry + 8);
        const std::uint32_t offset = Read32(entry + 12);
        // Written as a subtraction, so that a huge offset plus length cannot wrap past the check.
        if (offset >= size || bytes > size - offset)
        {
            error = "a cursor image lies outside the file";
            continue;
        }
        if (IsPng(data + offset, bytes))
        {
            error = "PNG cursor images are not supported";
            continue;
        }
        win32::CursorFrame candidate;
        if (!DecodeCursorDib(data + offset, bytes, candidate))
        {
            error = "a cursor image is damaged";
            continue;
        }
        if (withHotSpot)
        {
            // In a cursor's directory these two words hold the hot spot; in an icon's they mean
            // something else, so an icon keeps the frame's initial hot spot.
            candidate.hotSpotX = Read16(entry + 4);
            candidate.hotSpotY = Read16(entry + 6);
        }
        if (candidate.hotSpotX >= candidate.width || candidate.hotSpotY >= candidate.height)
        {
            error = "a cursor's hot spot lies outside its image";
            continue;
        }
        // Without a wanted size the largest image wins.
        const long long distance =
            wantedWidth > 0 ? std::llabs(candidate.width - wantedWidth) + std::llabs(candidate.height - wantedHeight)
                            : -static_cast<long long>(candidate.width) * candidate.height;
        // The strict comparison keeps the earlier of two equal images: for a wanted 32x32, both
        // 16x16 and 48x48 are 32 away. Without a wanted size the areas are negative, so 48x48
        // (-2304) beats 32x32 (-1024).
        if (!found || distance < bestDistance)
        {
            frame = std::move(candidate);
            bestDistance = distance;
            found = true;
        }
    }
    if (!found)
    {
        return false;
    }
    StretchFrame(frame, width > 0 ? width : wantedWidth, height > 0 ? height : wantedHeight);
    // Clears the reasons left by entries that were skipped.
    error.clear();
    return true;
}

struct Chunk
{
    char id[5] = {};
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// The chunks between `begin` and `end`, each padded to an even size; false when one claims more
// bytes than there are.
bool ReadChunks(const std::uint8_t* begin, const std::uint8_t* end, std::vector<Chunk>& chunks)
{
    const std::uint8_t* at = begin;
    // Each chunk has a 4-byte id and a 4-byte size before its data; a tail shorter than those 8
    // bytes is ignored.
    while (end - at >= 8)
    {
        Chunk chunk;
        std::memcpy(chunk.id, at, 4);
        chunk.size = Read32(at + 4);
        chunk.data = at + 8;
        if (chunk.size > static_cast<std::size_t>(end - chunk.data))
        {
            return false;
        }
        chunks.push_back(chunk);
        // The padding byte is not counted in the chunk's size: a size of 5 moves on by 14. The
        // next line stops at the end when the last chunk's padding is absent.
        const std::size_t advance = 8 + chunk.size + (chunk.size & 1);
        at = advance >= static_cast<std::size_t>(end - at) ? end : at + advance;
    }
    return true;
}

bool ReadChunkValues(const Chunk& chunk, std::uint32_t count, std::vector<std::uint32_t>& values)
{
    // Dividing the size avoids an overflow in 4 * count. Extra values in the chunk are ignored.
    if (chunk.size / 4 < count)
    {
        return false;
    }
    values.resize(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        values[i] = Read32(chunk.data + 4 * i);
    }
    return true;
}

// Needs at least 12 bytes, which ReadCursorFile has checked. It may fail with `cursor` partly
// filled; the caller then throws the whole object away.
bool ReadAnimatedCursor(const std::uint8_t* data, std::size_t size, int width, int height, bool defaultSize,
                        HICON__& cursor, std::string& error)
{
    const std::size_t formSize = Read32(data + 4);
    // The size in the RIFF header leaves out its own first 8 bytes. The smaller of that size and
    // the real one wins, so bytes after the form are ignored and a size too large does no harm.
    const std::uint8_t* end = data + (formSize < size - 8 ? 8 + formSize : size);
    std::vector<Chunk> chunks;
    if (!ReadChunks(data + 12, end, chunks))
    {
        error = "a chunk of the animated cursor is cut short";
        return false;
    }
    // These point into `chunks`, which must not grow from here on. When an id occurs twice, the
    // later chunk counts.
    const Chunk* header = nullptr;
    const Chunk* rates = nullptr;
    const Chunk* sequence = nullptr;
    const Chunk* frameList = nullptr;
    for (const Chunk& chunk : chunks)
    {
        const std::string id(chunk.id);
        if (id == "anih")
        {
            header = &chunk;
        }
        else if (id == "rate")
        {
            rates = &chunk;
        }
        else if (id == "seq ")
        {
            sequence = &chunk;
        }
        else if (id == "LIST" && chunk.size >= 4 && std::memcmp(chunk.data, "fram", 4) == 0)
        {
            frameList = &chunk;
        }
    }
    if (!header || header->size < 36)
    {
        error = "the animated cursor has no header";
        return false;
    }
    const std::uint32_t frameCount = Read32(header->data + 4);
    std::uint32_t stepCount = Read32(header->data + 8);
    const std::uint32_t displayRate = Read32(header->data + 28);
    const std::uint32_t flags = Read32(header->data + 32);
    if ((flags & 1) == 0)
    {
        error = "the animated cursor's frames are not cursor images";
        return false;
    }
    if (frameCount == 0 || frameCount > kMaxAnimationFrames || stepCount > kMaxAnimationSteps)
    {
        error = "the animated cursor's frame or step count is out of range";
        return false;
    }
    if (!frameList)
    {
        error = "the animated cursor has no frames";
        return false;
    }
    std::vector<Chunk> frameChunks;
    if (!ReadChunks(frameList->data + 4, frameList->data + frameList->size, frameChunks))
    {
        error = "a frame of the animated cursor is cut short";
        return false;
    }
    // Chunks with other ids are skipped, as are icons beyond the number the header names. Too few
    // icons fail after the loop.
    for (const Chunk& chunk : frameChunks)
    {
        if (std::string(chunk.id) != "icon" || cursor.frames.size() == frameCount)
        {
            continue;
        }
        win32::CursorFrame frame;
        if (!ReadStaticCursor(chunk.data, chunk.size, width, height, defaultSize, frame, error))
        {
            // Frames are numbered from 0 in the message, as the size is read before the new frame
            // joins.
            error = "frame " + std::to_string(cursor.frames.size()) + ": " + error;
            return false;
        }
        cursor.frames.push_back(std::move(frame));
    }
    if (cursor.frames.size() != frameCount)
    {
        error = "the animated cursor holds fewer frames than its header names";
        return false;
    }
    if (!sequence)
    {
        // Without an order every frame plays once, in file order.
        stepCount = frameCount;
    }
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> times;
    if (sequence && !ReadChunkValues(*sequence, stepCount, order))
    {
        error = "the animated cursor's order is cut short";
        return false;
    }
    if (rates && !ReadChunkValues(*rates, stepCount, times))
    {
        error = "the animated cursor's display rates are cut short";
        return false;
    }
    for (std::uint32_t i = 0; i < stepCount; ++i)
    {
        win32::CursorStep step;
        step.frame = sequence ? order[i] : i;
        step.jiffies = rates ? times[i] : displayRate;
        // Checked here once, so that later code can index the frames by a step's number directly.
        if (step.frame >= frameCount)
        {
            error = "the animated cursor's order names a frame it does not hold";
            return false;
        }
        cursor.steps.push_back(step);
    }
    // Reached when an order chunk is present but the header gives 0 steps.
    if (cursor.steps.empty())
    {
        error = "the animated cursor has no steps";
        return false;
    }
    return true;
}
} // namespace

namespace win32
{
HICON__* ReadCursorFile(const std::uint8_t* data, std::size_t size, int width, int height, bool defaultSize,
                        std::string& error)
{
    auto cursor = std::make_unique<HICON__>();
    // The unique_ptr frees the object on the failing paths; on success the caller takes ownership.
    cursor->cursor = true;
    const CursorFrame* shown = nullptr;
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "ACON", 4) == 0)
    {
        if (!ReadAnimatedCursor(data, size, width, height, defaultSize, *cursor, error))
        {
            return nullptr;
        }
        // The first step may name a frame other than 0, and the handle's own size, hot spot and
        // pixels are copied from the frame shown first.
        shown = &cursor->frames[cursor->steps.front().frame];
    }
    else
    {
        CursorFrame frame;
        if (!ReadStaticCursor(data, size, width, height, defaultSize, frame, error))
        {
            return nullptr;
        }
        cursor->frames.push_back(std::move(frame));
        shown = &cursor->frames.front();
    }
    cursor->width = shown->width;
    cursor->height = shown->height;
    cursor->hotSpotX = shown->hotSpotX;
    cursor->hotSpotY = shown->hotSpotY;
    cursor->pixels = shown->pixels;
    return cursor.release();
}

std::size_t CursorStepAt(const HICON__& cursor, std::uint64_t elapsedMs)
{
    if (cursor.steps.size() < 2)
    {
        return 0;
    }
    // A step shows at least one jiffy, so a file of zero rates still moves on.
    std::uint64_t cycle = 0;
    for (const CursorStep& step : cursor.steps)
    {
        cycle += step.jiffies > 0 ? step.jiffies : 1;
    }
    // A jiffy is 1/60 second. With steps of 10 and 5 jiffies the cycle is 15: after 200 ms, jiffy
    // 12 lies 2 into step 1; after 300 ms, jiffy 18 wraps to 3 and is back in step 0.
    std::uint64_t jiffy = elapsedMs * 60 / 1000 % cycle;
    for (std::size_t i = 0; i < cursor.steps.size(); ++i)
    {
        const std::uint64_t length = cursor.steps[i].jiffies > 0 ? cursor.steps[i].jiffies : 1;
        if (jiffy < length)
        {
            return i;
        }
        jiffy -= length;
    }
    return 0;
}
} // namespace win32
