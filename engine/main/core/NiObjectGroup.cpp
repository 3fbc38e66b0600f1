/*
 * Hands out consecutive slices of one block by moving a used-bytes mark forward; a slice is not
 * given back.
 */
#include "engine/main/core/NiObjectGroup.h"

void* NiObjectGroup::Allocate(std::uint32_t bytes)
{
    if (m_uiSize == 0 || bytes > m_uiSize - m_uiUsed)
    {
        return nullptr;
    }
    if (!m_pucBuffer)
    {
        m_pucBuffer = std::make_unique<std::uint8_t[]>(m_uiSize);
    }
    void* place = m_pucBuffer.get() + m_uiUsed;
    m_uiUsed += bytes;
    ++m_uiObjectCount;
    return place;
}
