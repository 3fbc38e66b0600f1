/*
 * Keeps one simulation record per particle slot beside the inherited arrays and manages the
 * particles waiting to become live. AddParticle hands out slots in a range that starts at the live
 * count of the first call; ResolveAddedParticles later joins that range to the live particles,
 * closing the gap left if some died in between. DropParticleAt keeps live slots contiguous by
 * moving the last one down, so a particle's index is not a lasting identity. Saving and cloning
 * cover the whole capacity, and a loaded added range is checked before it is accepted.
 */
#include "engine/particles/NiPSysData.h"

#include "engine/main/core/NiStream.h"
#include "engine/particles/ParticleLog.h"

#include <algorithm>

NI_IMPLEMENT_TYPE_RECORD(NiPSysData, NiParticlesData)

namespace
{
// Cannot clash with a real slot: the capacity is a 16-bit count, so the highest index is 0xFFFE.
constexpr std::uint16_t NoSlot = 0xFFFF;

// A null source gives a null copy, so optional arrays stay absent in the clone. The caller owns
// the new array.
template <class T> T* CopyArray(const T* source, std::size_t count)
{
    if (!source)
    {
        return nullptr;
    }
    T* copy = new T[count];
    std::copy(source, source + count, copy);
    return copy;
}

// The field order is the saved layout, so ReadInfo and WriteInfo have to change together.
void ReadInfo(NiStream& stream, NiPSysParticleInfo& info)
{
    info.m_kVelocity.ReadFromStream(stream);
    info.m_kRotationAxis.ReadFromStream(stream);
    stream.Read(info.m_fAge);
    stream.Read(info.m_fLifeSpan);
    stream.Read(info.m_fLastUpdate);
    stream.Read(info.m_usGeneration);
    stream.Read(info.m_usCode);
}

void WriteInfo(NiStream& stream, const NiPSysParticleInfo& info)
{
    info.m_kVelocity.WriteToStream(stream);
    info.m_kRotationAxis.WriteToStream(stream);
    stream.Write(info.m_fAge);
    stream.Write(info.m_fLifeSpan);
    stream.Write(info.m_fLastUpdate);
    stream.Write(info.m_usGeneration);
    stream.Write(info.m_usCode);
}
} // namespace

NiObject* NiPSysData::CreateObject()
{
    return new NiPSysData;
}

NiPSysData::NiPSysData() = default;

NiPSysData::NiPSysData(std::uint16_t capacity, bool colors, bool rotations)
{
    // This count is the capacity; m_usActive says how many slots, from 0 up, hold live particles.
    m_usVertices = capacity;
    m_pkVertex = new NiPoint3[capacity]();
    if (colors)
    {
        m_pkColor = new NiColorA[capacity];
        std::fill(m_pkColor, m_pkColor + capacity, NiColorA{1.0f, 1.0f, 1.0f, 1.0f});
    }
    m_pfRadii = new float[capacity];
    std::fill(m_pfRadii, m_pfRadii + capacity, 1.0f);
    m_pfSizes = new float[capacity];
    std::fill(m_pfSizes, m_pfSizes + capacity, 1.0f);
    if (rotations)
    {
        m_bHasRotations = true;
        m_pkRotations = new Quaternion[capacity];
    }
    m_pkParticleInfo = new NiPSysParticleInfo[capacity];
}

NiPSysData::~NiPSysData()
{
    delete[] m_pkParticleInfo;
}

void NiPSysData::SetAddedParticles(std::uint16_t base, std::uint16_t count)
{
    // Only a range above the live particles and inside the arrays can be resolved safely.
    if (count > 0 && (base < m_usActive || static_cast<std::uint32_t>(base) + count > m_usVertices))
    {
        LogParticleProblem("an added particle range outside the particle arrays is dropped");
        base = m_usActive;
        count = 0;
    }
    m_usAddedParticlesBase = count > 0 ? base : m_usActive;
    m_usNumAddedParticles = count;
}

std::uint16_t NiPSysData::AddParticle()
{
    std::uint16_t slot = NoSlot;
    if (m_usNumAddedParticles == 0)
    {
        // The first particle after a resolve fixes the base. With 10 live particles the calls
        // return 10, 11, 12 and so on, and the base stays at 10 even if live particles die
        // meanwhile.
        m_usAddedParticlesBase = m_usActive;
        if (m_usAddedParticlesBase >= m_usVertices)
        {
            return NoSlot;
        }
        m_usNumAddedParticles = 1;
        slot = m_usAddedParticlesBase;
    }
    else
    {
        const std::uint32_t next = static_cast<std::uint32_t>(m_usAddedParticlesBase) + m_usNumAddedParticles;
        if (next >= m_usVertices)
        {
            return NoSlot;
        }
        slot = static_cast<std::uint16_t>(next);
        ++m_usNumAddedParticles;
    }
    return slot;
}

void NiPSysData::ResolveAddedParticles()
{
    std::uint16_t active = m_usActive;
    const std::uint16_t base = m_usAddedParticlesBase;
    const std::uint16_t added = m_usNumAddedParticles;
    // No gap lies below the added range, so raising the live count is enough.
    if (active >= base)
    {
        active = static_cast<std::uint16_t>(std::min<std::uint32_t>(active + added, m_usVertices));
        m_usActive = active;
    }
    else
    {
        // Particles died after the added range was placed: the gap below it is filled from the end.
        std::uint16_t i = active;
        m_usActive = static_cast<std::uint16_t>(std::min<std::uint32_t>(base + added, m_usVertices));
        // With 3 live, base 5 and 4 added, the count starts at 9; slot 8 moves to 3 and slot 7 to
        // 4, leaving 7 live. The loop relies on each drop lowering m_usActive by one.
        while (i < base && m_usActive > base)
        {
            DropParticleAt(i);
            ++i;
        }
        // The added particles ran out before the gap was full, so the live ones end at i. With 2
        // live, base 5 and 1 added, slot 5 moves to 2 and the count becomes 3.
        if (i < base)
        {
            m_usActive = i;
        }
    }
    m_usNumAddedParticles = 0;
    m_usAddedParticlesBase = m_usActive;
}

void NiPSysData::DropParticleAt(std::uint16_t index)
{
    if (index >= m_usActive)
    {
        return;
    }
    // Taken before the base call, which works on the live count, so that it still names the record
    // to move.
    const std::uint16_t last = static_cast<std::uint16_t>(m_usActive - 1);
    NiParticlesData::DropParticleAt(index);
    if (m_pkParticleInfo && index != last)
    {
        m_pkParticleInfo[index] = m_pkParticleInfo[last];
    }
}

void NiPSysData::RemoveAllParticles()
{
    SetActiveVertexCount(0);
    // Cleared along with the live count; otherwise the next resolve would bring the pending
    // particles to life.
    m_usNumAddedParticles = 0;
    m_usAddedParticlesBase = 0;
}

void NiPSysData::CopyMembers(NiPSysData* clone, CloneContext& context)
{
    // Goes straight to NiObject, so the inherited particle arrays and flags are copied by hand
    // below; a new field in NiParticlesData needs a line here.
    NiObject::CopyMembers(clone, context);
    // The whole capacity is copied, because added particles sit above the live ones.
    const std::size_t count = m_usVertices;
    clone->m_usVertices = m_usVertices;
    clone->m_usArrayFlags = m_usArrayFlags;
    clone->m_usDirtyFlags = m_usDirtyFlags;
    clone->m_ucKeepFlags = m_ucKeepFlags;
    clone->m_ucCompressFlags = m_ucCompressFlags;
    clone->m_kBound = m_kBound;
    clone->m_pkVertex = CopyArray(m_pkVertex, count);
    clone->m_pkNormal = CopyArray(m_pkNormal, m_pkNormal ? GetNormalCount() : 0);
    clone->m_pkColor = CopyArray(m_pkColor, count);
    clone->m_pkTexture = CopyArray(m_pkTexture, m_pkTexture ? count * GetTextureSets() : 0);
    clone->m_bHasRotations = m_bHasRotations;
    clone->m_pfRadii = CopyArray(m_pfRadii, count);
    clone->m_pfSizes = CopyArray(m_pfSizes, count);
    clone->m_pkRotations = CopyArray(m_pkRotations, count);
    clone->m_pkParticleInfo = CopyArray(m_pkParticleInfo, count);
    clone->m_usActive = m_usActive;
    clone->m_usNumAddedParticles = m_usNumAddedParticles;
    clone->m_usAddedParticlesBase = m_usAddedParticlesBase;
}

NiObject* NiPSysData::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysData;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysData::ReadFromStream(NiStream& stream)
{
    NiParticlesData::ReadFromStream(stream);
    delete[] m_pkParticleInfo;
    m_pkParticleInfo = nullptr;
    // Cleared before the corruption check, so an early return leaves no added range from former
    // contents.
    m_usNumAddedParticles = 0;
    m_usAddedParticlesBase = 0;
    if (stream.IsCorrupt())
    {
        return;
    }
    if (!m_pkVertex && m_usVertices > 0)
    {
        // Every modifier moves positions; data saved without them starts at the origin.
        LogParticleProblem("particle data without positions gets positions at the origin");
        m_pkVertex = new NiPoint3[m_usVertices]();
    }
    m_pkParticleInfo = new NiPSysParticleInfo[m_usVertices];
    // There is a record for each slot of the capacity, live or not, as WriteToStream writes them.
    for (std::uint32_t i = 0; i < m_usVertices && !stream.IsCorrupt(); ++i)
    {
        ReadInfo(stream, m_pkParticleInfo[i]);
    }
    std::uint16_t added = 0;
    std::uint16_t base = 0;
    stream.Read(added);
    stream.Read(base);
    if (stream.IsCorrupt())
    {
        return;
    }
    SetAddedParticles(base, added);
}

void NiPSysData::WriteToStream(NiStream& stream)
{
    NiParticlesData::WriteToStream(stream);
    const NiPSysParticleInfo blank;
    for (std::uint32_t i = 0; i < m_usVertices; ++i)
    {
        // Blank records stand in for a missing array, so the reader still finds as many as it
        // expects.
        WriteInfo(stream, m_pkParticleInfo ? m_pkParticleInfo[i] : blank);
    }
    stream.Write(m_usNumAddedParticles);
    stream.Write(m_usAddedParticlesBase);
}

bool NiPSysData::IsEqualTo(const NiObject* other) const
{
    if (!NiParticlesData::IsEqualTo(other))
    {
        return false;
    }
    const auto* data = static_cast<const NiPSysData*>(other);
    if (m_usNumAddedParticles != data->m_usNumAddedParticles || m_usAddedParticlesBase != data->m_usAddedParticlesBase)
    {
        return false;
    }
    if ((m_pkParticleInfo == nullptr) != (data->m_pkParticleInfo == nullptr))
    {
        return false;
    }
    // Only live records count; leftovers in higher slots do not make two data objects differ.
    for (std::uint32_t i = 0; m_pkParticleInfo && i < m_usActive; ++i)
    {
        if (!m_pkParticleInfo[i].Equals(data->m_pkParticleInfo[i]))
        {
            return false;
        }
    }
    return true;
}

void NiPSysData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiParticlesData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysData"));
    strings.push_back(MakeUShortViewerString("NumAddedParticles", m_usNumAddedParticles));
    strings.push_back(MakeUShortViewerString("AddedParticlesBase", m_usAddedParticlesBase));
}
