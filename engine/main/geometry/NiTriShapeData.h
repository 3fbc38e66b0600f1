#pragma once
// Indexed triangle lists: three vertex indices per triangle, and optionally, for each vertex, the
// other vertices at the same position so that normals are smoothed across seams.
#include "engine/main/geometry/NiTriBasedGeomData.h"

#include <memory>
#include <vector>

class NiTriShapeData : public NiTriBasedGeomData
{
    NI_DECLARE_TYPE_RECORD

public:
    struct VertexMatchGroup
    {
        std::uint16_t m_usCount = 0;
        std::uint16_t* m_pusIndices = nullptr;
    };

    static NiObject* CreateObject();
    // Adopts the triangle list (allocated with new[]).
    NiTriShapeData(std::uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors, TexCoord* textures,
                   std::uint16_t textureSets, std::uint16_t normalSetBits, std::uint16_t triangles,
                   std::uint16_t* triList);
    NiTriShapeData();
    ~NiTriShapeData() override;

    void SetTriangles(std::uint16_t triangles, std::uint16_t* triList);
    std::uint16_t* GetTriList() const { return m_pusTriList; }
    std::uint32_t GetTriListLength() const { return m_uiTriListLength; }
    // One group per vertex; a group lists the other vertices that share the vertex's position.
    void SetVertexMatchGroups(const std::vector<std::vector<std::uint16_t>>& groups);
    std::uint16_t GetVertexMatchCount() const { return m_usVertexMatchCount; }
    const VertexMatchGroup* GetVertexMatchGroups() const { return m_pkVertexMatchGroups.get(); }

    void GetTriangleIndices(std::uint16_t triangle, std::uint16_t& i0, std::uint16_t& i1,
                            std::uint16_t& i2) const override;
    void GetIndexArrays(std::uint16_t& primitives, std::uint16_t*& lengths, std::uint16_t*& indices,
                        std::uint32_t& indexCount) const override;
    void CalculateNormals() override;

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    struct IndexChunk
    {
        std::unique_ptr<std::uint16_t[]> m_pusStart;
        std::uint32_t m_uiUsed = 0;
        std::uint32_t m_uiSize = 0;
        std::unique_ptr<IndexChunk> m_pkNext;
    };
    // Room for a group's indices from the chunk chain, growing it geometrically.
    std::uint16_t* TakeIndices(std::uint16_t count);
    void FreeMatchGroups();
    void AddToGroup(std::uint16_t vertex, const NiPoint3& normal);

    std::uint32_t m_uiTriListLength = 0;
    std::uint16_t* m_pusTriList = nullptr;
    std::unique_ptr<VertexMatchGroup[]> m_pkVertexMatchGroups;
    std::uint16_t m_usVertexMatchCount = 0;
    std::unique_ptr<IndexChunk> m_pkMatchIndexChunks;
};

using NiTriShapeDataPtr = NiPointer<NiTriShapeData>;
