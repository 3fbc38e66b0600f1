/*
 * Keeps a named constant's bytes, with the constructor and later writes both going through
 * StoreValue.
 */
#include "engine/renderer/shaders/NiD3DGlobalConstantEntry.h"

#include <cstring>

NiD3DGlobalConstantEntry::NiD3DGlobalConstantEntry(const char* name, std::uint32_t attributeType, std::uint32_t size,
                                                   const void* data)
    : m_kName(name ? name : ""), m_uiAttributeType(attributeType)
{
    StoreValue(size, data);
}

void NiD3DGlobalConstantEntry::StoreValue(std::uint32_t size, const void* data)
{
    if (m_uiBufferSize < size)
    {
        // The old bytes are dropped, not carried over, so growing without data leaves a zeroed
        // buffer.
        m_pucBuffer.reset();
        m_uiBufferSize = size;
    }
    if (!m_pucBuffer)
    {
        m_pucBuffer = std::make_unique<std::uint8_t[]>(m_uiBufferSize);
    }
    if (data && size > 0)
    {
        std::memcpy(m_pucBuffer.get(), data, size);
    }
}
