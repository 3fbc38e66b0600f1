#pragma once
// Triangle strips: each strip of L indices holds L - 2 triangles whose winding alternates.
#include "engine/main/geometry/NiTriBasedGeomData.h"

#include <vector>

class NiTriStripsData : public NiTriBasedGeomData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    // Adopts the lengths and lists (allocated with new[]).
    NiTriStripsData(std::uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                    TexCoord* textures, std::uint16_t textureSets, std::uint16_t normalSetBits, std::uint16_t triangles,
                    std::uint16_t strips, std::uint16_t* lengths, std::uint16_t* lists);
    NiTriStripsData() = default;
    ~NiTriStripsData() override;

    void SetStrips(std::uint16_t strips, std::uint16_t* lengths, std::uint16_t* lists);
    std::uint16_t GetStripCount() const { return m_usStrips; }
    std::uint16_t* GetStripLengths() const { return m_pusStripLengths; }
    std::uint16_t* GetStripLists() const { return m_pusStripLists; }
    // 2 x strips + triangles, the number of indices in all strips.
    std::uint32_t GetIndexTotal() const { return 2u * m_usStrips + m_usTriangles; }

    // Asked in order, each triangle costs one step from the previous answer.
    void GetTriangleIndices(std::uint16_t triangle, std::uint16_t& i0, std::uint16_t& i1,
                            std::uint16_t& i2) const override;
    void GetIndexArrays(std::uint16_t& primitives, std::uint16_t*& lengths, std::uint16_t*& indices,
                        std::uint32_t& indexCount) const override;
    void CalculateNormals() override;

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    std::uint32_t GetDataByteSize() const override;

private:
    std::uint16_t m_usStrips = 0;
    std::uint16_t* m_pusStripLengths = nullptr;
    std::uint16_t* m_pusStripLists = nullptr;
};

using NiTriStripsDataPtr = NiPointer<NiTriStripsData>;

// Expands strips into a plain triangle list of 3 indices per triangle (degenerate triangles kept).
std::vector<std::uint16_t> StripsToTriangles(const NiTriStripsData& data);
