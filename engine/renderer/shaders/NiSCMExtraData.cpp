/*
 * Keeps two capped lists of key and data pairs, one for vertex and one for pixel constants, filled
 * by AddEntry and then walked in insertion order through Current and Advance.
 */
#include "engine/renderer/shaders/NiSCMExtraData.h"

NI_IMPLEMENT_TYPE_RECORD(NiSCMExtraData, NiExtraData)

NiSCMExtraData::NiSCMExtraData(const char* name, std::uint32_t vertexCapacity, std::uint32_t pixelCapacity)
    : m_uiVertexCapacity(vertexCapacity), m_uiPixelCapacity(pixelCapacity)
{
    AssignName(name);
    // AddEntry stops at these capacities, so the lists never reallocate and item pointers from
    // Current stay valid.
    m_kVertex.reserve(vertexCapacity);
    m_kPixel.reserve(pixelCapacity);
}

bool NiSCMExtraData::AddEntry(bool vertex, std::uint32_t key, NiExtraData* data)
{
    std::vector<Item>& items = vertex ? m_kVertex : m_kPixel;
    if (items.size() >= (vertex ? m_uiVertexCapacity : m_uiPixelCapacity))
    {
        return false;
    }
    items.push_back({key, data});
    return true;
}

const NiSCMExtraData::Item* NiSCMExtraData::Current(bool vertex) const
{
    const std::vector<Item>& items = vertex ? m_kVertex : m_kPixel;
    const std::uint32_t cursor = vertex ? m_uiVertexCursor : m_uiPixelCursor;
    return cursor < items.size() ? &items[cursor] : nullptr;
}
