// libFuzzer target for the Ogg Vorbis decoder over a stream in memory: open, choose the OpenAL
// format, read 250 ms blocks to the end, rewind and read one more block, as a looping stream does.
#include "MemoryFile.h"
#include "base/audio/OggDecoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    testsupport::MemoryFile file(data, size);
    OggDecoder decoder;
    if (!decoder.Open(&file))
    {
        return 0;
    }
    ALenum format = 0;
    std::uint32_t blockSize = 0;
    if (!GetOggBufferFormat(decoder.GetChannels(), decoder.GetSampleRate(), format, blockSize))
    {
        // A layout OpenAL cannot play still decodes; read it in blocks of any size.
        blockSize = 4096;
    }
    std::vector<std::uint8_t> block(blockSize);
    std::uint32_t count = 0;
    for (int pass = 0; pass < 256 && decoder.Read(blockSize, count, block.data()); ++pass)
    {
        if (count > blockSize)
        {
            __builtin_trap();
        }
    }
    if (decoder.Rewind())
    {
        decoder.Read(blockSize, count, block.data());
    }
    decoder.Close();
    return 0;
}
