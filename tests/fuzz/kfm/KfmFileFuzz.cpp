// Feeds arbitrary bytes to the KFM reader: every input must be read or refused with a code,
// without reading past the buffer or allocating by an unchecked count. The first byte chooses
// whether the rest follows a binary header, so both forms are reached from any input.
#include "engine/animation/NiKFMTool.h"
#include "engine/main/core/NiMemStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 1u << 20)
    {
        return 0;
    }
    std::string bytes;
    switch (data[0] % 3)
    {
    case 0:
        bytes = ";Vantrelo KFM File Version 1.2.4b\n";
        break;
    case 1:
        bytes = ";Vantrelo KFM File Version 1.1\n";
        break;
    default:
        break;
    }
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
    NiMemStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    NiKFMToolPtr tool = new NiKFMTool;
    if (tool->ReadFile(stream, "Z:\\fuzz\\actor.kfm") == NiKFMTool::KFM_SUCCESS)
    {
        // Exercise what a read description is used for.
        for (const std::uint32_t id : tool->GetSequenceIds())
        {
            tool->GetSequenceFilePath(id);
            for (const auto& [destination, transition] : tool->GetSequence(id)->m_kTransitions)
            {
                tool->IsChainShortEnough(id, destination, *transition);
            }
        }
        tool->GetModelFilePath();
    }
    return 0;
}
