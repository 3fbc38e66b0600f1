#pragma once
// The Direct3D renderer's geometry-group manager, one per device: it makes static groups on
// request and one unshared and one dynamic group, routes drawables to them (a skinned geometry
// per skin partition when the device skins in hardware), and has an emptied group release its
// buffers.
#include "engine/main/core/NiPointer.h"
#include "engine/renderer/buffers/NiGeometryGroupManager.h"
#include "platform/d3d9/D3D9.h"

#include <vector>

class NiDX9VertexBufferManager;

class NiD3DGeometryGroupManager : public NiGeometryGroupManager
{
public:
    // A new manager, registered process-wide, holding one reference on the device and on the
    // vertex-buffer manager.
    static NiD3DGeometryGroupManager* Build(IDirect3DDevice9* device, NiDX9VertexBufferManager* vertexBuffers);
    // Deletes every group it made, frees the block and chip pools, releases the device.
    ~NiD3DGeometryGroupManager() override;

    // Type 0 makes a new static group each call; 1 and 2 answer the one unshared and dynamic
    // group, made on first use; other types null. The flags become a new group's flag bits.
    NiGeometryGroup* MakeGroup(std::uint32_t type, std::uint32_t flags) override;
    // Only a group of this manager that holds no drawable; it is deleted.
    bool DiscardGroup(NiGeometryGroup* group) override;
    bool GroupHasNoRecords(NiGeometryGroup* group) const override;
    // False when the drawable has a record already, else added to the group.
    bool AttachScreenTexture(NiGeometryGroup* group, NiScreenTexture* texture, std::uint32_t flags) override;
    bool AttachScreenPolygon(NiGeometryGroup* group, NiScreenPolygon* polygon, std::uint32_t flags) override;
    // With partition packing on and a skin partition, every partition is added (false when the
    // first has a record); otherwise the data itself.
    bool AttachGeometry(NiGeometryGroup* group, NiGeometryData* data, NiSkinInstance* skin,
                        std::uint32_t flags) override;
    // False without a record; otherwise removed through the record's group, which releases its
    // buffers when it becomes empty.
    bool DetachScreenTexture(NiScreenTexture* texture) override;
    bool DetachScreenPolygon(NiScreenPolygon* polygon) override;
    // The records of the skin's partitions; when none has one, the data's own record.
    bool DetachGeometry(NiGeometryData* data, NiSkinInstance* skin) override;

    // Whether skinned geometry is packed per skin partition (the device blends at least four
    // matrices).
    void SelectPartitionPacking(bool partitions) { m_bUseSkinPartitions = partitions; }
    bool UsesPartitionPacking() const { return m_bUseSkinPartitions; }
    std::uint32_t GetGroupCount() const { return static_cast<std::uint32_t>(m_kGroups.size()); }
    NiDX9VertexBufferManager* GetVertexBufferManager() const;

private:
    NiD3DGeometryGroupManager(IDirect3DDevice9* device, NiDX9VertexBufferManager* vertexBuffers);
    void Adopt(NiGeometryGroup* group);
    // Has the group release its buffers when it holds no drawable any more.
    static void ReleaseWhenEmpty(NiGeometryGroup* group);

    std::vector<NiGeometryGroup*> m_kGroups;
    IDirect3DDevice9* m_pkDevice;
    NiPointer<NiDX9VertexBufferManager> m_spVertexBuffers;
    bool m_bUseSkinPartitions = false;
    NiGeometryGroup* m_pkUnsharedGroup = nullptr;
    NiGeometryGroup* m_pkDynamicGroup = nullptr;
};
