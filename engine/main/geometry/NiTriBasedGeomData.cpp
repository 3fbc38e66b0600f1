/*
 * Adds a triangle count to the vertex data of the base class and carries it through streaming,
 * comparison and viewer text. Reading and writing both handle the base part first, so the count
 * sits directly behind it in the stream. Derived classes get a helper for face normals.
 */
#include "engine/main/geometry/NiTriBasedGeomData.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/math/VectorRoutines.h"

NI_IMPLEMENT_TYPE_RECORD(NiTriBasedGeomData, NiGeometryData)

static_assert(sizeof(NiPoint3) == 12 && sizeof(NiColorA) == 16 && sizeof(TexCoord) == 8,
              "vertex arrays are streamed as packed floats");

NiTriBasedGeomData::NiTriBasedGeomData(std::uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                                       TexCoord* textures, std::uint16_t textureSets, std::uint16_t normalSetBits,
                                       std::uint16_t triangles)
    : NiGeometryData(vertices, positions, normals, colors, textures, textureSets, normalSetBits),
      m_usTriangles(triangles)
{
}

// Crosses the edge a to b with the edge b to c, so the winding decides the side: (0,0,0), (1,0,0),
// (0,1,0) gives (0,0,1), and the reverse order gives (0,0,-1). The indices are not checked.
NiPoint3 NiTriBasedGeomData::FaceNormal(std::uint16_t a, std::uint16_t b, std::uint16_t c) const
{
    const NiPoint3 e1 = m_pkVertex[b] - m_pkVertex[a];
    const NiPoint3 e2 = m_pkVertex[c] - m_pkVertex[b];
    NiPoint3 n(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
    NormalizeVectorArray(&n, 1, sizeof(NiPoint3));
    return n;
}

void NiTriBasedGeomData::ReadFromStream(NiStream& stream)
{
    NiGeometryData::ReadFromStream(stream);
    stream.Read(m_usTriangles);
}

void NiTriBasedGeomData::WriteToStream(NiStream& stream)
{
    NiGeometryData::WriteToStream(stream);
    stream.Write(m_usTriangles);
}

bool NiTriBasedGeomData::IsEqualTo(const NiObject* other) const
{
    // The count is compared only after the base comparison succeeds.
    return NiGeometryData::IsEqualTo(other) &&
           m_usTriangles == static_cast<const NiTriBasedGeomData*>(other)->m_usTriangles;
}

void NiTriBasedGeomData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiGeometryData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiTriBasedGeomData"));
    strings.push_back(FormatViewerText("%s = %hu", "m_usTriangles", m_usTriangles));
}
