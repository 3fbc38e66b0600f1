/*
 * Owns a list of 16-bit vertex indices, three per triangle, and answers triangle lookups, normal
 * calculation, streaming and comparison from it. Optional match groups name further vertices that
 * receive the same face normals. Their index arrays are carved out of a chain of chunks, so groups
 * and chunks are always released together.
 */
#include "engine/main/geometry/NiTriShapeData.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/math/VectorRoutines.h"

#include <algorithm>
#include <cstring>

NI_IMPLEMENT_TYPE_RECORD(NiTriShapeData, NiTriBasedGeomData)

NiObject* NiTriShapeData::CreateObject()
{
    return new NiTriShapeData;
}

NiTriShapeData::NiTriShapeData(std::uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                               TexCoord* textures, std::uint16_t textureSets, std::uint16_t normalSetBits,
                               std::uint16_t triangles, std::uint16_t* triList)
    : NiTriBasedGeomData(vertices, positions, normals, colors, textures, textureSets, normalSetBits, triangles),
      m_uiTriListLength(3u * triangles), m_pusTriList(triList)
{
}

NiTriShapeData::NiTriShapeData() = default;

NiTriShapeData::~NiTriShapeData()
{
    delete[] m_pusTriList;
}

// Takes ownership of the new list and frees the old one. Passing the current list again changes
// only the counts, and the test keeps that list from being freed while still in use.
void NiTriShapeData::SetTriangles(std::uint16_t triangles, std::uint16_t* triList)
{
    if (triList != m_pusTriList)
    {
        delete[] m_pusTriList;
    }
    m_usTriangles = triangles;
    m_pusTriList = triList;
    m_uiTriListLength = 3u * triangles;
}

void NiTriShapeData::FreeMatchGroups()
{
    m_pkVertexMatchGroups.reset();
    m_pkMatchIndexChunks.reset();
    m_usVertexMatchCount = 0;
}

// Hands out space from the first chunk with enough room, or else puts a new chunk at the head. The
// first chunk is sized by the match count and later ones double the head's size, but never below
// the request: with 100 groups the chunks hold 100, then 200. Existing chunks are not reallocated,
// so pointers given out earlier stay valid.
std::uint16_t* NiTriShapeData::TakeIndices(std::uint16_t count)
{
    for (IndexChunk* chunk = m_pkMatchIndexChunks.get(); chunk; chunk = chunk->m_pkNext.get())
    {
        if (chunk->m_uiSize - chunk->m_uiUsed >= count)
        {
            std::uint16_t* indices = chunk->m_pusStart.get() + chunk->m_uiUsed;
            chunk->m_uiUsed += count;
            return indices;
        }
    }
    const std::uint32_t headSize = m_pkMatchIndexChunks ? 2u * m_pkMatchIndexChunks->m_uiSize : m_usVertexMatchCount;
    auto chunk = std::make_unique<IndexChunk>();
    chunk->m_uiSize = std::max<std::uint32_t>(headSize, count);
    chunk->m_pusStart = std::make_unique<std::uint16_t[]>(chunk->m_uiSize);
    chunk->m_uiUsed = count;
    chunk->m_pkNext = std::move(m_pkMatchIndexChunks);
    m_pkMatchIndexChunks = std::move(chunk);
    return m_pkMatchIndexChunks->m_pusStart.get();
}

void NiTriShapeData::SetVertexMatchGroups(const std::vector<std::vector<std::uint16_t>>& groups)
{
    FreeMatchGroups();
    // Must be set before TakeIndices runs, since it determines the size of the first chunk.
    m_usVertexMatchCount = static_cast<std::uint16_t>(groups.size());
    m_pkVertexMatchGroups = std::make_unique<VertexMatchGroup[]>(m_usVertexMatchCount);
    for (std::uint16_t g = 0; g < m_usVertexMatchCount; ++g)
    {
        const auto& group = groups[g];
        if (group.empty())
        {
            continue;
        }
        VertexMatchGroup& entry = m_pkVertexMatchGroups[g];
        entry.m_usCount = static_cast<std::uint16_t>(group.size());
        entry.m_pusIndices = TakeIndices(entry.m_usCount);
        std::copy(group.begin(), group.begin() + entry.m_usCount, entry.m_pusIndices);
    }
}

// Does no checking: the list must exist and the triangle must lie within it.
void NiTriShapeData::GetTriangleIndices(std::uint16_t triangle, std::uint16_t& i0, std::uint16_t& i1,
                                        std::uint16_t& i2) const
{
    const std::uint32_t at = 3u * triangle;
    i0 = m_pusTriList[at];
    i1 = m_pusTriList[at + 1];
    i2 = m_pusTriList[at + 2];
}

// Hands out the list itself, not a copy. Lengths are null because a plain list has no separate
// runs; 12 active triangles give 36 indices.
void NiTriShapeData::GetIndexArrays(std::uint16_t& primitives, std::uint16_t*& lengths, std::uint16_t*& indices,
                                    std::uint32_t& indexCount) const
{
    primitives = GetActiveTriangleCount();
    lengths = nullptr;
    indices = m_pusTriList;
    indexCount = 3u * GetActiveTriangleCount();
}

// Indexes the groups by vertex, so it may be called only when there is one group per vertex.
void NiTriShapeData::AddToGroup(std::uint16_t vertex, const NiPoint3& normal)
{
    const VertexMatchGroup& group = m_pkVertexMatchGroups[vertex];
    for (std::uint16_t k = 0; k < group.m_usCount; ++k)
    {
        m_pkNormal[group.m_pusIndices[k]] += normal;
    }
}

// Adds each active triangle's face normal to its three corners and normalizes the sums at the end.
// Face normals have unit length, so large and small triangles count alike: (0,0,1) and (1,0,0)
// average to about (0.71, 0, 0.71).
void NiTriShapeData::CalculateNormals()
{
    if (!m_pkVertex || !m_pusTriList)
    {
        return;
    }
    CreateNormals(true);
    // Groups left over for a different vertex count would be indexed out of range, so they are
    // ignored.
    const bool useGroups = m_pkVertexMatchGroups && m_usVertexMatchCount == m_usVertices;
    const std::uint16_t triangles = GetActiveTriangleCount();
    for (std::uint16_t t = 0; t < triangles; ++t)
    {
        std::uint16_t i0, i1, i2;
        GetTriangleIndices(t, i0, i1, i2);
        const NiPoint3 face = FaceNormal(i0, i1, i2);
        m_pkNormal[i0] += face;
        m_pkNormal[i1] += face;
        m_pkNormal[i2] += face;
        if (useGroups)
        {
            AddToGroup(i0, face);
            AddToGroup(i1, face);
            AddToGroup(i2, face);
        }
    }
    NormalizeVectorArray(m_pkNormal, GetActiveVertexCount(), sizeof(NiPoint3));
    MarkChanged(DIRTY_NORMAL);
}

// Replaces the current contents, freeing the old list and groups before anything new is read.
// Every index is checked against the vertex count, because lookups and normal calculation later
// use them unchecked.
void NiTriShapeData::ReadFromStream(NiStream& stream)
{
    NiTriBasedGeomData::ReadFromStream(stream);
    delete[] m_pusTriList;
    m_pusTriList = nullptr;
    FreeMatchGroups();
    stream.Read(m_uiTriListLength);
    bool present = true;
    // Older streams carry no presence flag, so the length alone decides whether a list follows.
    if (stream.GetFileVersion() >= NiStream::Version(10, 0, 1, 17))
    {
        present = stream.ReadBool8();
    }
    if (present && m_uiTriListLength)
    {
        // Triangles are read through the list, so it must hold every triangle's three indices.
        if (m_uiTriListLength < 3u * m_usTriangles || m_uiTriListLength > 3u * 65535u)
        {
            stream.MarkCorrupt("a triangle list is shorter than its triangles or longer than any list");
            return;
        }
        m_pusTriList = new std::uint16_t[m_uiTriListLength]();
        stream.ReadBytes(m_pusTriList, 2u * m_uiTriListLength);
        for (std::uint32_t i = 0; i < m_uiTriListLength; ++i)
        {
            if (m_pusTriList[i] >= m_usVertices)
            {
                stream.MarkCorrupt("a triangle names a vertex that does not exist");
                return;
            }
        }
    }
    else if (m_usTriangles)
    {
        // Without a list no triangle can be answered, so none is claimed.
        m_usTriangles = 0;
    }
    // Read straight into the member because TakeIndices sizes its first chunk by it.
    stream.Read(m_usVertexMatchCount);
    if (!m_usVertexMatchCount)
    {
        return;
    }
    m_pkVertexMatchGroups = std::make_unique<VertexMatchGroup[]>(m_usVertexMatchCount);
    for (std::uint16_t g = 0; g < m_usVertexMatchCount && !stream.IsCorrupt(); ++g)
    {
        std::uint16_t count = 0;
        stream.Read(count);
        if (!count)
        {
            continue;
        }
        VertexMatchGroup& group = m_pkVertexMatchGroups[g];
        group.m_pusIndices = TakeIndices(count);
        group.m_usCount = count;
        stream.ReadBytes(group.m_pusIndices, 2u * count);
        // AddToGroup writes normals through these indices, so one out of range would write past
        // the array.
        for (std::uint16_t k = 0; k < count; ++k)
        {
            if (group.m_pusIndices[k] >= m_usVertices)
            {
                stream.MarkCorrupt("a vertex match group names a vertex that does not exist");
                return;
            }
        }
    }
}

void NiTriShapeData::WriteToStream(NiStream& stream)
{
    NiTriBasedGeomData::WriteToStream(stream);
    stream.Write(m_uiTriListLength);
    stream.WriteBool8(m_pusTriList != nullptr);
    if (m_pusTriList)
    {
        stream.WriteBytes(m_pusTriList, 2u * m_uiTriListLength);
    }
    // Zero is written when there are no groups, whatever the stored count says, so a reader does
    // not expect entries that never come.
    const std::uint16_t groups = m_pkVertexMatchGroups ? m_usVertexMatchCount : 0;
    stream.Write(groups);
    for (std::uint16_t g = 0; g < groups; ++g)
    {
        const VertexMatchGroup& group = m_pkVertexMatchGroups[g];
        stream.Write(group.m_usCount);
        if (group.m_usCount)
        {
            stream.WriteBytes(group.m_pusIndices, 2u * group.m_usCount);
        }
    }
}

bool NiTriShapeData::IsEqualTo(const NiObject* other) const
{
    if (!NiTriBasedGeomData::IsEqualTo(other))
    {
        return false;
    }
    const auto* d = static_cast<const NiTriShapeData*>(other);
    // Length and presence must agree before memcmp, which reads the same number of bytes from both
    // lists. Match groups do not take part in the comparison.
    if (m_uiTriListLength != d->m_uiTriListLength || (m_pusTriList == nullptr) != (d->m_pusTriList == nullptr))
    {
        return false;
    }
    return !m_pusTriList || std::memcmp(m_pusTriList, d->m_pusTriList, 2u * m_uiTriListLength) == 0;
}

void NiTriShapeData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiTriBasedGeomData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiTriShapeData"));
    strings.push_back(FormatViewerText("%s = %u", "m_uiTriListLength", m_uiTriListLength));
    strings.push_back(MakePointerViewerString("m_pusTriList", m_pusTriList));
}
