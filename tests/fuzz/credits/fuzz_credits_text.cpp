// Feeds arbitrary bytes to the credits reader: every input decodes and splits without reading past
// its end, and every block it gives keeps the reader's promises (a title of two characters up to
// the line limit, no line feed in it, names ending with a line feed).
#include "game/screens/CreditsText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly `size` bytes, so that AddressSanitizer sees any read past the end.
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size ? size : 1]);
    if (size)
    {
        std::memcpy(bytes.get(), data, size);
    }
    const std::wstring text = DecodeCreditsBytes(bytes.get(), size);
    for (const CreditsBlock& block : SplitCreditsBlocks(text))
    {
        if (block.title.size() < 2 || block.title.size() > kCreditsLineLimit ||
            block.title.find(L'\n') != std::wstring::npos)
        {
            std::abort();
        }
        if (!block.names.empty() && block.names.back() != L'\n')
        {
            std::abort();
        }
    }
    return 0;
}
