/*
 * Declares a container that owns its arrays and keeps their description in two packed 16-bit
 * words. The array flags hold the texture set count and normal set bits, from which array lengths
 * are worked out; the dirty flags hold the change bits and the consistency choice. The accessors
 * mask each word so that setting one part leaves the other as it was. Array pointers are handed
 * out raw, so code that edits through them must update the bound and mark the change itself.
 */
#pragma once
// The per-vertex arrays of drawable geometry, their model-space bound, and the flags that tell
// the renderer which arrays changed and how often the data changes. Several geometries may
// share one data object.
#include "engine/main/core/NiObject.h"
#include "engine/main/math/BoundSphere.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/math/NiPoint3.h"

#include <cstdint>

class NiGeometryData : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    // These values belong to two different words: DIRTY and CONSISTENCY to m_usDirtyFlags,
    // TEXTURE_SET_MASK and NBT_METHOD_MASK to m_usArrayFlags. CONSISTENCY_MASK and NBT_METHOD_MASK
    // are both 0xF000 but must not be swapped.
    enum : std::uint16_t
    {
        DIRTY_VERTEX = 0x001,
        DIRTY_NORMAL = 0x002,
        DIRTY_COLOR = 0x004,
        DIRTY_TEXTURE = 0x008,
        DIRTY_MASK = 0x0FFF,
        CONSISTENCY_TRACKED = 0x0000,
        CONSISTENCY_FIXED = 0x4000,
        CONSISTENCY_PER_DRAW = 0x8000,
        CONSISTENCY_MASK = 0xF000,
        TEXTURE_SET_MASK = 0x003F,
        NBT_METHOD_MASK = 0xF000
    };
    enum : std::uint32_t
    {
        COMPARE_POSITION = 1,
        COMPARE_NORMAL = 2,
        COMPARE_COLOR = 4,
        COMPARE_TEXTURE = 8
    };

    // Adopts the arrays (allocated with new[]); any may be null.
    NiGeometryData(std::uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors, TexCoord* textures,
                   std::uint16_t textureSets, std::uint16_t normalSetBits);
    NiGeometryData();
    ~NiGeometryData() override;
    // Copying is disabled because two objects holding the same raw arrays would both delete them.
    NiGeometryData(const NiGeometryData&) = delete;
    NiGeometryData& operator=(const NiGeometryData&) = delete;

    // Does nothing in this class, where the active count is the full vertex count. A derived class
    // that draws fewer vertices has to override both methods.
    virtual void SetActiveVertexCount(std::uint16_t) {}
    virtual std::uint16_t GetActiveVertexCount() const { return m_usVertices; }
    virtual void CalculateNormals() = 0;

    std::uint16_t GetVertexCount() const { return m_usVertices; }
    std::uint16_t GetDataSerial() const { return m_usDataSerial; }
    const BoundSphere& GetBound() const { return m_kBound; }
    void SetBound(const BoundSphere& bound) { m_kBound = bound; }
    // The pointer may be null and stays owned by this object; Replace, ReadFromStream or
    // destruction can free it.
    NiPoint3* GetVertices() const { return m_pkVertex; }
    NiPoint3* GetNormals() const { return m_pkNormal; }
    NiColorA* GetColors() const { return m_pkColor; }
    TexCoord* GetTextures() const { return m_pkTexture; }
    std::uint16_t GetTextureSets() const { return m_usArrayFlags & TEXTURE_SET_MASK; }
    std::uint16_t GetNormalSetBits() const { return m_usArrayFlags & NBT_METHOD_MASK; }
    // One set of normals, or three (normals, binormals, tangents).
    std::uint32_t GetNormalCount() const { return m_usVertices * (GetNormalSetBits() ? 3u : 1u); }
    std::uint16_t GetArrayFlags() const { return m_usArrayFlags; }
    std::uint16_t GetDirtyFlags() const { return m_usDirtyFlags; }
    // The mask keeps callers from altering the consistency bits by accident.
    void MarkChanged(std::uint16_t flags) { m_usDirtyFlags |= flags & DIRTY_MASK; }
    void ClearChanged() { m_usDirtyFlags &= CONSISTENCY_MASK; }
    std::uint16_t GetConsistency() const { return m_usDirtyFlags & CONSISTENCY_MASK; }
    void SetConsistency(std::uint16_t consistency)
    {
        // Replaces the top four bits and keeps pending changes: 0x4003 set to per-draw becomes
        // 0x8003.
        m_usDirtyFlags = (m_usDirtyFlags & DIRTY_MASK) | (consistency & CONSISTENCY_MASK);
    }
    std::uint8_t GetKeepFlags() const { return m_ucKeepFlags; }
    void SetKeepFlags(std::uint8_t flags) { m_ucKeepFlags = flags; }
    std::uint8_t GetCompressFlags() const { return m_ucCompressFlags; }
    void SetCompressFlags(std::uint8_t flags) { m_ucCompressFlags = flags; }
    void* GetRendererData() const { return m_pvRendererData; }
    void SetRendererData(void* data) { m_pvRendererData = data; }

    void CreateNormals(bool zero);
    void CreateTextureSets(bool zero, std::uint16_t sets);
    void CreateColors(bool fill);
    TexCoord* TextureSetAt(std::uint16_t set) const;
    std::uint16_t Replace(std::uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                          TexCoord* textures, std::uint16_t sets, std::uint16_t normalSetBits);

    // Lexicographic over the attributes the mask selects; exact float order, no tolerance.
    std::int32_t CompareVertices(std::uint16_t a, std::uint16_t b, std::uint32_t mask) const;
    // Both arrays are new[] blocks of the vertex count for the caller to free.
    void ComputeSortedVertexOrder(std::uint16_t*& order, std::uint16_t*& rank, std::uint32_t mask) const;

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    std::uint32_t GetDataByteSize() const override;

protected:
    void FreeArrays();

    std::uint16_t m_usVertices = 0;
    // Given once at construction; neither Replace nor ReadFromStream renews it, so it identifies
    // the object, not its contents.
    std::uint16_t m_usDataSerial;
    BoundSphere m_kBound;
    NiPoint3* m_pkVertex = nullptr;
    NiPoint3* m_pkNormal = nullptr;
    NiColorA* m_pkColor = nullptr;
    TexCoord* m_pkTexture = nullptr;
    std::uint16_t m_usArrayFlags = 0;
    std::uint16_t m_usDirtyFlags = 0;
    std::uint8_t m_ucKeepFlags = 0;
    std::uint8_t m_ucCompressFlags = 0;
    // Held on the renderer's behalf; this class stores the pointer but does not free it.
    void* m_pvRendererData = nullptr;
};

using NiGeometryDataPtr = NiPointer<NiGeometryData>;
