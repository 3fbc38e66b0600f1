/*
 * Keeps a flag array beside the base vertex arrays and carries it through construction, streaming
 * and comparison. The object owns the array, and its length is the base class's vertex count, so
 * the base part is read or compared before the flags are touched.
 */
#include "engine/main/particles/NiLinesData.h"

#include "engine/main/core/NiStream.h"

#include <cstring>

NI_IMPLEMENT_TYPE_RECORD(NiLinesData, NiGeometryData)

NiObject* NiLinesData::CreateObject()
{
    return new NiLinesData;
}

NiLinesData::NiLinesData(std::uint16_t vertices, NiPoint3* positions, NiColorA* colors, TexCoord* textures,
                         std::uint16_t textureSets, std::uint16_t normalSetBits, std::uint8_t* flags)
    : NiGeometryData(vertices, positions, nullptr, colors, textures, textureSets, normalSetBits), m_pkFlags(flags)
{
    if (!m_pkFlags)
    {
        m_pkFlags = new std::uint8_t[vertices];
        // Even vertices get 1 and odd ones 0: four vertices give 1, 0, 1, 0, which draws 0-1 and
        // 2-3 but leaves 1 and 2 unjoined.
        for (std::uint16_t i = 0; i < vertices; ++i)
        {
            m_pkFlags[i] = (i % 2 == 0) ? 1 : 0;
        }
    }
}

NiLinesData::~NiLinesData()
{
    delete[] m_pkFlags;
}

void NiLinesData::ReadFromStream(NiStream& stream)
{
    NiGeometryData::ReadFromStream(stream);
    // Frees flags from an earlier load or constructor. The null stays in place when the new vertex
    // count is zero, so the destructor never sees a stale pointer.
    delete[] m_pkFlags;
    m_pkFlags = nullptr;
    if (m_usVertices)
    {
        m_pkFlags = new std::uint8_t[m_usVertices];
        stream.ReadBytes(m_pkFlags, m_usVertices);
    }
}

void NiLinesData::WriteToStream(NiStream& stream)
{
    NiGeometryData::WriteToStream(stream);
    if (m_pkFlags)
    {
        stream.WriteBytes(m_pkFlags, m_usVertices);
        return;
    }
    // The block always holds one flag per vertex; data without flags joins nothing.
    for (std::uint16_t i = 0; i < m_usVertices; ++i)
    {
        stream.Write(static_cast<std::uint8_t>(0));
    }
}

bool NiLinesData::IsEqualTo(const NiObject* other) const
{
    if (!NiGeometryData::IsEqualTo(other))
    {
        return false;
    }
    // The cast is unchecked and relies on the base comparison to have rejected other types and
    // different vertex counts.
    const auto* d = static_cast<const NiLinesData*>(other);
    // Missing flags differ from an array of zeros here, although both write the same bytes.
    if ((m_pkFlags == nullptr) != (d->m_pkFlags == nullptr))
    {
        return false;
    }
    return !m_pkFlags || m_usVertices == 0 || std::memcmp(m_pkFlags, d->m_pkFlags, m_usVertices) == 0;
}

void NiLinesData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiGeometryData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiLinesData"));
    strings.push_back(MakePointerViewerString("m_pkFlags", m_pkFlags));
}
