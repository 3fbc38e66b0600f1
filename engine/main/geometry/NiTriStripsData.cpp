/*
 * Stores triangle strips as one array of lengths and one array of indices laid end to end, and
 * answers triangle queries by walking the lengths. The walk remembers its last position in a
 * per-thread cache, which is reset when the arrays are replaced. Streaming checks that lengths,
 * triangle count and indices agree, because GetIndexTotal derives the size of the index array from
 * the counts alone. Normals and the flattened triangle list both follow the alternating winding of
 * the strips.
 */
#include "engine/main/geometry/NiTriStripsData.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/math/VectorRoutines.h"

#include <cstring>

NI_IMPLEMENT_TYPE_RECORD(NiTriStripsData, NiTriBasedGeomData)

namespace
{
// Where the last triangle query ended. Per thread, so concurrent queries cannot mislead each
// other; it only shortens the walk and never changes an answer.
struct StripLookupCache
{
    std::uint16_t m_usSerial = 0xFFFF;
    // No 16-bit triangle number equals 0xFFFF + 1, so a freshly reset cache cannot match a query
    // and the walk starts from the first strip.
    std::uint32_t m_uiTriangle = 0xFFFF;
    std::uint16_t m_usStrip = 0;
    // Position of the triangle within its strip, which is also the position of its first index
    // relative to m_pusStrip.
    std::uint32_t m_uiOffset = 0;
    const std::uint16_t* m_pusStrip = nullptr;
    const NiTriStripsData* m_pkData = nullptr;
};
thread_local StripLookupCache t_kStripCache;
} // namespace

NiObject* NiTriStripsData::CreateObject()
{
    return new NiTriStripsData;
}

NiTriStripsData::NiTriStripsData(std::uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                                 TexCoord* textures, std::uint16_t textureSets, std::uint16_t normalSetBits,
                                 std::uint16_t triangles, std::uint16_t strips, std::uint16_t* lengths,
                                 std::uint16_t* lists)
    : NiTriBasedGeomData(vertices, positions, normals, colors, textures, textureSets, normalSetBits, triangles),
      m_usStrips(strips), m_pusStripLengths(lengths), m_pusStripLists(lists)
{
}

NiTriStripsData::~NiTriStripsData()
{
    // The cache identifies data by address, and a later object could be created at this one's
    // address, so this thread's entry is dropped.
    if (t_kStripCache.m_pkData == this)
    {
        t_kStripCache = StripLookupCache();
    }
    delete[] m_pusStripLengths;
    delete[] m_pusStripLists;
}

void NiTriStripsData::SetStrips(std::uint16_t strips, std::uint16_t* lengths, std::uint16_t* lists)
{
    // Passing back an array that is already held keeps it, which allows one array or just the
    // strip count to be replaced.
    if (lengths != m_pusStripLengths)
    {
        delete[] m_pusStripLengths;
    }
    if (lists != m_pusStripLists)
    {
        delete[] m_pusStripLists;
    }
    m_usStrips = strips;
    m_pusStripLengths = lengths;
    m_pusStripLists = lists;
    // Arrays may change under the same serial, so the lookup starts again.
    t_kStripCache = StripLookupCache();
}

void NiTriStripsData::GetTriangleIndices(std::uint16_t triangle, std::uint16_t& i0, std::uint16_t& i1,
                                         std::uint16_t& i2) const
{
    StripLookupCache& cache = t_kStripCache;
    // Only the direct successor of the last answer continues from the cache. Asking for the same
    // triangle again, or an earlier one, restarts at the first strip.
    if (cache.m_usSerial == m_usDataSerial && cache.m_pkData == this &&
        static_cast<std::uint32_t>(triangle) == cache.m_uiTriangle + 1)
    {
        ++cache.m_uiOffset;
    }
    else
    {
        cache.m_usSerial = m_usDataSerial;
        cache.m_pkData = this;
        cache.m_usStrip = 0;
        cache.m_uiOffset = triangle;
        cache.m_pusStrip = m_pusStripLists;
    }
    // Skips strips that end before the wanted triangle. With lengths 5 and 4, triangle 3 starts at
    // offset 3; 3 + 2 reaches 5, so the 3 triangles of the first strip are subtracted, the pointer
    // moves 5 indices on, and offset 0 of the second strip is the answer. A strip shorter than 3
    // holds no triangle and subtracts nothing.
    while (cache.m_usStrip < m_usStrips && cache.m_uiOffset + 2u >= m_pusStripLengths[cache.m_usStrip])
    {
        const std::uint16_t length = m_pusStripLengths[cache.m_usStrip];
        cache.m_uiOffset -= length >= 2 ? length - 2u : 0u;
        cache.m_pusStrip += length;
        ++cache.m_usStrip;
    }
    if (cache.m_usStrip >= m_usStrips || !cache.m_pusStrip)
    {
        // Past the last triangle: nothing to answer, and the next query starts afresh.
        cache = StripLookupCache();
        return;
    }
    const std::uint16_t* p = cache.m_pusStrip;
    const std::uint32_t c = cache.m_uiOffset;
    // Odd triangles swap their first two indices so that the whole strip faces one way. Indices 7,
    // 8, 9, 10 give (7, 8, 9) and then (9, 8, 10). The offset is counted per strip, so the winding
    // starts afresh in each one.
    if (c % 2 == 0)
    {
        i0 = p[c];
        i1 = p[c + 1];
    }
    else
    {
        i0 = p[c + 1];
        i1 = p[c];
    }
    i2 = p[c + 2];
    cache.m_uiTriangle = triangle;
}

void NiTriStripsData::GetIndexArrays(std::uint16_t& primitives, std::uint16_t*& lengths, std::uint16_t*& indices,
                                     std::uint32_t& indexCount) const
{
    primitives = m_usStrips;
    lengths = m_pusStripLengths;
    indices = m_pusStripLists;
    indexCount = GetIndexTotal() & 0xFFFFu;
}

void NiTriStripsData::CalculateNormals()
{
    if (!m_pkVertex || !m_pusStripLists)
    {
        return;
    }
    // The loop below adds into m_pkNormal, so the array has to be there first.
    CreateNormals(true);
    const std::uint16_t* p = m_pusStripLists;
    for (std::uint16_t s = 0; s < m_usStrips; ++s)
    {
        const std::uint16_t length = m_pusStripLengths[s];
        for (std::uint32_t j = 2; j < length; ++j)
        {
            const std::uint16_t a = p[j - 2];
            const std::uint16_t b = p[j - 1];
            const std::uint16_t c = p[j];
            // The odd case (a, c, b) is a rotation of the order GetTriangleIndices returns, so
            // both agree on which side is the front.
            const NiPoint3 face = (j % 2 == 0) ? FaceNormal(a, b, c) : FaceNormal(a, c, b);
            m_pkNormal[a] += face;
            m_pkNormal[b] += face;
            m_pkNormal[c] += face;
        }
        p += length;
    }
    // Each vertex holds the sum of its adjoining face normals until this scales the sums to unit
    // length.
    NormalizeVectorArray(m_pkNormal, m_usVertices, sizeof(NiPoint3));
    MarkChanged(DIRTY_NORMAL);
}

void NiTriStripsData::ReadFromStream(NiStream& stream)
{
    // The base part comes first because the checks below compare against its vertex and triangle
    // counts.
    NiTriBasedGeomData::ReadFromStream(stream);
    delete[] m_pusStripLengths;
    delete[] m_pusStripLists;
    // Nulled at once, since several returns below leave before new arrays exist and the destructor
    // will delete whatever is stored.
    m_pusStripLengths = nullptr;
    m_pusStripLists = nullptr;
    t_kStripCache = StripLookupCache();
    stream.Read(m_usStrips);
    if (!m_usStrips)
    {
        return;
    }
    m_pusStripLengths = new std::uint16_t[m_usStrips]();
    stream.ReadBytes(m_pusStripLengths, 2u * m_usStrips);
    bool present = true;
    // Older streams carry no presence flag, and their index lists are taken to follow.
    if (stream.GetFileVersion() >= NiStream::Version(10, 0, 1, 17))
    {
        present = stream.ReadBool8();
    }
    // Every triangle query walks the lengths over the lists, so they must agree with the count.
    std::uint32_t sum = 0;
    std::uint32_t triangles = 0;
    for (std::uint16_t s = 0; s < m_usStrips; ++s)
    {
        if (m_pusStripLengths[s] < 2)
        {
            stream.MarkCorrupt("a triangle strip has fewer than two indices");
            return;
        }
        sum += m_pusStripLengths[s];
        triangles += m_pusStripLengths[s] - 2u;
    }
    // Lengths 5 and 4 sum to 9 and give 3 + 2 = 5 triangles, matching GetIndexTotal: 2 x 2 + 5 =
    // 9. Once this check passes, that formula gives the real size of the list, which WriteToStream
    // and IsEqualTo rely on.
    if (triangles != m_usTriangles || sum > 65535u)
    {
        stream.MarkCorrupt("strip lengths disagree with the triangle count");
        return;
    }
    // The lengths are kept even though the lists stay null.
    if (!present)
    {
        return;
    }
    m_pusStripLists = new std::uint16_t[sum]();
    stream.ReadBytes(m_pusStripLists, 2u * sum);
    for (std::uint32_t i = 0; i < sum; ++i)
    {
        if (m_pusStripLists[i] >= m_usVertices)
        {
            stream.MarkCorrupt("a strip names a vertex that does not exist");
            return;
        }
    }
}

void NiTriStripsData::WriteToStream(NiStream& stream)
{
    NiTriBasedGeomData::WriteToStream(stream);
    stream.Write(m_usStrips);
    if (!m_usStrips)
    {
        return;
    }
    stream.WriteBytes(m_pusStripLengths, 2u * m_usStrips);
    // Written without a version test, so the output matches the branch of ReadFromStream that
    // expects the flag.
    stream.WriteBool8(m_pusStripLists != nullptr);
    if (m_pusStripLists)
    {
        stream.WriteBytes(m_pusStripLists, 2u * GetIndexTotal());
    }
}

bool NiTriStripsData::IsEqualTo(const NiObject* other) const
{
    if (!NiTriBasedGeomData::IsEqualTo(other))
    {
        return false;
    }
    const auto* d = static_cast<const NiTriStripsData*>(other);
    if (m_usStrips != d->m_usStrips)
    {
        return false;
    }
    if (m_usStrips && std::memcmp(m_pusStripLengths, d->m_pusStripLengths, 2u * m_usStrips) != 0)
    {
        return false;
    }
    // One side having lists and the other none is a difference, and settling it here means memcmp
    // below gets two real arrays.
    if ((m_pusStripLists == nullptr) != (d->m_pusStripLists == nullptr))
    {
        return false;
    }
    return !m_pusStripLists || std::memcmp(m_pusStripLists, d->m_pusStripLists, 2u * GetIndexTotal()) == 0;
}

void NiTriStripsData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiTriBasedGeomData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiTriStripsData"));
    strings.push_back(FormatViewerText("%s = %hu", "m_usStrips", m_usStrips));
    strings.push_back(MakePointerViewerString("m_pusStripLengths", m_pusStripLengths));
    strings.push_back(MakePointerViewerString("m_pusStripLists", m_pusStripLists));
}

std::uint32_t NiTriStripsData::GetDataByteSize() const
{
    // Two bytes for each strip length and each index: lengths 5 and 4 add 2 x (2 + 9) = 22 bytes.
    return NiGeometryData::GetDataByteSize() + 2u * (m_usStrips + GetIndexTotal());
}

std::vector<std::uint16_t> StripsToTriangles(const NiTriStripsData& data)
{
    std::vector<std::uint16_t> list;
    if (!data.GetStripLists())
    {
        return list;
    }
    list.reserve(3u * data.GetTriangleCount());
    // Ascending order lets each query continue from the cached position instead of walking from
    // the first strip.
    for (std::uint16_t t = 0; t < data.GetTriangleCount(); ++t)
    {
        std::uint16_t i0, i1, i2;
        data.GetTriangleIndices(t, i0, i1, i2);
        list.insert(list.end(), {i0, i1, i2});
    }
    return list;
}
