/*
 * Keeps a second pair of counts, the active vertices and triangles, beside the full counts of a
 * triangle list, and carries that pair through construction, streaming, comparison and the viewer.
 * The streaming, comparison and viewer methods run the NiTriShapeData version first and then
 * handle the active counts. Reading depends on that order, because the active counts are checked
 * against the full counts held in the base.
 */
#include "engine/main/geometry/NiTriShapeDynamicData.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiTriShapeDynamicData, NiTriShapeData)

NiObject* NiTriShapeDynamicData::CreateObject()
{
    return new NiTriShapeDynamicData;
}

// Built over the active counts first, so that the bound covers only the active vertices.
NiTriShapeDynamicData::NiTriShapeDynamicData(std::uint16_t vertices, NiPoint3* positions, NiPoint3* normals,
                                             NiColorA* colors, TexCoord* textures, std::uint16_t textureSets,
                                             std::uint16_t normalSetBits, std::uint16_t triangles,
                                             std::uint16_t* triList, std::uint16_t activeVertices,
                                             std::uint16_t activeTriangles)
    : NiTriShapeData(activeVertices, positions, normals, colors, textures, textureSets, normalSetBits, activeTriangles,
                     triList),
      m_usActiveVertices(activeVertices), m_usActiveTriangles(activeTriangles)
{
    // The base constructor was given the active count, so the full count is put back once the
    // bound exists. With 100 vertices and 40 active, m_usVertices goes from 40 to 100 here.
    m_usVertices = vertices;
    // This is the pointer the base constructor already took, so SetTriangles must not free a list
    // it is handed again.
    SetTriangles(triangles, triList);
}

void NiTriShapeDynamicData::ReadFromStream(NiStream& stream)
{
    NiTriShapeData::ReadFromStream(stream);
    stream.Read(m_usActiveVertices);
    stream.Read(m_usActiveTriangles);
    // Active counts above the arrays would walk past them when normals are computed or drawn.
    if (m_usActiveVertices > m_usVertices || m_usActiveTriangles > m_usTriangles)
    {
        stream.MarkCorrupt("active counts exceed the vertex or triangle count");
    }
}

void NiTriShapeDynamicData::WriteToStream(NiStream& stream)
{
    NiTriShapeData::WriteToStream(stream);
    // The order, vertices then triangles, has to match ReadFromStream, since the two values have
    // the same size and a swap would go unnoticed.
    stream.Write(m_usActiveVertices);
    stream.Write(m_usActiveTriangles);
}

bool NiTriShapeDynamicData::IsEqualTo(const NiObject* other) const
{
    if (!NiTriShapeData::IsEqualTo(other))
    {
        return false;
    }
    const auto* d = static_cast<const NiTriShapeDynamicData*>(other);
    return m_usActiveVertices == d->m_usActiveVertices && m_usActiveTriangles == d->m_usActiveTriangles;
}

void NiTriShapeDynamicData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiTriShapeData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiTriShapeDynamicData"));
    strings.push_back(FormatViewerText("%s = %hu", "m_usActiveVertices", m_usActiveVertices));
    strings.push_back(FormatViewerText("%s = %hu", "m_usActiveTriangles", m_usActiveTriangles));
}
