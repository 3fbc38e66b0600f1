// Feeds arbitrary bytes to one image reader: every input is read or refused with a reason, never
// read past its end, and a read image always has the pixel bytes its size and format need.
#include FUZZ_READER_HEADER

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FUZZ_READER reader;
    NiPixelData* pixels = reader.ReadBuffer(data, size);
    if (!pixels)
    {
        if (reader.GetLastError().empty())
        {
            std::abort();
        }
        return 0;
    }
    for (std::uint32_t level = 0; level < pixels->GetNumMipmapLevels(); ++level)
    {
        const std::uint32_t need =
            NiPixelData::LevelByteSize(pixels->GetPixelFormat(), pixels->GetWidth(level), pixels->GetHeight(level));
        if (pixels->GetSizeInBytes(level) < need)
        {
            std::abort();
        }
    }
    // Reading again into the same pixel data reuses it.
    NiPixelData* again = reader.ReadBuffer(data, size, pixels);
    if (again != pixels)
    {
        std::abort();
    }
    delete pixels;
    return 0;
}
