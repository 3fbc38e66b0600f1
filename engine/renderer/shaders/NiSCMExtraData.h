#pragma once
// The constant-map cache a shader hangs on a geometry ("__KVX_SCMData"): for vertex and pixel
// constants separately, the (key word, extra data) pairs in the order the maps read them, with a
// cursor each. Run-time only: never saved or cloned with its object.
#include "engine/main/core/NiExtraData.h"

#include <cstdint>
#include <vector>

class NiSCMExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD

public:
    struct Item
    {
        std::uint32_t m_uiKey = 0;
        NiExtraData* m_pkData = nullptr;
    };

    NiSCMExtraData(const char* name, std::uint32_t vertexCapacity, std::uint32_t pixelCapacity);

    bool IsSavedWithObject() const override { return false; }
    bool IsClonedWithObject() const override { return false; }

    // False when that side is full.
    bool AddEntry(bool vertex, std::uint32_t key, NiExtraData* data);
    // Both cursors back to the first item.
    void ResetCursors()
    {
        m_uiVertexCursor = 0;
        m_uiPixelCursor = 0;
    }
    // The item at the side's cursor, or null at the end; Advance moves past it.
    const Item* Current(bool vertex) const;
    void Advance(bool vertex) { ++(vertex ? m_uiVertexCursor : m_uiPixelCursor); }
    std::uint32_t Count(bool vertex) const
    {
        return static_cast<std::uint32_t>(vertex ? m_kVertex.size() : m_kPixel.size());
    }

private:
    std::uint32_t m_uiVertexCapacity;
    std::uint32_t m_uiPixelCapacity;
    std::vector<Item> m_kVertex;
    std::vector<Item> m_kPixel;
    std::uint32_t m_uiVertexCursor = 0;
    std::uint32_t m_uiPixelCursor = 0;
};
