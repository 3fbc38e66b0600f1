#pragma once
// What all triangle data share: a triangle count and access to each triangle's corners.
#include "engine/main/geometry/NiGeometryData.h"

class NiTriBasedGeomData : public NiGeometryData
{
    NI_DECLARE_TYPE_RECORD

public:
    NiTriBasedGeomData(std::uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                       TexCoord* textures, std::uint16_t textureSets, std::uint16_t normalSetBits,
                       std::uint16_t triangles);
    NiTriBasedGeomData() = default;

    std::uint16_t GetTriangleCount() const { return m_usTriangles; }
    void SetTriangleCount(std::uint16_t triangles) { m_usTriangles = triangles; }
    virtual void SetActiveTriangleCount(std::uint16_t) {}
    virtual std::uint16_t GetActiveTriangleCount() const { return m_usTriangles; }
    virtual void GetTriangleIndices(std::uint16_t, std::uint16_t&, std::uint16_t&, std::uint16_t&) const {}
    virtual void GetIndexArrays(std::uint16_t&, std::uint16_t*&, std::uint16_t*&, std::uint32_t&) const {}

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    // The face normal of (a, b, c), made unit by the table normalisation; zero stays zero.
    NiPoint3 FaceNormal(std::uint16_t a, std::uint16_t b, std::uint16_t c) const;

    std::uint16_t m_usTriangles = 0;
};
