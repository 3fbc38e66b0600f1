/*
 * Turns a record's stream into a range of a shared buffer and later takes it back. The stream is
 * sized, its format key picks or creates a set, and that set cuts the chip; the way back runs from
 * chip to block to set. The group owns the sets through one map, so clearing it invalidates chips
 * still handed out.
 */
#include "engine/renderer/buffers/NiStaticGeometryGroup.h"

#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiVBBlock.h"
#include "engine/renderer/buffers/NiVBChip.h"

NiStaticGeometryGroup::~NiStaticGeometryGroup()
{
    ReleaseBuffers();
}

void NiStaticGeometryGroup::ReleaseBuffers()
{
    m_kSets.clear();
}

NiVBSet* NiStaticGeometryGroup::FindSet(std::uint32_t key) const
{
    const auto found = m_kSets.find(key);
    return found == m_kSets.end() ? nullptr : found->second.get();
}

NiVBChip* NiStaticGeometryGroup::HandOutChip(GeometryBufferRecord* record, std::uint32_t stream)
{
    if (!record || stream >= record->GetStreamCount())
    {
        return nullptr;
    }
    const std::uint32_t stride = record->GetStride(stream);
    // Multiplied in 64 bits so that a huge vertex count is refused below instead of wrapping to a
    // small size.
    const std::uint64_t needed = static_cast<std::uint64_t>(stride) * record->m_uiVertexCount;
    if (needed == 0 || needed > 0xFFFFFFFFu)
    {
        return nullptr;
    }
    std::uint32_t key = record->m_uiFVF ? record->m_uiFVF : stride | NiVBSet::KEY_STRIDE;
    std::uint32_t setFlags = 0;
    if (record->m_bSoftwareVP)
    {
        key |= NiVBSet::KEY_SOFTWARE;
        setFlags |= NiVBSet::FLAG_SOFTWARE_PROCESSING;
    }
    std::unique_ptr<NiVBSet>& set = m_kSets[key];
    if (!set)
    {
        set = std::make_unique<NiVBSet>(m_pkDevice, key, setFlags);
    }
    NiVBChip* chip = set->Allocate(static_cast<std::uint32_t>(needed), record->GetStreamCount() > 1);
    if (chip)
    {
        // Bytes become vertices here: a chip at offset 640 with a stride of 32 starts at vertex
        // 20.
        record->m_uiBaseVertexIndex = chip->m_uiOffset / stride;
    }
    return chip;
}

void NiStaticGeometryGroup::TakeBackChip(GeometryBufferRecord* record, std::uint32_t stream)
{
    NiVBChip* chip = record ? record->GetChip(stream) : nullptr;
    if (!chip)
    {
        return;
    }
    if (chip->m_pkVB && chip->m_pkBlock && chip->m_pkBlock->m_pkSet)
    {
        chip->m_pkBlock->m_pkSet->Release(chip);
    }
    record->SetChip(stream, nullptr);
}
