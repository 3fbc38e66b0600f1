/*
 * Owns the per-particle arrays for radius, size and rotation, which run parallel to the vertex
 * arrays of the base class. Arrays are sized by the vertex count, while the active count only
 * marks how many leading entries are in use, so changing it never reallocates. Reading rebuilds
 * the arrays from several file layouts, and writing produces the newest one. Comparing and writing
 * cover the whole arrays, inactive entries included.
 */
#include "engine/main/particles/NiParticlesData.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/core/StreamArrays.h"

#include <algorithm>

NI_IMPLEMENT_TYPE_RECORD(NiParticlesData, NiGeometryData)

static_assert(sizeof(Quaternion) == 16, "rotations are streamed as four packed floats");

namespace
{
// Once presence is known to match, a null test on one side is enough for both.
template <class T> bool SamePresence(const T* a, const T* b)
{
    return (a == nullptr) == (b == nullptr);
}
} // namespace

NiObject* NiParticlesData::CreateObject()
{
    return new NiParticlesData;
}

NiObject* NiParticlesData::CreateRotatingObject()
{
    auto* data = new NiParticlesData;
    // Must be set before the object is read, because ReadFromStream chooses its rotation layout by
    // this flag.
    data->m_bHasRotations = true;
    return data;
}

NiParticlesData::NiParticlesData()
{
    SetConsistency(CONSISTENCY_PER_DRAW);
}

NiParticlesData::~NiParticlesData()
{
    FreeParticleArrays();
}

void NiParticlesData::FreeParticleArrays()
{
    delete[] m_pfRadii;
    delete[] m_pfSizes;
    delete[] m_pkRotations;
    // The pointers are cleared because reading calls this too and can stop before it has allocated
    // every array; the destructor then frees only what exists.
    m_pfRadii = nullptr;
    m_pfSizes = nullptr;
    m_pkRotations = nullptr;
}

void NiParticlesData::SetRadii(float* radii)
{
    // Handing back the array already held must not free it. A null argument frees the old array
    // and leaves none.
    if (radii != m_pfRadii)
    {
        delete[] m_pfRadii;
        m_pfRadii = radii;
    }
}

void NiParticlesData::SetSizes(float* sizes)
{
    if (sizes != m_pfSizes)
    {
        delete[] m_pfSizes;
        m_pfSizes = sizes;
    }
}

void NiParticlesData::SetRotations(Quaternion* rotations)
{
    if (rotations != m_pkRotations)
    {
        delete[] m_pkRotations;
        m_pkRotations = rotations;
    }
}

void NiParticlesData::SetActiveVertexCount(std::uint16_t count)
{
    // With 100 vertices a request for 120 gives 100, so loops over active particles stay inside
    // the arrays.
    m_usActive = std::min(count, m_usVertices);
}

void NiParticlesData::DropParticleAt(std::uint16_t index)
{
    if (index >= m_usActive)
    {
        return;
    }
    // The check above guarantees at least one active particle, so the subtraction cannot wrap
    // below zero.
    const std::uint16_t last = static_cast<std::uint16_t>(m_usActive - 1);
    if (index != last)
    {
        if (m_pkVertex)
        {
            m_pkVertex[index] = m_pkVertex[last];
        }
        if (m_pkColor)
        {
            m_pkColor[index] = m_pkColor[last];
        }
        if (m_pkNormal)
        {
            // Binormals and tangents, when present, stay with their normal.
            const std::uint32_t sets = GetNormalSetBits() ? 3u : 1u;
            for (std::uint32_t set = 0; set < sets; ++set)
            {
                // The sets lie one after another, each a full vertex count long, whatever the
                // active count is. With 100 vertices, particle 5 has its entry of set 2 at 205.
                const std::size_t base = static_cast<std::size_t>(set) * m_usVertices;
                m_pkNormal[base + index] = m_pkNormal[base + last];
            }
        }
        if (m_pfRadii)
        {
            m_pfRadii[index] = m_pfRadii[last];
        }
        if (m_pfSizes)
        {
            m_pfSizes[index] = m_pfSizes[last];
        }
        if (m_pkRotations)
        {
            m_pkRotations[index] = m_pkRotations[last];
        }
    }
    // The old last entry keeps its stale values but now lies outside the active range.
    m_usActive = last;
}

void NiParticlesData::ReadFromStream(NiStream& stream)
{
    NiGeometryData::ReadFromStream(stream);
    // The base read may have changed the vertex count, so arrays of the old length cannot be kept.
    FreeParticleArrays();
    m_usActive = 0;
    const std::uint32_t version = stream.GetFileVersion();
    const std::uint32_t count = m_usVertices;
    if (version < NiStream::Version(4, 1, 0, 7))
    {
        std::uint16_t unused = 0;
        stream.Read(unused);
    }

    m_pfRadii = new float[count];
    if (version >= NiStream::Version(10, 0, 1, 13))
    {
        if (stream.ReadBool8())
        {
            stream.ReadBytes(m_pfRadii, 4u * count);
        }
        else
        {
            std::fill(m_pfRadii, m_pfRadii + count, 1.0f);
        }
    }
    else
    {
        float shared = 0.0f;
        stream.Read(shared);
        std::fill(m_pfRadii, m_pfRadii + count, shared);
    }

    stream.Read(m_usActive);
    if (m_usActive > m_usVertices)
    {
        // Every pass over the particles trusts the active count to stay inside the arrays.
        m_usActive = 0;
        stream.MarkCorrupt("more active particles than particles");
        return;
    }

    const bool sizes = ReadArrayPresence(stream, NiStream::Version(4, 1, 0, 7));
    m_pfSizes = new float[count];
    if (sizes)
    {
        stream.ReadBytes(m_pfSizes, 4u * count);
    }
    else
    {
        std::fill(m_pfSizes, m_pfSizes + count, 1.0f);
    }

    // Rotating data always carries rotations; other data only when the file has a presence for them.
    bool hasPresence = false;
    bool rotations = false;
    if (m_bHasRotations)
    {
        hasPresence = true;
        rotations = ReadArrayPresence(stream, NiStream::Version(4, 1, 0, 0));
    }
    else if (version >= NiStream::Version(5, 0, 0, 8))
    {
        hasPresence = true;
        rotations = stream.ReadBool8();
    }
    if (hasPresence)
    {
        // Without stored rotations every particle starts unrotated.
        m_pkRotations = new Quaternion[count];
        if (rotations)
        {
            stream.ReadBytes(m_pkRotations, 16u * count);
        }
    }

    // Overrides whatever consistency the data had after the base read when the file is older than
    // 10.0.1.16.
    if (version < NiStream::Version(10, 0, 1, 16))
    {
        SetConsistency(CONSISTENCY_PER_DRAW);
    }
}

void NiParticlesData::WriteToStream(NiStream& stream)
{
    NiGeometryData::WriteToStream(stream);
    // The order is fixed by the reader: radii, active count, sizes, rotations, each array behind
    // its presence flag.
    stream.WriteBool8(m_pfRadii != nullptr);
    if (m_pfRadii)
    {
        stream.WriteBytes(m_pfRadii, 4u * m_usVertices);
    }
    stream.Write(m_usActive);
    stream.WriteBool8(m_pfSizes != nullptr);
    if (m_pfSizes)
    {
        stream.WriteBytes(m_pfSizes, 4u * m_usVertices);
    }
    stream.WriteBool8(m_pkRotations != nullptr);
    if (m_pkRotations)
    {
        // Written one by one but read back as a single block of 16 bytes each, so the streamed
        // form of a quaternion must match its layout in memory.
        for (std::uint32_t i = 0; i < m_usVertices; ++i)
        {
            m_pkRotations[i].WriteToStream(stream);
        }
    }
}

bool NiParticlesData::IsEqualTo(const NiObject* other) const
{
    if (!NiGeometryData::IsEqualTo(other))
    {
        return false;
    }
    const auto* d = static_cast<const NiParticlesData*>(other);
    // The active count takes part, but so do the entries beyond it: two clouds that differ only in
    // an inactive radius are unequal.
    if (!SamePresence(m_pfRadii, d->m_pfRadii) || !SamePresence(m_pfSizes, d->m_pfSizes) ||
        !SamePresence(m_pkRotations, d->m_pkRotations) || m_usActive != d->m_usActive)
    {
        return false;
    }
    if (m_pfRadii && !EqualFloatArrays(m_pfRadii, d->m_pfRadii, m_usVertices))
    {
        return false;
    }
    if (m_pfSizes && !EqualFloatArrays(m_pfSizes, d->m_pfSizes, m_usVertices))
    {
        return false;
    }
    // Treats the rotations as one run of floats starting at w, which needs w to be the first
    // member and the quaternions packed. For 25 particles, 100 floats are compared.
    if (m_pkRotations && !EqualFloatArrays(&m_pkRotations[0].w, &d->m_pkRotations[0].w, 4u * m_usVertices))
    {
        return false;
    }
    return true;
}

void NiParticlesData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiGeometryData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiParticlesData"));
    strings.push_back(MakePointerViewerString("m_pfRadii", m_pfRadii));
    strings.push_back(FormatViewerText("%s = %hu", "m_usActive", m_usActive));
    strings.push_back(MakePointerViewerString("m_pfSizes", m_pfSizes));
}
