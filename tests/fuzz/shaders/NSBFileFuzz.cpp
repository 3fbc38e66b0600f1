// Feeds arbitrary bytes to the binary shader loader: every input loads or is refused with a
// reason, without reading past the bytes or allocating what a count claims; what loads writes
// back in its own layout to the same bytes when read again.
#include "engine/main/core/NiMemStream.h"
#include "engine/shaderlibs/NSBShader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 0xFFFFFFFFu)
    {
        return 0;
    }
    NSBShaderPtr shader = new NSBShader;
    NiMemStream in(data, static_cast<std::uint32_t>(size));
    if (!shader->LoadBinary(in))
    {
        if (shader->GetLoadError().empty())
        {
            std::abort();
        }
        return 0;
    }
    std::uint32_t version = 0;
    std::memcpy(&version, data + 4, sizeof(version));
    NiMemStream out;
    if (!shader->SaveBinary(out, version))
    {
        std::abort();
    }
    NSBShaderPtr again = new NSBShader;
    NiMemStream back(out.GetBuffer(), out.GetSize());
    NiMemStream rewritten;
    if (!again->LoadBinary(back) || !again->SaveBinary(rewritten, version) || rewritten.GetSize() != out.GetSize() ||
        std::memcmp(rewritten.GetBuffer(), out.GetBuffer(), out.GetSize()) != 0)
    {
        std::abort();
    }
    return 0;
}
