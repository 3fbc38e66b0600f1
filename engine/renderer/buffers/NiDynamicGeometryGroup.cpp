/*
 * Serves vertex space from shared dynamic buffers. Attaching runs the base class first and then
 * marks the drawable fully changed. HandOutChip gives a single-stream record a piece of its format
 * key's set, and a multi-stream record the next slot of a rotation. Chips are refilled in place,
 * so a later hand-out alters the chip an earlier record still points at.
 */
#include "engine/renderer/buffers/NiDynamicGeometryGroup.h"

#include "engine/main/geometry/NiGeometryData.h"
#include "engine/main/scene/NiScreenPolygon.h"
#include "engine/main/scene/NiScreenTexture.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiVBSet.h"

// The chips die with this object, so records still counted in must be let go through DisownRecords
// first.
NiDynamicGeometryGroup::~NiDynamicGeometryGroup()
{
    ReleaseBuffers();
}

void NiDynamicGeometryGroup::ReleaseBuffers()
{
    m_kSets.clear();
    for (auto& [key, chip] : m_kChips)
    {
        chip->m_pkVB = nullptr;
    }
    // Records may still point at the chips, so they stay; only their buffers go.
    for (std::unique_ptr<NiVBDynamicSet>& set : m_kRotationSets)
    {
        // The slots themselves stay, so the rotation keeps its length and index, and HandOutChip
        // fills an empty slot with a new set.
        set.reset();
    }
    for (std::unique_ptr<NiVBChip>& chip : m_kRotationChips)
    {
        if (chip)
        {
            chip->m_pkVB = nullptr;
        }
    }
}

NiVBDynamicSet* NiDynamicGeometryGroup::FindSet(std::uint32_t key) const
{
    const auto found = m_kSets.find(key);
    return found == m_kSets.end() ? nullptr : found->second.get();
}

void NiDynamicGeometryGroup::AttachScreenTexture(NiScreenTexture* texture, std::uint32_t flags)
{
    NiGeometryGroup::AttachScreenTexture(texture, flags);
    auto* record = texture ? static_cast<GeometryBufferRecord*>(texture->GetRendererData()) : nullptr;
    // The base call skips a drawable that already has a record, and that record may be another
    // group's, so ownership is checked before marking.
    if (record && record->m_pkGroup == this)
    {
        texture->MarkChanged(NiScreenTexture::REVISION_EVERYTHING);
    }
}

void NiDynamicGeometryGroup::AttachScreenPolygon(NiScreenPolygon* polygon, std::uint32_t flags)
{
    NiGeometryGroup::AttachScreenPolygon(polygon, flags);
    auto* record = polygon ? static_cast<GeometryBufferRecord*>(polygon->GetRendererData()) : nullptr;
    if (record && record->m_pkGroup == this)
    {
        polygon->SetRevisionFlags(0xFFFF);
    }
}

void NiDynamicGeometryGroup::AttachGeometry(NiGeometryData* data, NiSkinInstance* skin,
                                            NiSkinPartition::Partition* partition, std::uint32_t flags)
{
    NiGeometryGroup::AttachGeometry(data, skin, partition, flags);
    if (!data)
    {
        return;
    }
    // The record sits on the partition or on the data, but the change bits go on the data in both
    // cases.
    void* held = partition ? partition->m_pkRendererData : data->GetRendererData();
    auto* record = static_cast<GeometryBufferRecord*>(held);
    if (record && record->m_pkGroup == this)
    {
        data->SetConsistency(NiGeometryData::CONSISTENCY_PER_DRAW);
        data->MarkChanged(NiGeometryData::DIRTY_MASK);
    }
}

NiVBChip* NiDynamicGeometryGroup::HandOutChip(GeometryBufferRecord* record, std::uint32_t stream)
{
    if (!record || stream >= record->GetStreamCount())
    {
        return nullptr;
    }
    const std::uint32_t stride = record->GetStride(stream);
    // Multiplied in 64 bits so that an oversized request is seen: 32 bytes x 134217728 vertices is
    // 4294967296, which would wrap to 0 in 32 bits.
    const std::uint64_t needed = static_cast<std::uint64_t>(stride) * record->m_uiVertexCount;
    if (needed == 0 || needed > 0xFFFFFFFFu)
    {
        return nullptr;
    }
    const auto size = static_cast<std::uint32_t>(needed);
    std::uint32_t offset = 0;
    std::uint32_t lockFlags = 0;

    if (record->GetStreamCount() == 1)
    {
        const std::uint32_t key = record->m_uiFVF ? record->m_uiFVF : stride | NiVBSet::KEY_STRIDE;
        std::unique_ptr<NiVBDynamicSet>& set = m_kSets[key];
        if (!set)
        {
            set = std::make_unique<NiVBDynamicSet>(m_pkDevice, record->m_uiFVF);
        }
        IDirect3DVertexBuffer9* buffer = set->Allocate(size, false, record->m_bSoftwareVP, offset, lockFlags);
        if (!buffer)
        {
            return nullptr;
        }
        std::unique_ptr<NiVBChip>& chip = m_kChips[key];
        if (!chip)
        {
            chip = std::make_unique<NiVBChip>();
        }
        chip->m_pkVB = buffer;
        chip->m_uiOffset = offset;
        chip->m_uiSize = size;
        chip->m_uiLockFlags = lockFlags;
        // The byte offset becomes a vertex index: offset 7200 with stride 36 gives 200. This is
        // exact only when the offset is a multiple of the stride.
        record->m_uiBaseVertexIndex = offset / stride;
        return chip.get();
    }

    // The row is at least as long as the record's stream count, so consecutive hand-outs for its
    // streams take different slots. Growing moves the owning pointers, not the chips, so records'
    // pointers stay valid.
    if (m_kRotationSets.size() < record->GetStreamCount())
    {
        m_kRotationSets.resize(record->GetStreamCount());
        m_kRotationChips.resize(record->GetStreamCount());
    }
    // Wrapped here, not after the increment, so the index may equal the row's length between
    // calls. With three slots the hand-outs take 0, 1, 2, 0.
    if (m_uiRotationIndex >= m_kRotationSets.size())
    {
        m_uiRotationIndex = 0;
    }
    std::unique_ptr<NiVBDynamicSet>& set = m_kRotationSets[m_uiRotationIndex];
    if (!set)
    {
        set = std::make_unique<NiVBDynamicSet>(m_pkDevice, 0);
    }
    IDirect3DVertexBuffer9* buffer = set->Allocate(size, true, record->m_bSoftwareVP, offset, lockFlags);
    if (!buffer)
    {
        return nullptr;
    }
    std::unique_ptr<NiVBChip>& chip = m_kRotationChips[m_uiRotationIndex];
    if (!chip)
    {
        chip = std::make_unique<NiVBChip>();
    }
    chip->m_pkVB = buffer;
    chip->m_uiOffset = offset;
    chip->m_uiSize = size;
    chip->m_uiLockFlags = lockFlags;
    // Each stream has its own offset, which one base index cannot express, so the chip's
    // m_uiOffset carries it.
    record->m_uiBaseVertexIndex = 0;
    ++m_uiRotationIndex;
    return chip.get();
}

void NiDynamicGeometryGroup::TakeBackChip(GeometryBufferRecord* record, std::uint32_t stream)
{
    if (record)
    {
        record->SetChip(stream, nullptr);
    }
}

void NiDynamicGeometryGroup::RemoveRecord(GeometryBufferRecord* record)
{
    for (std::uint32_t stream = 0; stream < record->GetStreamCount(); ++stream)
    {
        record->SetChip(stream, nullptr);
    }
    NiGeometryGroup::RemoveRecord(record);
}
