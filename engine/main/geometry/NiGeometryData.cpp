/*
 * Manages the memory, file format, comparison and vertex ordering of the per-vertex arrays. The
 * arrays come from the constructor, the Create methods, Replace or ReadFromStream, and are
 * released with delete[]. Their lengths are not stored separately: they follow from the vertex
 * count and from m_usArrayFlags, which packs the texture set count with the normal set bits, so
 * those must be right before an array is allocated, read or compared. CompareVertices defines the
 * order that the sort behind ComputeSortedVertexOrder uses.
 */
#include "engine/main/geometry/NiGeometryData.h"
#include "engine/main/core/StreamArrays.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/render/NiRenderer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

NI_IMPLEMENT_TYPE_RECORD(NiGeometryData, NiObject)

namespace
{
// Background loads create data on another thread, so the serial counter has its own lock.
std::uint16_t NextDataSerial()
{
    static std::mutex lock;
    static std::uint16_t counter = 1;
    std::lock_guard<std::mutex> guard(lock);
    // The first object gets 1. The counter has 16 bits and wraps from 65535 to 0, so serials
    // repeat after 65536 objects.
    return counter++;
}

// The caller owns the returned block and must free it with delete[]. A count of zero still gives a
// non-null pointer, so an array marked present in the file stays present even with no vertices.
template <class T> T* ReadArrayOf(NiStream& stream, std::uint32_t count)
{
    T* values = new T[count]();
    stream.ReadBytes(values, static_cast<std::uint32_t>(count * sizeof(T)));
    return values;
}

template <class T> void WriteArrayOf(NiStream& stream, const T* values, std::uint32_t count)
{
    stream.WriteBytes(values, static_cast<std::uint32_t>(count * sizeof(T)));
}

template <class T> bool EqualArrays(const T* a, const T* b, std::uint32_t count)
{
    return count == 0 || std::memcmp(a, b, count * sizeof(T)) == 0;
}

// The first differing component decides: (1, 2, 3) against (1, 5, 0) gives -1 at the second one,
// and the third is not read. 0.0 and -0.0 count as equal.
std::int32_t CompareFloats(const float* a, const float* b, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (a[i] < b[i])
        {
            return -1;
        }
        if (a[i] > b[i])
        {
            return 1;
        }
    }
    return 0;
}
} // namespace

// The set count is cut to its six bits and joined with the normal set bits: 2 sets with bits
// 0x1000 give flags of 0x1002, and GetNormalCount then expects three normals per vertex. The bound
// is computed only when there are positions to take it from.
NiGeometryData::NiGeometryData(std::uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                               TexCoord* textures, std::uint16_t textureSets, std::uint16_t normalSetBits)
    : m_usVertices(vertices), m_usDataSerial(NextDataSerial()), m_pkVertex(positions), m_pkNormal(normals),
      m_pkColor(colors), m_pkTexture(textures),
      m_usArrayFlags(static_cast<std::uint16_t>((textureSets & TEXTURE_SET_MASK) | normalSetBits))
{
    if (vertices && positions)
    {
        m_kBound.ComputeFromPoints(vertices, positions);
    }
}

NiGeometryData::NiGeometryData() : m_usDataSerial(NextDataSerial()) {}

NiGeometryData::~NiGeometryData()
{
    // The renderer is told first, while the arrays and the renderer data pointer are still intact.
    NiRenderer::NotifyGeometryDataDeleted(this);
    FreeArrays();
}

void NiGeometryData::FreeArrays()
{
    delete[] m_pkVertex;
    delete[] m_pkNormal;
    delete[] m_pkColor;
    delete[] m_pkTexture;
    // The pointers are cleared because ReadFromStream also calls this on a live object, where an
    // array absent from the file must end up null. Vertex count and flags are left alone.
    m_pkVertex = nullptr;
    m_pkNormal = nullptr;
    m_pkColor = nullptr;
    m_pkTexture = nullptr;
}

// Sizes the array from the normal set bits, so these must be set beforehand: 100 vertices need 100
// normals without the bits and 300 with them. An existing array is kept, though zero clears its
// contents too.
void NiGeometryData::CreateNormals(bool zero)
{
    const std::uint32_t count = GetNormalCount();
    if (!m_pkNormal)
    {
        m_pkNormal = new NiPoint3[count];
    }
    if (zero)
    {
        std::fill(m_pkNormal, m_pkNormal + count, NiPoint3(0.0f, 0.0f, 0.0f));
    }
}

void NiGeometryData::CreateTextureSets(bool zero, std::uint16_t sets)
{
    // A different set count changes the array length, so the old block is dropped along with its
    // coordinates. With the same count the block stays and is touched only if zero is set.
    if (m_pkTexture && GetTextureSets() != sets)
    {
        delete[] m_pkTexture;
        m_pkTexture = nullptr;
    }
    const std::uint32_t count = static_cast<std::uint32_t>(sets) * m_usVertices;
    if (!m_pkTexture)
    {
        m_pkTexture = new TexCoord[count];
        m_usArrayFlags = static_cast<std::uint16_t>((m_usArrayFlags & ~TEXTURE_SET_MASK) | (sets & TEXTURE_SET_MASK));
    }
    if (zero)
    {
        std::fill(m_pkTexture, m_pkTexture + count, TexCoord(0.0f, 0.0f));
    }
}

void NiGeometryData::CreateColors(bool fill)
{
    if (!m_pkColor)
    {
        m_pkColor = new NiColorA[m_usVertices];
    }
    if (fill)
    {
        // The fill is opaque black, alpha 1, and it overwrites existing colors as well.
        std::fill(m_pkColor, m_pkColor + m_usVertices, NiColorA(0.0f, 0.0f, 0.0f, 1.0f));
    }
}

TexCoord* NiGeometryData::TextureSetAt(std::uint16_t set) const
{
    if (!m_pkTexture || set >= GetTextureSets())
    {
        return nullptr;
    }
    // Sets lie one after another, each a full run of vertices: with 100 vertices, set 1 starts at
    // element 100. An index at or past the set count gives null.
    return m_pkTexture + static_cast<std::size_t>(set) * m_usVertices;
}

std::uint16_t NiGeometryData::Replace(std::uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                                      TexCoord* textures, std::uint16_t sets, std::uint16_t normalSetBits)
{
    // Takes ownership of the new arrays. Passing back a pointer the object already holds keeps
    // that block, which is why each one is compared before its delete; a block kept this way must
    // be long enough for the new vertex count.
    if (positions != m_pkVertex)
    {
        delete[] m_pkVertex;
    }
    if (normals != m_pkNormal)
    {
        delete[] m_pkNormal;
    }
    if (colors != m_pkColor)
    {
        delete[] m_pkColor;
    }
    if (textures != m_pkTexture)
    {
        delete[] m_pkTexture;
    }
    m_usVertices = vertices;
    m_pkVertex = positions;
    m_pkNormal = normals;
    m_pkColor = colors;
    m_pkTexture = textures;
    if (positions)
    {
        m_kBound.ComputeFromPoints(vertices, positions);
    }
    // 0x0FC0 covers the bits between the set count and the normal set bits, and these survive the
    // call. For example, flags 0x1042 with 3 sets and no normal bits become 0x0043.
    m_usArrayFlags = static_cast<std::uint16_t>((m_usArrayFlags & 0x0FC0) | (sets & TEXTURE_SET_MASK) | normalSetBits);
    return sets & TEXTURE_SET_MASK;
}

// Attributes are tried in a fixed order: position, normal, color, then each texture set. One that
// is selected but has no array is skipped, so two vertices can compare equal because nothing was
// there to tell them apart.
std::int32_t NiGeometryData::CompareVertices(std::uint16_t a, std::uint16_t b, std::uint32_t mask) const
{
    std::int32_t result = 0;
    if ((mask & COMPARE_POSITION) && m_pkVertex)
    {
        result = CompareFloats(&m_pkVertex[a].x, &m_pkVertex[b].x, 3);
        if (result)
        {
            return result;
        }
    }
    if ((mask & COMPARE_NORMAL) && m_pkNormal)
    {
        result = CompareFloats(&m_pkNormal[a].x, &m_pkNormal[b].x, 3);
        if (result)
        {
            return result;
        }
    }
    if ((mask & COMPARE_COLOR) && m_pkColor)
    {
        result = CompareFloats(&m_pkColor[a].r, &m_pkColor[b].r, 4);
        if (result)
        {
            return result;
        }
    }
    if ((mask & COMPARE_TEXTURE) && m_pkTexture)
    {
        for (std::uint16_t set = 0; set < GetTextureSets(); ++set)
        {
            const TexCoord* base = TextureSetAt(set);
            result = CompareFloats(&base[a].u, &base[b].u, 2);
            if (result)
            {
                return result;
            }
        }
    }
    return 0;
}

namespace
{
void SortVertexRange(const NiGeometryData& data, std::uint16_t* order, std::int32_t lo, std::int32_t hi,
                     std::uint32_t mask)
{
    auto less = [&](std::uint16_t a, std::uint16_t b) { return data.CompareVertices(a, b, mask) < 0; };
    // Quicksort on indices; the vertices themselves do not move. It recurses into the lower part
    // and loops on the upper one. Equal vertices may end up in any order among themselves.
    while (lo < hi)
    {
        const std::uint16_t first = order[lo];
        const std::uint16_t middle = order[(lo + hi) / 2];
        const std::uint16_t last = order[hi];
        std::uint16_t pivot;
        // Takes the median of the first, middle and last entries, which avoids lopsided splits on
        // input that is already sorted. Keys 5, 1, 3 give the pivot 3.
        if (less(first, middle))
        {
            pivot = less(middle, last) ? middle : (less(first, last) ? last : first);
        }
        else
        {
            pivot = less(first, last) ? first : (less(middle, last) ? last : middle);
        }
        std::int32_t i = lo - 1;
        std::int32_t j = hi + 1;
        // The two scans stop on entries equal to the pivot, which keeps them inside the range.
        // Afterwards nothing in lo..j is above the pivot and nothing in j+1..hi is below it.
        for (;;)
        {
            do
            {
                --j;
            } while (less(pivot, order[j]));
            do
            {
                ++i;
            } while (less(order[i], pivot));
            if (i >= j)
            {
                break;
            }
            std::swap(order[i], order[j]);
        }
        // A split at hi would hand the same range to the recursion again without end. In that case
        // the last entry is already in its place, so the range shrinks by one instead.
        if (j == hi)
        {
            hi = hi - 1;
        }
        else
        {
            SortVertexRange(data, order, lo, j, mask);
            lo = j + 1;
        }
    }
}
} // namespace

void NiGeometryData::ComputeSortedVertexOrder(std::uint16_t*& order, std::uint16_t*& rank, std::uint32_t mask) const
{
    order = new std::uint16_t[m_usVertices];
    rank = new std::uint16_t[m_usVertices];
    for (std::uint16_t i = 0; i < m_usVertices; ++i)
    {
        order[i] = i;
    }
    if (m_usVertices > 1)
    {
        SortVertexRange(*this, order, 0, m_usVertices - 1, mask);
    }
    // Inverts the permutation: order gives the vertex at each sorted place, rank the place of each
    // vertex. Keys 5, 1, 3 give order 1, 2, 0 and rank 2, 0, 1.
    for (std::uint16_t i = 0; i < m_usVertices; ++i)
    {
        rank[order[i]] = i;
    }
}

void NiGeometryData::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    // Frees what the object held before, since the reads below overwrite the pointers.
    FreeArrays();
    const std::uint32_t version = stream.GetFileVersion();
    if (version >= NiStream::Version(10, 1, 0, 114))
    {
        // The arrays always become heap blocks of their own, so the group is only checked.
        std::int32_t group = 0;
        stream.Read(group);
        stream.GroupAt(static_cast<std::uint32_t>(group));
    }
    stream.Read(m_usVertices);
    if (version >= NiStream::Version(10, 0, 1, 16))
    {
        stream.Read(m_ucKeepFlags);
        stream.Read(m_ucCompressFlags);
    }
    if (ReadArrayPresence(stream))
    {
        m_pkVertex = ReadArrayOf<NiPoint3>(stream, m_usVertices);
    }
    // Newer files store the flags before the normals because the normal count depends on them.
    // Older files bring them after the colors, so their normals are read with the flags the object
    // already has.
    if (version >= NiStream::Version(10, 0, 0, 2))
    {
        stream.Read(m_usArrayFlags);
    }
    if (ReadArrayPresence(stream))
    {
        m_pkNormal = ReadArrayOf<NiPoint3>(stream, GetNormalCount());
    }
    m_kBound.ReadFromStream(stream);
    if (ReadArrayPresence(stream))
    {
        m_pkColor = ReadArrayOf<NiColorA>(stream, m_usVertices);
    }
    if (version < NiStream::Version(5, 0, 0, 10))
    {
        std::uint16_t sets = 0;
        stream.Read(sets);
        m_usArrayFlags = static_cast<std::uint16_t>((m_usArrayFlags & ~TEXTURE_SET_MASK) | (sets & TEXTURE_SET_MASK));
    }
    else if (version < NiStream::Version(10, 0, 0, 2))
    {
        stream.Read(m_usArrayFlags);
    }
    if (version < NiStream::Version(4, 1, 0, 0))
    {
        std::uint32_t oldPointer = 0;
        stream.Read(oldPointer);
    }
    // Texture coordinates have no presence flag of their own; the set count alone decides whether
    // they follow.
    if (GetTextureSets())
    {
        m_pkTexture = ReadArrayOf<TexCoord>(stream, static_cast<std::uint32_t>(m_usVertices) * GetTextureSets());
    }
    if (version >= NiStream::Version(5, 0, 0, 10))
    {
        stream.Read(m_usDirtyFlags);
    }
}

// Writes a single layout with no version branches, in the field order ReadFromStream uses for its
// newest versions. A field added or moved here needs the same change there.
void NiGeometryData::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    stream.Write(static_cast<std::int32_t>(0));
    stream.Write(m_usVertices);
    stream.Write(m_ucKeepFlags);
    stream.Write(m_ucCompressFlags);
    stream.WriteBool8(m_pkVertex != nullptr);
    if (m_pkVertex)
    {
        WriteArrayOf(stream, m_pkVertex, m_usVertices);
    }
    stream.Write(m_usArrayFlags);
    stream.WriteBool8(m_pkNormal != nullptr);
    if (m_pkNormal)
    {
        WriteArrayOf(stream, m_pkNormal, GetNormalCount());
    }
    m_kBound.WriteToStream(stream);
    stream.WriteBool8(m_pkColor != nullptr);
    if (m_pkColor)
    {
        WriteArrayOf(stream, m_pkColor, m_usVertices);
    }
    if (GetTextureSets())
    {
        // A set count without an array still promises the coordinates; zeros keep the file readable.
        const std::uint32_t count = static_cast<std::uint32_t>(m_usVertices) * GetTextureSets();
        if (m_pkTexture)
        {
            WriteArrayOf(stream, m_pkTexture, count);
        }
        else
        {
            // Each coordinate is two floats, hence the doubled count: 100 vertices with 2 sets
            // take 400 zeros.
            for (std::uint32_t i = 0; i < count * 2; ++i)
            {
                stream.Write(0.0f);
            }
        }
    }
    // The change bits describe this run's pending updates and are masked out; only the consistency
    // choice is saved.
    stream.Write(static_cast<std::uint16_t>(m_usDirtyFlags & CONSISTENCY_MASK));
}

bool NiGeometryData::IsEqualTo(const NiObject* other) const
{
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    const auto* d = static_cast<const NiGeometryData*>(other);
    // Vertex counts are matched first, because the array comparisons below use this object's count
    // to read both sides.
    if (m_usVertices != d->m_usVertices || (m_pkVertex == nullptr) != (d->m_pkVertex == nullptr) ||
        m_ucKeepFlags != d->m_ucKeepFlags || m_ucCompressFlags != d->m_ucCompressFlags)
    {
        return false;
    }
    if (m_pkVertex && !EqualFloatArrays(&m_pkVertex[0].x, &d->m_pkVertex[0].x, 3u * m_usVertices))
    {
        return false;
    }
    if ((m_pkNormal == nullptr) != (d->m_pkNormal == nullptr))
    {
        return false;
    }
    // The normal set bits must agree before the contents are compared, since they decide whether
    // there are one or three normals per vertex to read.
    if (m_pkNormal && (GetNormalSetBits() != d->GetNormalSetBits() ||
                       !EqualFloatArrays(&m_pkNormal[0].x, &d->m_pkNormal[0].x, 3u * GetNormalCount())))
    {
        return false;
    }
    if (!m_kBound.Equals(d->m_kBound))
    {
        return false;
    }
    if ((m_pkColor == nullptr) != (d->m_pkColor == nullptr) ||
        (m_pkColor && !EqualFloatArrays(&m_pkColor[0].r, &d->m_pkColor[0].r, 4u * m_usVertices)))
    {
        return false;
    }
    if ((m_pkTexture == nullptr) != (d->m_pkTexture == nullptr))
    {
        return false;
    }
    if (m_pkTexture &&
        (GetTextureSets() != d->GetTextureSets() ||
         !EqualFloatArrays(&m_pkTexture[0].u, &d->m_pkTexture[0].u, 2u * m_usVertices * GetTextureSets())))
    {
        return false;
    }
    return true;
}

void NiGeometryData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiGeometryData"));
    strings.push_back(FormatViewerText("%s = %hu", "m_usVertices", m_usVertices));
    strings.push_back(MakePointerViewerString("m_pkVertex", m_pkVertex));
    strings.push_back(MakePointerViewerString("m_pkNormal", m_pkNormal));
    strings.push_back(FormatViewerText("%s = %d", "NormalBinormalTangent", static_cast<int>(GetNormalSetBits())));
    strings.push_back(FormatViewerText("%s = (%g, %g, %g) , %g", "m_kBound", m_kBound.m_kCenter.x, m_kBound.m_kCenter.y,
                                       m_kBound.m_kCenter.z, m_kBound.m_fRadius));
    strings.push_back(MakePointerViewerString("m_pkColor", m_pkColor));
    strings.push_back(FormatViewerText("%s = %hu", "Num Texture Sets", GetTextureSets()));
    strings.push_back(MakePointerViewerString("m_pkTexture", m_pkTexture));
    strings.push_back(FormatViewerText("%s = %hu", "m_usDirtyFlags", m_usDirtyFlags));
    strings.push_back(FormatViewerText("%s = %u", "m_ucKeepFlags", m_ucKeepFlags));
    strings.push_back(FormatViewerText("%s = %u", "m_ucCompressFlags", m_ucCompressFlags));
}

// Counts the array contents only, not the object itself: 12 bytes per position or normal, 16 per
// color, 8 per texture coordinate. 100 vertices with positions, single normals, colors and one
// texture set give 4800.
std::uint32_t NiGeometryData::GetDataByteSize() const
{
    std::uint32_t size = 0;
    if (m_pkVertex)
    {
        size += 12u * m_usVertices;
    }
    if (m_pkNormal)
    {
        size += 12u * GetNormalCount();
    }
    if (m_pkColor)
    {
        size += 16u * m_usVertices;
    }
    if (m_pkTexture)
    {
        size += 8u * m_usVertices * GetTextureSets();
    }
    return size;
}
