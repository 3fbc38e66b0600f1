// libFuzzer target for the WAV reader: parse, choose the OpenAL format and read the samples whole
// and block by block (with one looping restart) from a stream in memory.
#include "MemoryFile.h"
#include "base/audio/WaveReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    testsupport::MemoryFile file(data, size);
    WaveReader reader;
    if (!ParseWaveFile(&file, reader))
    {
        return 0;
    }
    ALenum format = 0;
    GetWaveBufferFormat(reader, format);
    if (ReadWaveData(reader) && reader.data.size() != reader.dataSize)
    {
        __builtin_trap();
    }
    FreeWaveData(reader);

    std::vector<std::uint8_t> block(4096);
    std::uint32_t count = 0;
    bool restarted = false;
    for (int pass = 0; pass < 64; ++pass)
    {
        if (!ReadWaveChunk(&file, reader, block.data(), static_cast<std::uint32_t>(block.size()), count))
        {
            if (restarted)
            {
                break;
            }
            reader.readPosition = 0;
            restarted = true;
        }
        if (count > block.size())
        {
            __builtin_trap();
        }
    }
    return 0;
}
