#pragma once
// Turns one kind of image file into pixel data with top-down rows in a standard format. Readers
// take the whole file into memory first and parse it with bounds-checked reads, so a damaged or
// lying file is refused with a reason instead of being read past its end.
#include "engine/main/images/NiPixelData.h"

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

class NiBinaryStream;

// Bounds-checked reading over a byte buffer; a read past the end fails and reads nothing.
class ImageBytes
{
public:
    ImageBytes(const std::uint8_t* data, std::size_t size) : m_pucData(data), m_uiSize(size) {}

    bool Bytes(void* out, std::size_t count);
    bool Skip(std::size_t count);
    bool U8(std::uint8_t& value) { return Bytes(&value, 1); }
    bool U16(std::uint16_t& value);
    bool U32(std::uint32_t& value);
    bool U16BE(std::uint16_t& value);
    bool U32BE(std::uint32_t& value);
    bool Seek(std::size_t position);
    std::size_t Position() const { return m_uiPosition; }
    std::size_t Remaining() const { return m_uiSize - m_uiPosition; }
    const std::uint8_t* Here() const { return m_pucData + m_uiPosition; }
    const std::uint8_t* Data() const { return m_pucData; }
    std::size_t Size() const { return m_uiSize; }

private:
    const std::uint8_t* m_pucData;
    std::size_t m_uiSize;
    std::size_t m_uiPosition = 0;
};

struct ImageHeader
{
    std::uint32_t m_uiWidth = 0;
    std::uint32_t m_uiHeight = 0;
    // What the file holds (may differ from the format the reader produces).
    PixelFormat m_kFileFormat;
    PixelFormat m_kFormat;
    bool m_bMipmapped = false;
    std::uint32_t m_uiLevels = 1;
};

class NiImageReader
{
public:
    // Images larger than this many pixels in one level are refused.
    static constexpr std::uint64_t MaxPixels = 1ull << 24;
    static constexpr std::uint32_t MaxSide = 16384;

    virtual ~NiImageReader() = default;

    bool CanReadFile(const char* extension) const;
    // Null when the file is refused; the reason is logged and kept. The given pixel data is
    // reused when its size and format match the file's.
    NiPixelData* ReadFile(NiBinaryStream& stream, NiPixelData* reuse);
    bool ReadHeader(NiBinaryStream& stream, std::uint32_t& width, std::uint32_t& height, PixelFormat& format,
                    bool& mipmapped);
    // The same over bytes in memory.
    NiPixelData* ReadBuffer(const std::uint8_t* data, std::size_t size, NiPixelData* reuse = nullptr);
    // A copy taken under the reader's lock: the renderer and the background loader share readers.
    std::string GetLastError() const;

protected:
    explicit NiImageReader(std::initializer_list<const char*> extensions) : m_kExtensions(extensions) {}

    virtual bool ParseHeader(ImageBytes& bytes, ImageHeader& header) = 0;
    // Reads the pixels after the header into the prepared pixel data.
    virtual bool Decode(ImageBytes& bytes, const ImageHeader& header, NiPixelData& pixels) = 0;
    bool Refuse(const char* reason);
    bool CheckSize(std::uint32_t width, std::uint32_t height);

private:
    std::vector<const char*> m_kExtensions;
    mutable std::recursive_mutex m_kLock;
    std::string m_kLastError;
};

// The whole rest of a stream.
std::vector<std::uint8_t> ReadWholeStream(NiBinaryStream& stream);
