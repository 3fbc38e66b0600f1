/*
 * Gives drawables their buffer records and takes them back, leaving the chips themselves to
 * derived groups. Attaching builds a record from the format word and primitive type, stores it in
 * the drawable and counts it in. Detaching checks that this group owns the record, counts it out,
 * deletes it and clears the drawable's pointer. The mutex guards just the set of records; the
 * count is atomic and can be read without it.
 */
#include "engine/renderer/buffers/NiGeometryGroup.h"

#include "engine/main/geometry/NiTriStripsData.h"
#include "engine/main/scene/NiScreenPolygon.h"
#include "engine/main/scene/NiScreenTexture.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"

namespace
{
// The number of texture sets goes into the bits from FORMAT_SET_SHIFT up, and the normals flag is
// added beside it.
std::uint32_t GeometryFormatBits(const NiGeometryData* data)
{
    std::uint32_t bits = static_cast<std::uint32_t>(data->GetTextureSets()) << GeometryBufferRecord::FORMAT_SET_SHIFT;
    if (data->GetNormals())
    {
        bits |= GeometryBufferRecord::FORMAT_NORMALS;
    }
    return bits;
}

std::uint32_t GeometryPrimitiveType(const NiGeometryData* data)
{
    if (NiDynamicCast<NiTriStripsData>(data))
    {
        return D3DPT_TRIANGLESTRIP;
    }
    return D3DPT_TRIANGLELIST;
}
} // namespace

NiGeometryGroup::NiGeometryGroup(std::uint32_t flags) : m_uiFlags(flags) {}

NiGeometryGroup::~NiGeometryGroup()
{
    SetDevice(nullptr);
}

// The new device is referenced before the old one is released. Setting the same device again
// changes no reference count, and null drops the held reference, which is how the destructor uses
// it.
void NiGeometryGroup::SetDevice(IDirect3DDevice9* device)
{
    if (device == m_pkDevice)
    {
        return;
    }
    if (device)
    {
        device->AddRef();
    }
    if (m_pkDevice)
    {
        m_pkDevice->Release();
    }
    m_pkDevice = device;
}

// The mask keeps a caller's flags out of the upper bits, where the attach methods add the
// texture-set count. The group's own flags are not masked.
std::uint32_t NiGeometryGroup::FormatWord(std::uint32_t flags) const
{
    return (flags & GeometryBufferRecord::FORMAT_FLAG_MASK) | m_uiFlags;
}

void NiGeometryGroup::CountRecordIn(GeometryBufferRecord* record)
{
    m_uiRecordCount.fetch_add(1, std::memory_order_relaxed);
    record->m_pkGroup = this;
    std::lock_guard<std::mutex> guard(m_kRecordsLock);
    m_kRecords.insert(record);
}

// The chips are taken back while the record still names its group, and after the mutex is let go,
// so TakeBackChip runs without it. The record itself stays alive; RemoveRecord deletes it.
void NiGeometryGroup::CountRecordOut(GeometryBufferRecord* record)
{
    m_uiRecordCount.fetch_sub(1, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> guard(m_kRecordsLock);
        m_kRecords.erase(record);
    }
    for (std::uint32_t stream = 0; stream < record->GetStreamCount(); ++stream)
    {
        TakeBackChip(record, stream);
    }
    record->m_pkGroup = nullptr;
    record->ReleaseIndexBuffer();
}

// Must run while the derived group is still whole, because TakeBackChip is pure virtual in this
// class and cannot be reached from the base destructor. The set is swapped out under the mutex, so
// the loop works on a private copy without holding it. The records are not deleted, since their
// drawables still point at them.
void NiGeometryGroup::DisownRecords()
{
    std::unordered_set<GeometryBufferRecord*> records;
    {
        std::lock_guard<std::mutex> guard(m_kRecordsLock);
        records.swap(m_kRecords);
    }
    for (GeometryBufferRecord* record : records)
    {
        for (std::uint32_t stream = 0; stream < record->GetStreamCount(); ++stream)
        {
            TakeBackChip(record, stream);
        }
        record->m_pkGroup = nullptr;
        record->Release();
        m_uiRecordCount.fetch_sub(1, std::memory_order_relaxed);
    }
}

// The pointer is dead after this call, so each Detach method clears the drawable's copy straight
// afterwards.
void NiGeometryGroup::RemoveRecord(GeometryBufferRecord* record)
{
    CountRecordOut(record);
    record->Release();
    delete record;
}

void NiGeometryGroup::AttachScreenTexture(NiScreenTexture* texture, std::uint32_t flags)
{
    if (!texture || texture->GetRendererData())
    {
        return;
    }
    auto* record = new GeometryBufferRecord(D3DPT_TRIANGLELIST,
                                            FormatWord(flags) | (1u << GeometryBufferRecord::FORMAT_SET_SHIFT));
    texture->SetRendererData(record);
    CountRecordIn(record);
}

void NiGeometryGroup::AttachScreenPolygon(NiScreenPolygon* polygon, std::uint32_t flags)
{
    if (!polygon || polygon->GetRendererData())
    {
        return;
    }
    // A polygon without texture coordinates gets a set count of 0, whereas a screen texture's
    // record is given 1 in every case.
    const std::uint32_t sets = polygon->GetTextures() ? 1u : 0u;
    auto* record = new GeometryBufferRecord(D3DPT_TRIANGLEFAN,
                                            FormatWord(flags) | (sets << GeometryBufferRecord::FORMAT_SET_SHIFT));
    polygon->SetRendererData(record);
    CountRecordIn(record);
}

void NiGeometryGroup::AttachGeometry(NiGeometryData* data, NiSkinInstance*, NiSkinPartition::Partition* partition,
                                     std::uint32_t flags)
{
    if (!data)
    {
        return;
    }
    // Texture sets and normals are read from the data even when the record goes to a partition,
    // which has only its own primitive type: strips when its strip count is above 0, else a list.
    const std::uint32_t format = FormatWord(flags) | GeometryFormatBits(data);
    if (partition)
    {
        if (partition->m_pkRendererData)
        {
            return;
        }
        auto* record =
            new GeometryBufferRecord(partition->m_usStripCount > 0 ? D3DPT_TRIANGLESTRIP : D3DPT_TRIANGLELIST, format);
        partition->m_pkRendererData = record;
        CountRecordIn(record);
        return;
    }
    // Checked only without a partition, so a record on the data does not stop its partitions from
    // getting theirs.
    if (data->GetRendererData())
    {
        return;
    }
    auto* record = new GeometryBufferRecord(GeometryPrimitiveType(data), format);
    data->SetRendererData(record);
    CountRecordIn(record);
}

void NiGeometryGroup::DetachScreenTexture(NiScreenTexture* texture)
{
    auto* record = texture ? static_cast<GeometryBufferRecord*>(texture->GetRendererData()) : nullptr;
    // A record that DisownRecords has let go has a null group, so it fails this test and stays
    // with its drawable.
    if (record && record->m_pkGroup == this)
    {
        RemoveRecord(record);
        texture->SetRendererData(nullptr);
    }
}

void NiGeometryGroup::DetachScreenPolygon(NiScreenPolygon* polygon)
{
    auto* record = polygon ? static_cast<GeometryBufferRecord*>(polygon->GetRendererData()) : nullptr;
    if (record && record->m_pkGroup == this)
    {
        RemoveRecord(record);
        polygon->SetRendererData(nullptr);
    }
}

void NiGeometryGroup::DetachPartition(NiSkinPartition::Partition* partition)
{
    auto* record = partition ? static_cast<GeometryBufferRecord*>(partition->m_pkRendererData) : nullptr;
    if (record && record->m_pkGroup == this)
    {
        RemoveRecord(record);
        partition->m_pkRendererData = nullptr;
    }
}

void NiGeometryGroup::DetachGeometry(NiGeometryData* data)
{
    auto* record = data ? static_cast<GeometryBufferRecord*>(data->GetRendererData()) : nullptr;
    if (record && record->m_pkGroup == this)
    {
        RemoveRecord(record);
        data->SetRendererData(nullptr);
    }
}
