/*
 * Holds a skin cut into pieces, each with its own bones, vertices and triangles, and moves them
 * between memory and streams. Reading checks that the indices inside a piece stay within that
 * piece's counts; whether they also fit the skin data and the geometry is for the skin instance to
 * check. The reader and the writer must agree on the order of the arrays and on the counts that
 * give their lengths. The renderer keeps data of its own for a partition, so it is told when the
 * pieces are replaced or the object goes away.
 */
#include "engine/main/skinning/NiSkinPartition.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/render/NiRenderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

NI_IMPLEMENT_TYPE_RECORD(NiSkinPartition, NiObject)

namespace
{
// Older files store every array; newer ones say whether each is there.
bool ArrayPresent(NiStream& stream)
{
    // The version test comes first, so no flag byte is consumed from an older file, where there is
    // none.
    return stream.GetFileVersion() < NiStream::Version(10, 0, 1, 18) || stream.ReadBool8();
}

// Grows with the data first, so a lying count in a short file costs no more than the file holds.
template <class T> void ReadOwnedArray(NiStream& stream, std::unique_ptr<T[]>& array, std::uint32_t count)
{
    std::vector<T> values;
    stream.ReadArray(values, count);
    if (stream.IsCorrupt())
    {
        array.reset();
        return;
    }
    array = std::make_unique<T[]>(count);
    std::copy(values.begin(), values.end(), array.get());
}

// A required array that is missing in memory is written as zeros, so the block keeps its length.
template <class T> void WriteArray(NiStream& stream, const T* array, std::uint32_t count)
{
    if (array)
    {
        stream.WriteBytes(array, count * static_cast<std::uint32_t>(sizeof(T)));
        return;
    }
    const T zero{};
    for (std::uint32_t i = 0; i < count; ++i)
    {
        stream.Write(zero);
    }
}

template <class T> bool SameArrays(const T* a, const T* b, std::uint32_t count)
{
    // One array missing makes the two unequal even when the count is 0.
    if ((a == nullptr) != (b == nullptr))
    {
        return false;
    }
    // The comparison is by bytes, so for float weights 0.0 and -0.0 count as different.
    return !a || count == 0 || std::memcmp(a, b, count * sizeof(T)) == 0;
}

void ReadPartition(NiStream& stream, NiSkinPartition::Partition& p)
{
    stream.Read(p.m_usVertexCount);
    stream.Read(p.m_usTriangleCount);
    stream.Read(p.m_usBoneCount);
    stream.Read(p.m_usStripCount);
    stream.Read(p.m_usBonesPerVertex);
    ReadOwnedArray(stream, p.m_pusBones, p.m_usBoneCount);
    // Widened before multiplying: two 16-bit counts reach at most 65535 * 65535 = 4294836225,
    // which still fits 32 bits. For 300 vertices with 4 bones each there are 1200 weights.
    const std::uint32_t weights = static_cast<std::uint32_t>(p.m_usVertexCount) * p.m_usBonesPerVertex;
    if (ArrayPresent(stream))
    {
        ReadOwnedArray(stream, p.m_pusVertexMap, p.m_usVertexCount);
    }
    if (ArrayPresent(stream))
    {
        ReadOwnedArray(stream, p.m_pfWeights, weights);
    }
    // Strip sizes have no presence flag; the strip count alone says whether they follow.
    if (p.m_usStripCount > 0)
    {
        ReadOwnedArray(stream, p.m_pusStripSizes, p.m_usStripCount);
    }
    // Must come after the strip sizes are read, as a stripped piece gets its index count by adding
    // them up.
    const std::uint32_t indices = p.GetIndexCount();
    if (ArrayPresent(stream))
    {
        ReadOwnedArray(stream, p.m_pusIndexList, indices);
    }
    // Unlike the arrays above, the palette has a flag in every version, so ArrayPresent must not
    // be used here.
    if (stream.ReadBool8())
    {
        ReadOwnedArray(stream, p.m_pucBonePalette, weights);
    }
    // After a failed read the arrays may be missing or short of the counts, so the checks below
    // must not run.
    if (stream.IsCorrupt())
    {
        return;
    }
    // The renderer indexes its vertex and bone tables with these, so they must stay inside.
    if (p.m_pusIndexList)
    {
        for (std::uint32_t i = 0; i < indices; ++i)
        {
            if (p.m_pusIndexList[i] >= p.m_usVertexCount)
            {
                stream.MarkCorrupt("a skin partition's triangle names a vertex the partition does not have");
                return;
            }
        }
    }
    if (p.m_pucBonePalette)
    {
        for (std::uint32_t i = 0; i < weights; ++i)
        {
            if (p.m_pucBonePalette[i] >= p.m_usBoneCount)
            {
                stream.MarkCorrupt("a skin partition's bone palette names a bone the partition does not have");
                return;
            }
        }
    }
    else if (p.m_pfWeights && p.m_usBonesPerVertex > p.m_usBoneCount)
    {
        // With no palette to name the bones, each weight slot needs a bone of its own: 4 weights
        // per vertex with only 3 bones is refused.
        stream.MarkCorrupt("a skin partition has more weights per vertex than bones");
    }
}

void WritePartition(NiStream& stream, const NiSkinPartition::Partition& p)
{
    stream.Write(p.m_usVertexCount);
    stream.Write(p.m_usTriangleCount);
    stream.Write(p.m_usBoneCount);
    stream.Write(p.m_usStripCount);
    stream.Write(p.m_usBonesPerVertex);
    // The bone list has no presence flag, so it cannot be left out; this is where the zero filling
    // of WriteArray matters.
    WriteArray(stream, p.m_pusBones.get(), p.m_usBoneCount);
    const std::uint32_t weights = static_cast<std::uint32_t>(p.m_usVertexCount) * p.m_usBonesPerVertex;
    stream.WriteBool8(p.m_pusVertexMap != nullptr);
    if (p.m_pusVertexMap)
    {
        WriteArray(stream, p.m_pusVertexMap.get(), p.m_usVertexCount);
    }
    stream.WriteBool8(p.m_pfWeights != nullptr);
    if (p.m_pfWeights)
    {
        WriteArray(stream, p.m_pfWeights.get(), weights);
    }
    if (p.m_usStripCount > 0)
    {
        WriteArray(stream, p.m_pusStripSizes.get(), p.m_usStripCount);
    }
    stream.WriteBool8(p.m_pusIndexList != nullptr);
    if (p.m_pusIndexList)
    {
        WriteArray(stream, p.m_pusIndexList.get(), p.GetIndexCount());
    }
    stream.WriteBool8(p.m_pucBonePalette != nullptr);
    if (p.m_pucBonePalette)
    {
        WriteArray(stream, p.m_pucBonePalette.get(), weights);
    }
}

bool SamePartitions(const NiSkinPartition::Partition& a, const NiSkinPartition::Partition& b)
{
    // The counts come first because they give the lengths for the array comparisons below; unequal
    // ones could read past the shorter array.
    if (a.m_usVertexCount != b.m_usVertexCount || a.m_usTriangleCount != b.m_usTriangleCount ||
        a.m_usBoneCount != b.m_usBoneCount || a.m_usStripCount != b.m_usStripCount ||
        a.m_usBonesPerVertex != b.m_usBonesPerVertex)
    {
        return false;
    }
    const std::uint32_t weights = static_cast<std::uint32_t>(a.m_usVertexCount) * a.m_usBonesPerVertex;
    const std::uint32_t indices = a.GetIndexCount();
    // Two pieces with equally many strips can still differ in total length, so the index counts
    // are matched before the index lists are compared.
    return indices == b.GetIndexCount() && SameArrays(a.m_pusBones.get(), b.m_pusBones.get(), a.m_usBoneCount) &&
           SameArrays(a.m_pusVertexMap.get(), b.m_pusVertexMap.get(), a.m_usVertexCount) &&
           SameArrays(a.m_pfWeights.get(), b.m_pfWeights.get(), weights) &&
           SameArrays(a.m_pusStripSizes.get(), b.m_pusStripSizes.get(), a.m_usStripCount) &&
           SameArrays(a.m_pusIndexList.get(), b.m_pusIndexList.get(), indices) &&
           SameArrays(a.m_pucBonePalette.get(), b.m_pucBonePalette.get(), weights);
}
} // namespace

std::uint32_t NiSkinPartition::Partition::GetIndexCount() const
{
    // Without strips each triangle has three indices of its own, so 10 triangles give 30. With
    // strips the sizes are added instead: strips of 5 and 7 give 12, whatever the triangle count
    // says.
    if (m_usStripCount == 0)
    {
        return 3u * m_usTriangleCount;
    }
    std::uint32_t sum = 0;
    // A strip count without sizes gives 0 indices.
    if (m_pusStripSizes)
    {
        for (std::uint16_t s = 0; s < m_usStripCount; ++s)
        {
            sum += m_pusStripSizes[s];
        }
    }
    return sum;
}

NiObject* NiSkinPartition::CreateObject()
{
    return new NiSkinPartition;
}

NiSkinPartition::~NiSkinPartition()
{
    NiRenderer::NotifySkinPartitionDeleted(this);
}

void NiSkinPartition::ReleasePartitions()
{
    if (m_kPartitions.empty())
    {
        return;
    }
    // The renderer drops its data while the pieces still exist, so this has to come before the
    // clear.
    if (NiRenderer* renderer = NiRenderer::GetCurrent())
    {
        renderer->DropSkinPartitionData(this);
    }
    m_kPartitions.clear();
}

void NiSkinPartition::SetPartitions(std::vector<Partition>&& partitions)
{
    // The old pieces are released first; otherwise the renderer would keep data made from pieces
    // that are gone.
    ReleasePartitions();
    m_kPartitions = std::move(partitions);
}

void NiSkinPartition::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    m_kPartitions.clear();
    std::uint32_t count = 0;
    stream.Read(count);
    // Pieces are added one by one, so a false count costs no more than the data that is really
    // there.
    for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
    {
        m_kPartitions.emplace_back();
        ReadPartition(stream, m_kPartitions.back());
    }
    // A failed index check marks the stream corrupt just as a short read does, and either one
    // discards the pieces already read.
    if (stream.IsCorrupt())
    {
        m_kPartitions.clear();
    }
}

void NiSkinPartition::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    stream.Write(GetPartitionCount());
    for (const Partition& partition : m_kPartitions)
    {
        WritePartition(stream, partition);
    }
}

bool NiSkinPartition::IsEqualTo(const NiObject* other) const
{
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    const auto* p = static_cast<const NiSkinPartition*>(other);
    if (m_kPartitions.size() != p->m_kPartitions.size())
    {
        return false;
    }
    // Pieces are matched by position, so the same pieces in another order are unequal.
    for (std::size_t i = 0; i < m_kPartitions.size(); ++i)
    {
        if (!SamePartitions(m_kPartitions[i], p->m_kPartitions[i]))
        {
            return false;
        }
    }
    return true;
}
