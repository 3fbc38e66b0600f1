// The "COMP" container on any bytes after the tag: refused or unpacked to exactly the size its
// header names, never a read or write outside the buffers, never a huge allocation.
#include "base/utils/Compression.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

void QuietFuzzLogs();

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Compression compression;
    if (compression.Decompress(static_cast<std::uint32_t>(size), data))
    {
        const std::uint32_t declared =
            data[6] | data[7] << 8 | data[8] << 16 | static_cast<std::uint32_t>(data[9]) << 24;
        if (compression.Buffer().size() != declared)
        {
            std::abort();
        }
        Compression again;
        if (again.Compress(static_cast<std::uint32_t>(compression.Buffer().size()), compression.Buffer().data()))
        {
            Compression back;
            if (!back.Decompress(again.GetSize(), again.GetBuffer()) || back.Buffer() != compression.Buffer())
            {
                std::abort();
            }
        }
    }
    return 0;
}
