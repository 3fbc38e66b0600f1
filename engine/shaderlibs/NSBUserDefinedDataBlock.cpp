/*
 * Keeps application data in a constant map under unique keys and streams it as the block's name
 * followed by the inherited map record. Loading must take the name first, because the map reader
 * starts right after it.
 */
#include "engine/shaderlibs/NSBUserDefinedDataBlock.h"

#include "engine/main/render/NiShaderFactory.h"
#include "engine/shaderlibs/NSBStreamContext.h"

#include <cstring>

// Keys are compared with case, so "Fog" and "fog" can both be added. A null key is handled as an
// empty one.
bool NSBUserDefinedDataBlock::AddEntry(const char* key, std::uint32_t flags, std::uint32_t dataSize,
                                       std::uint32_t dataStride, const void* data, bool copy)
{
    const char* name = key ? key : "";
    for (const auto& entry : m_kEntries)
    {
        if (std::strcmp(entry->GetKey(), name) == 0)
        {
            ShaderErrorReport(1, 1,
                              "* ERROR: NSBUserDefinedDataBlock::AddEntry\n    Failed to add entry %s\n    It already "
                              "exists!\n",
                              name);
            return false;
        }
    }
    m_kEntries.push_back(new NSBCM_Entry(name, flags, 0, -1, 1, nullptr, dataSize, dataStride, data, copy));
    return true;
}

bool NSBUserDefinedDataBlock::SaveBinary(NSBStreamContext& context) const
{
    return context.WriteText(m_kName) && NSBConstantMap::SaveBinary(context);
}

bool NSBUserDefinedDataBlock::LoadBinary(NSBStreamContext& context)
{
    return context.ReadText(m_kName, "a user-data block") && NSBConstantMap::LoadBinary(context);
}
