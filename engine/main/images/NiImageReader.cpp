/*
 * Holds what the image readers share: checked reading from memory, size limits, error reporting
 * and the sequence of a load. ReadFile takes in the whole stream and hands it to ReadBuffer, which
 * calls the derived reader's ParseHeader, finds or creates matching pixel data and lets Decode
 * fill it. ReadHeader stops after the first of these steps. Derived readers keep header values in
 * members, so one lock is held across parsing and decoding.
 */
#include "engine/main/images/NiImageReader.h"

#include "engine/main/core/NiBinaryStream.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

bool ImageBytes::Bytes(void* out, std::size_t count)
{
    // Comparing with what remains avoids the overflow that adding a huge count to the position
    // could cause. On failure the position goes to the end, so later reads of one or more bytes
    // fail too.
    if (count > Remaining())
    {
        m_uiPosition = m_uiSize;
        return false;
    }
    // An empty buffer may have a null pointer, which memcpy must not be given even for 0 bytes.
    if (count)
    {
        std::memcpy(out, m_pucData + m_uiPosition, count);
    }
    m_uiPosition += count;
    return true;
}

bool ImageBytes::Skip(std::size_t count)
{
    if (count > Remaining())
    {
        m_uiPosition = m_uiSize;
        return false;
    }
    m_uiPosition += count;
    return true;
}

bool ImageBytes::Seek(std::size_t position)
{
    // The position just past the last byte is allowed. A failed seek leaves the position where it
    // was, unlike a failed read or skip.
    if (position > m_uiSize)
    {
        return false;
    }
    m_uiPosition = position;
    return true;
}

bool ImageBytes::U16(std::uint16_t& value)
{
    std::uint8_t b[2];
    if (!Bytes(b, 2))
    {
        return false;
    }
    value = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool ImageBytes::U32(std::uint32_t& value)
{
    std::uint8_t b[4];
    if (!Bytes(b, 4))
    {
        return false;
    }
    // Bytes 0x28, 0, 0, 0 give 40. Only the top byte can reach an int's sign bit, so only it is
    // widened first.
    value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
}

bool ImageBytes::U16BE(std::uint16_t& value)
{
    std::uint8_t b[2];
    if (!Bytes(b, 2))
    {
        return false;
    }
    value = static_cast<std::uint16_t>((b[0] << 8) | b[1]);
    return true;
}

bool ImageBytes::U32BE(std::uint32_t& value)
{
    std::uint8_t b[4];
    if (!Bytes(b, 4))
    {
        return false;
    }
    value = (static_cast<std::uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
    return true;
}

std::vector<std::uint8_t> ReadWholeStream(NiBinaryStream& stream)
{
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[16384];
    for (;;)
    {
        const std::uint32_t got = stream.Read(chunk, sizeof(chunk));
        bytes.insert(bytes.end(), chunk, chunk + got);
        // A read shorter than the chunk counts as the end of the stream; a length that is an exact
        // multiple of 16384 takes one more read that returns 0.
        if (got < sizeof(chunk))
        {
            break;
        }
    }
    return bytes;
}

bool NiImageReader::CanReadFile(const char* extension) const
{
    if (!extension)
    {
        return false;
    }
    for (const char* own : m_kExtensions)
    {
        // Case is ignored, and the dot is part of the comparison: ".BMP" matches ".bmp" but "bmp"
        // does not.
        if (strcasecmp(own, extension) == 0)
        {
            return true;
        }
    }
    return false;
}

std::string NiImageReader::GetLastError() const
{
    std::lock_guard<std::recursive_mutex> lock(m_kLock);
    return m_kLastError;
}

// Returns false so that a parser can refuse and leave in one statement. The load functions already
// hold the lock when this runs, which is why the mutex is recursive.
bool NiImageReader::Refuse(const char* reason)
{
    std::lock_guard<std::recursive_mutex> lock(m_kLock);
    m_kLastError = reason;
    std::fprintf(stderr, "Image reader (%s): %s\n", m_kExtensions.empty() ? "?" : m_kExtensions.front(), reason);
    return false;
}

bool NiImageReader::CheckSize(std::uint32_t width, std::uint32_t height)
{
    if (!width || !height)
    {
        return Refuse("the image has no pixels");
    }
    // The pixel limit is stricter than the two side limits together: 16384 x 1024 just passes,
    // 16384 x 16384 does not. The product is taken in 64 bits.
    if (width > MaxSide || height > MaxSide || static_cast<std::uint64_t>(width) * height > MaxPixels)
    {
        return Refuse("the image is larger than any texture the engine takes");
    }
    return true;
}

bool NiImageReader::ReadHeader(NiBinaryStream& stream, std::uint32_t& width, std::uint32_t& height, PixelFormat& format,
                               bool& mipmapped)
{
    std::lock_guard<std::recursive_mutex> guard(m_kLock);
    const std::vector<std::uint8_t> data = ReadWholeStream(stream);
    ImageBytes bytes(data.data(), data.size());
    ImageHeader header;
    // On refusal the caller's output variables keep their old values.
    if (!ParseHeader(bytes, header))
    {
        return false;
    }
    width = header.m_uiWidth;
    height = header.m_uiHeight;
    format = header.m_kFileFormat;
    mipmapped = header.m_bMipmapped;
    return true;
}

NiPixelData* NiImageReader::ReadFile(NiBinaryStream& stream, NiPixelData* reuse)
{
    // The stream is read before ReadBuffer takes the lock, so a slow file does not hold up other
    // users of this reader.
    const std::vector<std::uint8_t> data = ReadWholeStream(stream);
    return ReadBuffer(data.data(), data.size(), reuse);
}

NiPixelData* NiImageReader::ReadBuffer(const std::uint8_t* data, std::size_t size, NiPixelData* reuse)
{
    std::lock_guard<std::recursive_mutex> guard(m_kLock);
    m_kLastError.clear();
    ImageBytes bytes(data, size);
    ImageHeader header;
    if (!ParseHeader(bytes, header))
    {
        return nullptr;
    }
    NiPixelData* pixels = reuse;
    // Reuse needs the same size, format and level count, since Decode writes straight into the
    // existing storage. Otherwise new pixel data is made and the caller's object is left alone,
    // neither changed nor deleted.
    const bool fresh = !reuse || reuse->GetWidth() != header.m_uiWidth || reuse->GetHeight() != header.m_uiHeight ||
                       reuse->GetPixelFormat() != header.m_kFormat || reuse->GetNumMipmapLevels() != header.m_uiLevels;
    if (fresh)
    {
        pixels = new NiPixelData(header.m_uiWidth, header.m_uiHeight, header.m_kFormat, header.m_uiLevels);
    }
    if (!Decode(bytes, header, *pixels))
    {
        // Only an object made here is deleted. A reused one stays with the caller, possibly with
        // some of its pixels already overwritten.
        if (fresh)
        {
            delete pixels;
        }
        return nullptr;
    }
    if (!fresh)
    {
        // Reused data keeps its address while its content changes, so the change has to be marked
        // explicitly.
        pixels->MarkAsChanged();
    }
    return pixels;
}
