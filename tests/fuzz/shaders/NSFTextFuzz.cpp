// Feeds arbitrary text to the text shader compiler's scanner and parser together: every input
// parses or fails with its error count, without crashing, reading past the text or ending the
// process; a file that parses writes each of its shaders to bytes that load again.
#include "engine/main/core/NiMemStream.h"
#include "engine/shaderlibs/NSBShader.h"
#include "engine/shaderlibs/nsf/NSFParseContext.h"
#include "engine/shaderlibs/nsf/NSFParser.h"
#include "engine/shaderlibs/nsf/NSFScanner.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The scanner echoes characters it does not know and the parser prints its errors.
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    NSFScanner scanner;
    NSFParseContext context(scanner);
    const std::int32_t errors = NSFParseText(context, "fuzz.nsf", std::vector<char>(data, data + size));
    if (errors < 0 || (errors == 0) != (context.GetErrorCount() == 0))
    {
        std::abort();
    }
    if (errors != 0)
    {
        return 0;
    }
    for (const auto& parsed : context.ParsedShaders())
    {
        NiMemStream out;
        if (!parsed->GetShader()->SaveBinary(out))
        {
            std::abort();
        }
        NSBShaderPtr again = new NSBShader;
        NiMemStream back(out.GetBuffer(), out.GetSize());
        if (!again->LoadBinary(back))
        {
            std::abort();
        }
    }
    return 0;
}
