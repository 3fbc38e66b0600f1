// Feeds arbitrary bytes to the shader-description records: every input reads or is refused
// without reading past the bytes, and what reads writes back to a record that reads the same.
#include "engine/main/core/NiMemStream.h"
#include "engine/renderer/shaders/NiShaderAttributeDesc.h"
#include "engine/renderer/shaders/NiShaderDesc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
NiShaderDescBase* Make(std::uint8_t kind)
{
    switch (kind % 4)
    {
    case 0:
        return new NiShaderDescBase;
    case 1:
        return new NiShaderRequirementDesc;
    case 2:
        return new NiShaderDesc;
    default:
        return new NiShaderAttributeDesc;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 0xFFFFFFFFu)
    {
        return 0;
    }
    NiPointer<NiShaderDescBase> read = Make(data[0]);
    NiMemStream in(data + 1, static_cast<std::uint32_t>(size - 1));
    if (!read->ReadRecord(in))
    {
        return 0;
    }
    NiMemStream out;
    if (!read->WriteRecord(out))
    {
        std::abort();
    }
    NiPointer<NiShaderDescBase> again = Make(data[0]);
    NiMemStream back(out.GetBuffer(), out.GetSize());
    NiMemStream rewritten;
    if (!again->ReadRecord(back) || !again->WriteRecord(rewritten) || rewritten.GetSize() != out.GetSize() ||
        std::memcmp(rewritten.GetBuffer(), out.GetBuffer(), out.GetSize()) != 0)
    {
        std::abort();
    }
    return 0;
}
