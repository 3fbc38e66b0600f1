/*
 * Stores one shader constant with its target and value data, which SetData either copies into a
 * buffer the entry owns or only points at.
 */
#include "engine/renderer/shaders/NiD3DShaderConstantMapEntry.h"

#include <cstring>

// A null key or variable name is kept as an empty string, since a std::string must not be built
// from null.
NiD3DShaderConstantMapEntry::NiD3DShaderConstantMapEntry(const char* key, std::uint32_t flags, std::uint32_t extra,
                                                         std::int32_t shaderRegister, std::uint32_t registerCount,
                                                         const char* variableName, std::uint32_t dataSize,
                                                         std::uint32_t dataStride, const void* data, bool copy)
    : m_kKey(key ? key : ""), m_uiFlags(flags), m_uiExtra(extra), m_iRegister(shaderRegister),
      m_uiRegisterCount(registerCount), m_kVariable(variableName ? variableName : "")
{
    if (data)
    {
        SetData(dataSize, dataStride, data, copy);
    }
}

void NiD3DShaderConstantMapEntry::SetData(std::uint32_t size, std::uint32_t stride, const void* data, bool copy)
{
    m_kOwned.reset();
    m_uiDataSize = size;
    m_uiDataStride = stride;
    if (copy && data && size > 0)
    {
        m_kOwned = std::make_unique<std::uint8_t[]>(size);
        std::memcpy(m_kOwned.get(), data, size);
        m_pvData = m_kOwned.get();
    }
    else
    {
        // Borrowed data has to stay alive as long as the entry points at it.
        m_pvData = data;
    }
}
