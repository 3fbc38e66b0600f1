// Preloading: geometry gets its buffers before it is first drawn. The main thread queues the
// streams (chips handed out at once), the render thread packs the queue when it opens the next
// frame, locking each vertex block once for all the streams that lie in it.
#include "engine/main/geometry/NiTriBasedGeom.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/geometry/NiTriStripsData.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiD3DGeometryGroupManager.h"
#include "engine/renderer/buffers/NiDX9VertexBufferManager.h"
#include "engine/renderer/buffers/NiGeometryGroup.h"
#include "engine/renderer/buffers/NiVBBlock.h"
#include "engine/renderer/buffers/NiVBChip.h"
#include "engine/renderer/shaders/NiD3DShaderDeclaration.h"
#include "engine/renderer/shaders/NiD3DShaderInterface.h"

#include <algorithm>
#include <limits>

namespace
{
// The data's index list as preloading packs it: sum of the strip lengths, or three per triangle.
const std::uint16_t* IndexListOf(NiGeometryData* data, std::uint32_t& count)
{
    // Other kinds of data return null with this zero count.
    count = 0;
    if (auto* shape = NiDynamicCast<NiTriShapeData>(data))
    {
        // Only active triangles count: 10 of them give 30 indices.
        count = 3u * shape->GetActiveTriangleCount();
        return shape->GetTriList();
    }
    if (auto* strips = NiDynamicCast<NiTriStripsData>(data))
    {
        // Strips of 5 and 4 indices add up to 9. Without a length array the count stays zero even
        // if there is a list.
        for (std::uint32_t strip = 0; strip < strips->GetStripCount() && strips->GetStripLengths(); ++strip)
        {
            count += strips->GetStripLengths()[strip];
        }
        return strips->GetStripLists();
    }
    return nullptr;
}
} // namespace

// Returns true when the streams are queued, when they already have their chips and when the data
// are packed at every draw anyway; false means that nothing could be prepared for at least one
// record.
bool NiDX9Renderer::PreloadGeometry(NiGeometry* geometry, std::uint8_t, NiObject*, bool, bool)
{
    auto* triangles = NiDynamicCast<NiTriBasedGeom>(geometry);
    NiGeometryData* data = triangles ? triangles->GetModelData() : nullptr;
    if (!data || !m_pkGroupManager)
    {
        return false;
    }
    NiSkinInstance* skin = geometry->GetSkinInstance();
    NiD3DShaderInterface* shader = ShaderFor(geometry);
    const bool hardwareSkinned = UsesHardwareSkinning(geometry, shader);
    NiD3DShaderDeclaration* declaration = shader ? shader->VertexDeclarationObject() : nullptr;
    // The mark stays on the data, so the consistency test below ends this call and later ones too.
    if (skin && !hardwareSkinned)
    {
        // Skinned on the CPU: packed at every draw.
        data->SetConsistency(NiGeometryData::CONSISTENCY_PER_DRAW);
    }
    if (data->GetConsistency() == NiGeometryData::CONSISTENCY_PER_DRAW)
    {
        return true;
    }
    RendererLockGuard guard(GeometryLock());
    // UsesHardwareSkinning has already checked that the skin has partitions and at least one of
    // them, so none of this is tested again. In this branch the records hang on the partitions and
    // the data keep none of their own, which UsesHardwareSkinning relies on.
    if (hardwareSkinned)
    {
        NiSkinPartition* partitions = skin->GetSkinPartition();
        for (std::uint32_t i = 0; i < partitions->GetPartitionCount(); ++i)
        {
            NiSkinPartition::Partition* partition = &partitions->GetPartitions()[i];
            if (!partition->m_pkRendererData)
            {
                m_pkUnsharedGroup->AttachGeometry(data, skin, partition, 0);
            }
            // A failure ends the loop, but the partitions queued before it stay in the queue and
            // are packed with the next frame.
            if (!QueueForPacking(static_cast<GeometryBufferRecord*>(partition->m_pkRendererData), data, partition,
                                 declaration))
            {
                return false;
            }
        }
        return true;
    }
    // Has to come before the test below, so that data whose old record goes here are attached
    // afresh.
    DeleteOrphanRecord(data);
    if (!data->GetRendererData())
    {
        m_pkGroupManager->AttachGeometry(m_pkUnsharedGroup, data, nullptr, 0);
    }
    return QueueForPacking(static_cast<GeometryBufferRecord*>(data->GetRendererData()), data, nullptr, declaration);
}

// Lays out the record's streams, gives each a chip and links one queue entry per stream into the
// list of the chip's block. The vertices themselves are written later by PackPreloadQueue. The
// callers hold the geometry lock, which guards the chips as well as the queue.
bool NiDX9Renderer::QueueForPacking(GeometryBufferRecord* record, NiGeometryData* data,
                                    NiSkinPartition::Partition* partition, NiD3DShaderDeclaration* declaration)
{
    if (!record || !record->m_pkGroup)
    {
        return false;
    }
    // The streams the shader's draws will bind (a layout change gives the old chips back).
    const bool declared = ShapeRecordStreams(record, declaration);
    // Such a record is packed or queued already, so preloading twice adds no second entry. The
    // test follows ShapeRecordStreams because that call may give chips back.
    if (record->HasAllChips())
    {
        return true;
    }
    const std::uint32_t vertices = partition ? partition->m_usVertexCount : data->GetActiveVertexCount();
    if (vertices == 0)
    {
        return false;
    }
    // Without a declaration the layout follows from what the data contain, in a single stream
    // described by an FVF code.
    if (!declared)
    {
        const NiVertexLayout layout = NiDX9VertexBufferManager::ComputeVertexLayout(data, partition);
        record->m_uiFVF = layout.m_uiFVF;
        record->SetStreamCount(1);
        record->SetStride(0, layout.m_uiStride);
    }
    // HandOutChip gets only the record and a stream number, so the vertex count and the strides
    // must stand in the record before it is called.
    record->m_uiVertexCount = vertices;
    NiGeometryGroup* group = record->m_pkGroup;
    for (std::uint32_t stream = 0; stream < record->GetStreamCount(); ++stream)
    {
        // A record that lacks some of its chips may still hold others; those go back first so that
        // they are not lost when SetChip replaces them.
        group->TakeBackChip(record, stream);
        NiVBChip* chip = group->HandOutChip(record, stream);
        record->SetChip(stream, chip);
        if (!chip)
        {
            // All streams or none: if stream 2 gets no chip, those of streams 0 and 1 go back, and
            // the record does not look partly ready.
            for (std::uint32_t given = 0; given < stream; ++given)
            {
                group->TakeBackChip(record, given);
            }
            return false;
        }
    }
    // A second loop, so that nothing is queued for a record until all its streams have chips.
    for (std::uint32_t stream = 0; stream < record->GetStreamCount(); ++stream)
    {
        NiVBChip* chip = record->GetChip(stream);
        // A reference into the map: a block seen for the first time starts with a null head. Chips
        // without a block collect under the null key, which PackPreloadQueue treats separately.
        PrePackObject*& head = m_kPrePackMap[chip->m_pkBlock];
        // The new entry goes in front of the list. It points at the record, so
        // ForgetPrePackObjects has to remove it before the record is deleted.
        head = new PrePackObject{data, partition, record, stream, head, declared ? declaration : nullptr};
    }
    return true;
}

// Writes one queued stream, to the destination inside a block that is already locked or, when that
// is null, through the chip's own lock. Stream 0 also brings the index buffer. The chip must still
// be there, which PackPreloadQueue checks before it calls.
bool NiDX9Renderer::PackQueuedStream(const PrePackObject& object, void* destination)
{
    GeometryBufferRecord* record = object.m_pkRecord;
    NiVBChip* chip = record->GetChip(object.m_uiStream);
    const std::uint32_t everything = NiGeometryData::DIRTY_MASK;
    NiD3DShaderDeclaration* declaration = object.m_spDeclaration;
    if (declaration)
    {
        // The declaration may have been changed since the chips were sized for it: a stream of
        // another stride would overrun its chip. Left to the draw, which lays the record out
        // again.
        IDirect3DVertexDeclaration9* device = nullptr;
        std::vector<std::uint32_t> strides;
        const std::uint32_t vertices =
            object.m_pkPartition ? object.m_pkPartition->m_usVertexCount : object.m_pkData->GetActiveVertexCount();
        // The order matters: the stream counts are compared before the stream number indexes the
        // strides. The size is multiplied in 64 bits so that it cannot wrap; 100 vertices of
        // stride 32 need a chip of at least 3,200 bytes.
        if (!ReadDeclaredStreams(declaration, device, strides) || device != record->GetDeclaration() ||
            strides.size() != record->GetStreamCount() ||
            strides[object.m_uiStream] != record->GetStride(object.m_uiStream) ||
            static_cast<std::uint64_t>(vertices) * strides[object.m_uiStream] > chip->m_uiSize)
        {
            return false;
        }
    }
    if (object.m_pkPartition)
    {
        // Done now and not when queued, so that the record matches the partition as it is at
        // packing time. Repeating it for each stream sets the same values.
        DescribeSkinPartition(record, object.m_pkData, object.m_pkPartition);
        const bool written =
            declaration ? declaration->FillStream(object.m_pkData, nullptr, object.m_pkPartition, nullptr, everything,
                                                  chip, object.m_uiStream, destination) != nullptr
                        : m_spVertexBuffers->WritePartitionVertices(object.m_pkData, nullptr, object.m_pkPartition,
                                                                    everything, chip, destination) != nullptr;
        if (!written)
        {
            return false;
        }
        // The indices belong to the whole record, so only stream 0 packs them; for other streams
        // the written vertices are enough.
        return object.m_uiStream != 0 || PackRecordIndices(record, object.m_pkPartition->m_pusIndexList.get(),
                                                           object.m_pkPartition->GetIndexCount(), true);
    }
    DescribeTriGeometry(record, object.m_pkData);
    const bool written = declaration ? declaration->FillStream(object.m_pkData, nullptr, nullptr, nullptr, everything,
                                                               chip, object.m_uiStream, destination) != nullptr
                                     : m_spVertexBuffers->WriteGeometryVertices(object.m_pkData, nullptr, everything,
                                                                                chip, destination) != nullptr;
    if (!written)
    {
        return false;
    }
    std::uint32_t indexCount = 0;
    const std::uint16_t* indices = IndexListOf(object.m_pkData, indexCount);
    return object.m_uiStream != 0 || PackRecordIndices(record, indices, indexCount, true);
}

// Works in three steps under one hold of the geometry lock: streams grouped by block, then those
// without a block, and last the release of all entries. The entries stay alive until the end
// because both packing steps read them.
void NiDX9Renderer::PackPreloadQueue()
{
    RendererLockGuard guard(GeometryLock());
    if (m_kPrePackMap.empty())
    {
        return;
    }
    for (auto& [block, head] : m_kPrePackMap)
    {
        // The null key has no buffer to lock; its records are packed after this loop.
        if (!block)
        {
            continue;
        }
        // A draw may have laid a queued record out again since (its chips given back, or now
        // in other blocks): such streams are its draw's to pack, not this block's.
        const auto inBlock = [block = block](const PrePackObject& object)
        {
            const NiVBChip* chip = object.m_pkRecord->GetChip(object.m_uiStream);
            return chip && chip->m_pkVB && chip->m_pkBlock == block;
        };
        // Finds the smallest range that covers the queued chips. Chips at 1000 with 200 bytes and
        // at 1600 with 400 give low 1000 and high 2000, so 1,000 bytes are locked.
        std::uint32_t low = std::numeric_limits<std::uint32_t>::max();
        std::uint32_t high = 0;
        for (const PrePackObject* object = head; object; object = object->m_pkNext)
        {
            if (inBlock(*object))
            {
                const NiVBChip* chip = object->m_pkRecord->GetChip(object->m_uiStream);
                low = std::min(low, chip->m_uiOffset);
                high = std::max(high, chip->m_uiOffset + chip->m_uiSize);
            }
        }
        // True when no queued stream lies in this block any more, as low and high then keep their
        // starting values.
        if (high <= low)
        {
            continue;
        }
        auto* memory = static_cast<std::uint8_t*>(m_spVertexBuffers->LockChipRange(block->m_pkVB, low, high - low, 0));
        for (const PrePackObject* object = head; object; object = object->m_pkNext)
        {
            if (!inBlock(*object))
            {
                continue;
            }
            const NiVBChip* chip = object->m_pkRecord->GetChip(object->m_uiStream);
            // Without the block's lock each stream goes through a lock of its own chip.
            PackQueuedStream(*object, memory ? memory + (chip->m_uiOffset - low) : nullptr);
        }
        if (memory)
        {
            m_spVertexBuffers->UnlockChipRange(block->m_pkVB);
        }
    }
    // find and not operator[], which would add an empty entry.
    const auto loose = m_kPrePackMap.find(nullptr);
    for (const PrePackObject* object = loose != m_kPrePackMap.end() ? loose->second : nullptr; object;
         object = object->m_pkNext)
    {
        // Packing a record packs all its streams: once, for its first.
        if (object->m_uiStream != 0)
        {
            continue;
        }
        // The force argument makes these calls write everything, whatever the change flags say.
        if (object->m_pkPartition)
        {
            PackSkinPartition(object->m_pkRecord, object->m_pkData, nullptr, object->m_pkPartition,
                              object->m_spDeclaration, true);
        }
        else
        {
            PackTriGeometry(object->m_pkRecord, object->m_pkData, nullptr, object->m_spDeclaration, true);
        }
    }
    for (auto& [block, head] : m_kPrePackMap)
    {
        while (head)
        {
            PrePackObject* next = head->m_pkNext;
            // Entries for stream 0 stand for their records, so the flags are cleared once per
            // record and not once per stream. With the flags left set the first draw would pack
            // the same data again. Data packed at every draw keep theirs.
            if (head->m_uiStream == 0 && head->m_pkData->GetConsistency() != NiGeometryData::CONSISTENCY_PER_DRAW)
            {
                head->m_pkData->ClearChanged();
            }
            delete head;
            head = next;
        }
    }
    m_kPrePackMap.clear();
}

// Removes the entries that match the data or the record; with both null it empties the queue. It
// takes no lock itself, and DropSkinPartitionData calls it with the geometry lock held.
void NiDX9Renderer::ForgetPrePackObjects(const NiGeometryData* data, const GeometryBufferRecord* record)
{
    for (auto entry = m_kPrePackMap.begin(); entry != m_kPrePackMap.end();)
    {
        // Points at the link that leads to the current entry, so the first entry of a list is
        // unlinked in the same way as a later one.
        PrePackObject** link = &entry->second;
        while (*link)
        {
            PrePackObject* object = *link;
            const bool all = !data && !record;
            if (all || (data && object->m_pkData == data) || (record && object->m_pkRecord == record))
            {
                *link = object->m_pkNext;
                delete object;
            }
            else
            {
                link = &object->m_pkNext;
            }
        }
        // A block whose list has run empty leaves the map, so that PackPreloadQueue's test for an
        // empty map still means that there is no work.
        entry = entry->second ? std::next(entry) : m_kPrePackMap.erase(entry);
    }
}

// Counts streams, not geometries: a record with three queued streams adds three.
std::size_t NiDX9Renderer::GetPrePackCount()
{
    RendererLockGuard guard(GeometryLock());
    std::size_t count = 0;
    for (const auto& [block, head] : m_kPrePackMap)
    {
        for (const PrePackObject* object = head; object; object = object->m_pkNext)
        {
            ++count;
        }
    }
    return count;
}
