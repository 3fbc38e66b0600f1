// The XML reader on any bytes: it must never read outside the text, a refused text leaves the
// tree alone, and whatever it accepts writes out as a document that reads again.
#include "base/utils/XML.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

void QuietFuzzLogs();

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    XML tree;
    if (!tree.ReadText(std::string(reinterpret_cast<const char*>(data), size)))
    {
        if (!tree.Root().empty())
        {
            std::abort(); // a refused text must leave the tree as it was
        }
        return 0;
    }
    // Whatever was accepted writes out as a text that reads again.
    const std::string text = tree.WriteText();
    XML again;
    if (!again.ReadText(text))
    {
        std::abort();
    }
    return 0;
}
