/*
 * Loads icons, bitmaps and cursors from files and frees icons and bitmaps again. LoadImageW reads
 * the whole file into memory and hands the bytes to the reader for the requested type; the icon
 * and bitmap readers share DecodeDib, which turns the stored pixels into 32-bit ARGB with the top
 * row first. Failures set the Win32 error and also a text for the thread, which
 * LastImageLoadReason returns. The caller owns the returned image and gives it back through the
 * matching destroy call.
 */
#include "platform/win32/ImageLoader.h"

#include "platform/win32/CursorApi.h"
#include "platform/win32/CursorFileReader.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/ImageObjects.h"
#include "platform/win32/LittleEndian.h"
#include "platform/win32/WindowPaint.h"

#include <cstdio>
#include <cstring>

namespace
{
// One text per thread, so a load on another thread does not change the reason seen here.
thread_local std::string t_lastReason;

using win32::Read16;
using win32::Read32;

// Appends to bytes, so the caller passes an empty vector. An empty file succeeds with no bytes,
// and the format checks refuse it later.
bool ReadWholeFile(const wchar_t* path, std::vector<std::uint8_t>& bytes)
{
    std::FILE* file = _wfopen(path, L"rb");
    if (!file)
    {
        return false;
    }
    std::uint8_t buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        bytes.insert(bytes.end(), buffer, buffer + got);
        // Stops files above 64 MiB while they are being read; LoadImageW then reports them as
        // unreadable.
        if (bytes.size() > (64u << 20))
        {
            std::fclose(file);
            return false;
        }
    }
    std::fclose(file);
    return true;
}

// Resizes by taking the nearest source pixel at or before each position, without blending. Going
// from 4 to 2 pixels takes columns 0 and 2; going from 2 to 4 takes 0, 0, 1, 1. All sizes must be
// above zero.
void Stretch(int fromWidth, int fromHeight, const std::vector<std::uint32_t>& from, int toWidth, int toHeight,
             std::vector<std::uint32_t>& to)
{
    to.resize(static_cast<std::size_t>(toWidth) * toHeight);
    for (int y = 0; y < toHeight; ++y)
    {
        const int sy = static_cast<int>(static_cast<long long>(y) * fromHeight / toHeight);
        for (int x = 0; x < toWidth; ++x)
        {
            const int sx = static_cast<int>(static_cast<long long>(x) * fromWidth / toWidth);
            to[static_cast<std::size_t>(y) * toWidth + x] = from[static_cast<std::size_t>(sy) * fromWidth + sx];
        }
    }
}

// Keeps the entry with the largest area; of equal ones the first wins. Entries that cannot be used
// are skipped, and null is returned when none is left.
HICON LoadIconFile(const std::vector<std::uint8_t>& bytes)
{
    // ICONDIR: reserved 0, type 1, count; then 16-byte entries.
    if (bytes.size() < 6 || Read16(&bytes[0]) != 0 || Read16(&bytes[2]) != 1)
    {
        return nullptr;
    }
    const int count = Read16(&bytes[4]);
    // The whole directory must be present before entries are read: three entries need 6 + 48 = 54
    // bytes.
    if (count == 0 || bytes.size() < 6u + 16u * count)
    {
        return nullptr;
    }
    HICON best = nullptr;
    for (int i = 0; i < count; ++i)
    {
        const std::uint8_t* entry = &bytes[6 + 16 * i];
        const std::uint32_t size = Read32(entry + 8);
        const std::uint32_t offset = Read32(entry + 12);
        // Written as a subtraction because offset + size could wrap around in 32 bits and pass the
        // test.
        if (offset >= bytes.size() || size > bytes.size() - offset)
        {
            continue;
        }
        auto* icon = new HICON__;
        if (size >= 8 && std::memcmp(&bytes[offset], "\x89PNG", 4) == 0)
        {
            // A PNG image inside the icon: known size, no pixels decoded here.
            icon->width = entry[0] ? entry[0] : 256;
            // The size is a single byte in the directory, so 256 is stored as 0.
            icon->height = entry[1] ? entry[1] : 256;
        }
        else if (!win32::DecodeDib(&bytes[offset], size, true, icon->width, icon->height, icon->pixels))
        {
            delete icon;
            continue;
        }
        if (!best || icon->width * icon->height > best->width * best->height)
        {
            delete best;
            best = icon;
        }
        else
        {
            delete icon;
        }
    }
    return best;
}

// Decodes the image that follows the 14-byte file header. It is resized only if both width and
// height are given and differ from the file's; otherwise it keeps its own size.
HBITMAP LoadBitmapFile(const std::vector<std::uint8_t>& bytes, int width, int height)
{
    if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M')
    {
        return nullptr;
    }
    const std::uint32_t offset = Read32(&bytes[10]);
    auto* bitmap = new HBITMAP__;
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    if (!win32::DecodeDib(&bytes[14], bytes.size() - 14, false, w, h, pixels) || offset > bytes.size())
    {
        delete bitmap;
        return nullptr;
    }
    if (width > 0 && height > 0 && (width != w || height != h))
    {
        Stretch(w, h, pixels, width, height, bitmap->pixels);
        bitmap->width = width;
        bitmap->height = height;
    }
    else
    {
        bitmap->pixels = std::move(pixels);
        bitmap->width = w;
        bitmap->height = h;
    }
    // DeleteBitmap accepts only bitmaps that are registered here.
    win32::AddGdiObject(bitmap, win32::GdiKind::Bitmap);
    return bitmap;
}
} // namespace

namespace win32
{
// Decodes an uncompressed image of 1, 4, 8, 24 or 32 bits per pixel. All checks come before the
// first output is written, so a refused image leaves width, height and pixels as they were.
bool DecodeDib(const std::uint8_t* data, std::size_t size, bool iconDib, int& width, int& height,
               std::vector<std::uint32_t>& pixels)
{
    if (size < 40)
    {
        return false;
    }
    const std::uint32_t headerSize = Read32(data);
    if (headerSize < 40 || headerSize > size)
    {
        return false;
    }
    const std::int32_t w = static_cast<std::int32_t>(Read32(data + 4));
    std::int32_t h = static_cast<std::int32_t>(Read32(data + 8));
    const int bits = Read16(data + 14);
    const std::uint32_t compression = Read32(data + 16);
    std::uint32_t colours = Read32(data + 32);
    if (compression != 0 && compression != 3)
    {
        return false;
    }
    // A negative height means that the rows are stored from the top down.
    const bool topDown = h < 0;
    if (topDown)
    {
        h = -h;
    }
    if (iconDib)
    {
        // An icon's header counts the colour image and its mask together: a 32 by 32 icon says 64.
        h /= 2;
    }
    // The limit also keeps the size products below in range.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
    {
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
    {
        return false;
    }
    // Zero stands for a full palette, such as 16 colours at 4 bits.
    if (bits <= 8 && colours == 0)
    {
        colours = 1u << bits;
    }
    if (bits > 8)
    {
        colours = 0;
    }
    // With compression 3, a 40-byte header is followed by 12 bytes of colour masks, which are
    // stepped over; longer headers contain them.
    std::size_t paletteOffset = headerSize + (compression == 3 && headerSize == 40 ? 12 : 0);
    const std::size_t pixelOffset = paletteOffset + 4ull * colours;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and are stored
    // in 16.
    const std::size_t stride = ((static_cast<std::size_t>(w) * bits + 31) / 32) * 4;
    // The loops below rely on this test and do not check their reads. The first half keeps the
    // subtraction from wrapping.
    if (pixelOffset > size || stride * h > size - pixelOffset)
    {
        return false;
    }
    width = w;
    height = h;
    pixels.assign(static_cast<std::size_t>(w) * h, 0);
    const std::uint8_t* palette = data + paletteOffset;
    for (int row = 0; row < h; ++row)
    {
        const std::uint8_t* src = data + pixelOffset + stride * row;
        // Bottom-up rows are turned over: with a height of 3, stored row 0 becomes row 2.
        const int y = topDown ? row : h - 1 - row;
        for (int x = 0; x < w; ++x)
        {
            std::uint32_t argb = 0;
            if (bits == 32)
            {
                argb = Read32(src + 4 * x);
                // Icons keep the alpha from the file; for bitmaps the fourth byte is overwritten
                // so that they are opaque.
                if (!iconDib)
                {
                    argb |= 0xFF000000u;
                }
            }
            else if (bits == 24)
            {
                argb = 0xFF000000u | src[3 * x] | (src[3 * x + 1] << 8) | (src[3 * x + 2] << 16);
            }
            else
            {
                // The leftmost pixel sits in the highest bits: at 4 bits, pixel 0 is shifted by 4
                // and pixel 1 by 0.
                const int perByte = 8 / bits;
                const int shift = (perByte - 1 - x % perByte) * bits;
                const std::uint32_t index = (src[x / perByte] >> shift) & ((1u << bits) - 1);
                // An index beyond the palette is not looked up; the pixel stays 0, fully
                // transparent.
                if (index < colours)
                {
                    const std::uint8_t* c = palette + 4 * index;
                    argb = 0xFF000000u | c[0] | (c[1] << 8) | (c[2] << 16);
                }
            }
            pixels[static_cast<std::size_t>(y) * w + x] = argb;
        }
    }
    return true;
}
} // namespace win32

// Returns null on failure, with the error code and the reason text set; after a success the text
// is empty. Width and height have no effect on icons, and an unsupported type fails like unusable
// contents.
HANDLE LoadImageW(HINSTANCE, const wchar_t* name, UINT type, int width, int height, UINT flags)
{
    t_lastReason.clear();
    // The resource test comes before any use of name as text, since a resource number is not a
    // pointer to a string.
    if (!name || IS_INTRESOURCE(name) || !(flags & LR_LOADFROMFILE))
    {
        t_lastReason = "only files can be loaded";
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(name, bytes))
    {
        // A file that is there but cannot be read is not a missing one.
        const bool exists = GetFileAttributesW(name) != INVALID_FILE_ATTRIBUTES;
        t_lastReason = exists ? "the file cannot be read" : "the file does not exist";
        SetLastError(exists ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    HANDLE image = nullptr;
    if (type == IMAGE_ICON)
    {
        image = LoadIconFile(bytes);
    }
    else if (type == IMAGE_BITMAP)
    {
        image = LoadBitmapFile(bytes, width, height);
    }
    else if (type == IMAGE_CURSOR)
    {
        HCURSOR cursor = win32::ReadCursorFile(bytes.data(), bytes.size(), width, height, (flags & LR_DEFAULTSIZE) != 0,
                                               t_lastReason);
        if (cursor)
        {
            win32::AddLiveCursor(cursor);
        }
        image = cursor;
    }
    if (!image)
    {
        // The cursor reader may have given a more exact reason, which is kept.
        if (t_lastReason.empty())
        {
            t_lastReason = "the file's contents cannot be used";
        }
        SetLastError(ERROR_INVALID_DATA);
    }
    return image;
}

namespace win32
{
// The reference is to the calling thread's own text, which the next LoadImageW on that thread
// changes; copy it to keep it.
const std::string& LastImageLoadReason()
{
    return t_lastReason;
}
} // namespace win32

// Icons and cursors share one handle type, so a cursor passed here goes to DestroyCursor. The
// handle must be live and is not usable afterwards.
BOOL DestroyIcon(HICON icon)
{
    if (!icon || IS_INTRESOURCE(reinterpret_cast<const wchar_t*>(icon)))
    {
        return FALSE;
    }
    if (icon->cursor)
    {
        return DestroyCursor(icon);
    }
    delete icon;
    return TRUE;
}

BOOL DeleteBitmap(HBITMAP bitmap)
{
    // Removing the registration comes first: a handle that is not registered as a bitmap is
    // refused before anything is freed.
    if (!bitmap || !win32::RemoveGdiObject(bitmap, win32::GdiKind::Bitmap))
    {
        return FALSE;
    }
    // Has to run while the bitmap still exists, so it comes before the delete.
    win32::DetachBitmap(bitmap);
    delete bitmap;
    return TRUE;
}

// Either output pointer may be null when only one value is wanted.
BOOL GetBitmapSize(HBITMAP bitmap, int* width, int* height)
{
    if (!bitmap)
    {
        return FALSE;
    }
    if (width)
    {
        *width = bitmap->width;
    }
    if (height)
    {
        *height = bitmap->height;
    }
    return TRUE;
}
