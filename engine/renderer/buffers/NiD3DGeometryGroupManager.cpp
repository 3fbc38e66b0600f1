/*
 * Creates and owns the geometry groups, and routes drawables into and out of them. MakeGroup
 * supplies a group, the Attach methods hand it a drawable that has no renderer data yet, and the
 * Detach methods find the group again through the drawable's own record, so callers need not
 * remember it. A group that loses its last record gives up its buffers but stays listed until
 * DiscardGroup or the destructor deletes it. The shared unshared and dynamic groups are in the
 * same list as the static ones, with an extra pointer to each for reuse.
 */
#include "engine/renderer/buffers/NiD3DGeometryGroupManager.h"

#include "engine/main/geometry/NiGeometryData.h"
#include "engine/main/scene/NiScreenPolygon.h"
#include "engine/main/scene/NiScreenTexture.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiDX9VertexBufferManager.h"
#include "engine/renderer/buffers/NiDynamicGeometryGroup.h"
#include "engine/renderer/buffers/NiStaticGeometryGroup.h"
#include "engine/renderer/buffers/NiUnsharedGeometryGroup.h"
#include "engine/renderer/buffers/NiVBPools.h"

#include <algorithm>

NiD3DGeometryGroupManager* NiD3DGeometryGroupManager::Build(IDirect3DDevice9* device,
                                                            NiDX9VertexBufferManager* vertexBuffers)
{
    return new NiD3DGeometryGroupManager(device, vertexBuffers);
}

NiD3DGeometryGroupManager::NiD3DGeometryGroupManager(IDirect3DDevice9* device, NiDX9VertexBufferManager* vertexBuffers)
    : m_pkDevice(device), m_spVertexBuffers(vertexBuffers)
{
    if (m_pkDevice)
    {
        m_pkDevice->AddRef();
    }
}

NiD3DGeometryGroupManager::~NiD3DGeometryGroupManager()
{
    // Records hang on drawables and can outlive their group, so each group parts from its records
    // before it is deleted; DeleteOrphanRecord later recognises such a record by its null
    // m_pkGroup. The unshared and dynamic groups are in this list too and need no delete of their
    // own. The device reference goes last, after the groups and pools.
    for (NiGeometryGroup* group : m_kGroups)
    {
        group->DisownRecords();
        delete group;
    }
    m_kGroups.clear();
    NiVBPools::FreeAll();
    if (m_pkDevice)
    {
        m_pkDevice->Release();
    }
}

NiDX9VertexBufferManager* NiD3DGeometryGroupManager::GetVertexBufferManager() const
{
    return m_spVertexBuffers;
}

// MakeGroup comes here on every request, also with a shared group that is already listed. The
// search keeps each group in the list once; a second entry would make the destructor delete it
// twice.
void NiD3DGeometryGroupManager::Adopt(NiGeometryGroup* group)
{
    if (std::find(m_kGroups.begin(), m_kGroups.end(), group) == m_kGroups.end())
    {
        m_kGroups.push_back(group);
        group->SetDevice(m_pkDevice);
    }
}

// Each STATIC request makes a new group, while UNSHARED and DYNAMIC each reuse one per manager.
// For those two the flags count only in the request that creates the group. An unknown type gives
// null.
NiGeometryGroup* NiD3DGeometryGroupManager::MakeGroup(std::uint32_t type, std::uint32_t flags)
{
    NiGeometryGroup* group = nullptr;
    switch (type)
    {
    case STATIC:
        group = new NiStaticGeometryGroup(flags);
        break;
    case UNSHARED:
        if (!m_pkUnsharedGroup)
        {
            m_pkUnsharedGroup = new NiUnsharedGeometryGroup(flags);
        }
        group = m_pkUnsharedGroup;
        break;
    case DYNAMIC:
        if (!m_pkDynamicGroup)
        {
            m_pkDynamicGroup = new NiDynamicGeometryGroup(flags);
        }
        group = m_pkDynamicGroup;
        break;
    default:
        return nullptr;
    }
    Adopt(group);
    return group;
}

// Refuses a null group, one that still has records and one this manager does not list. The last
// entry fills the gap, so the order of the list can change: discarding B from A, B, C leaves A, C,
// but discarding A leaves C, B. Clearing the shared pointer lets the next MakeGroup create a fresh
// group instead of returning a deleted one.
bool NiD3DGeometryGroupManager::DiscardGroup(NiGeometryGroup* group)
{
    if (!group || group->GetRecordCount() != 0)
    {
        return false;
    }
    const auto found = std::find(m_kGroups.begin(), m_kGroups.end(), group);
    if (found == m_kGroups.end())
    {
        return false;
    }
    *found = m_kGroups.back();
    m_kGroups.pop_back();
    if (group == m_pkUnsharedGroup)
    {
        m_pkUnsharedGroup = nullptr;
    }
    if (group == m_pkDynamicGroup)
    {
        m_pkDynamicGroup = nullptr;
    }
    delete group;
    return true;
}

// Null gives false, so false alone does not prove that the group has records.
bool NiD3DGeometryGroupManager::GroupHasNoRecords(NiGeometryGroup* group) const
{
    return group && group->GetRecordCount() == 0;
}

bool NiD3DGeometryGroupManager::AttachScreenTexture(NiGeometryGroup* group, NiScreenTexture* texture,
                                                    std::uint32_t flags)
{
    // Any renderer data blocks the attach, even a record whose group is gone; DeleteOrphanRecord
    // has to clear that one first.
    if (!group || !texture || texture->GetRendererData())
    {
        return false;
    }
    group->AttachScreenTexture(texture, flags);
    return true;
}

bool NiD3DGeometryGroupManager::AttachScreenPolygon(NiGeometryGroup* group, NiScreenPolygon* polygon,
                                                    std::uint32_t flags)
{
    if (!group || !polygon || polygon->GetRendererData())
    {
        return false;
    }
    group->AttachScreenPolygon(polygon, flags);
    return true;
}

bool NiD3DGeometryGroupManager::AttachGeometry(NiGeometryGroup* group, NiGeometryData* data, NiSkinInstance* skin,
                                               std::uint32_t flags)
{
    if (!group || !data)
    {
        return false;
    }
    NiSkinPartition* partitions = skin ? skin->GetSkinPartition() : nullptr;
    if (partitions && m_bUseSkinPartitions)
    {
        const std::uint32_t count = partitions->GetPartitionCount();
        // The first partition answers for all of them, because the loop below attaches the whole
        // set in one call.
        if (count > 0 && partitions->GetPartitions()[0].m_pkRendererData)
        {
            return false;
        }
        for (std::uint32_t i = 0; i < count; ++i)
        {
            group->AttachGeometry(data, skin, &partitions->GetPartitions()[i], flags);
        }
        return true;
    }
    if (data->GetRendererData())
    {
        return false;
    }
    group->AttachGeometry(data, skin, nullptr, flags);
    return true;
}

// Only the buffers go; the group stays listed and can take new drawables.
void NiD3DGeometryGroupManager::ReleaseWhenEmpty(NiGeometryGroup* group)
{
    if (group->GetRecordCount() == 0)
    {
        group->ReleaseBuffers();
    }
}

bool NiD3DGeometryGroupManager::DetachScreenTexture(NiScreenTexture* texture)
{
    auto* record = texture ? static_cast<GeometryBufferRecord*>(texture->GetRendererData()) : nullptr;
    if (!record || !record->m_pkGroup)
    {
        return false;
    }
    // The group is read before the detach, since a removed record no longer names its group.
    NiGeometryGroup* group = record->m_pkGroup;
    group->DetachScreenTexture(texture);
    ReleaseWhenEmpty(group);
    return true;
}

bool NiD3DGeometryGroupManager::DetachScreenPolygon(NiScreenPolygon* polygon)
{
    auto* record = polygon ? static_cast<GeometryBufferRecord*>(polygon->GetRendererData()) : nullptr;
    if (!record || !record->m_pkGroup)
    {
        return false;
    }
    NiGeometryGroup* group = record->m_pkGroup;
    group->DetachScreenPolygon(polygon);
    ReleaseWhenEmpty(group);
    return true;
}

bool NiD3DGeometryGroupManager::DetachGeometry(NiGeometryData* data, NiSkinInstance* skin)
{
    bool detached = false;
    NiSkinPartition* partitions = skin ? skin->GetSkinPartition() : nullptr;
    // Looks at the partitions whatever m_bUseSkinPartitions says now, because the setting may have
    // differed when they were attached. Each partition's group comes from its own record, and
    // partitions without a record or group are passed over.
    for (std::uint32_t i = 0; partitions && i < partitions->GetPartitionCount(); ++i)
    {
        NiSkinPartition::Partition& partition = partitions->GetPartitions()[i];
        auto* record = static_cast<GeometryBufferRecord*>(partition.m_pkRendererData);
        if (record && record->m_pkGroup)
        {
            NiGeometryGroup* group = record->m_pkGroup;
            group->DetachPartition(&partition);
            ReleaseWhenEmpty(group);
            detached = true;
        }
    }
    // One detached partition is enough to finish here; the record of the whole data is looked at
    // only when no partition had one to give back.
    if (detached || !data)
    {
        return detached;
    }
    // Data packed whole although its skin has partitions (partition packing was off) still has
    // its own record to give back.
    auto* record = static_cast<GeometryBufferRecord*>(data->GetRendererData());
    if (!record || !record->m_pkGroup)
    {
        return false;
    }
    NiGeometryGroup* group = record->m_pkGroup;
    group->DetachGeometry(data);
    ReleaseWhenEmpty(group);
    return true;
}
