#pragma once
// The particle data of a mesh particle system: besides the particle arrays, a node whose child i
// is the mesh drawn for particle slot i, and per-generation pools that keep the meshes of dead
// particles for the next particles of the same generation (cloning a template is the costly part
// of making a mesh particle).
#include "engine/main/scene/NiNode.h"
#include "engine/particles/NiPSysData.h"

#include <cstdint>
#include <memory>
#include <vector>

class NiMeshPSysData : public NiPSysData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiMeshPSysData();
    // With an empty mesh node of its own; pools are made only by SetPoolCount, with the default
    // pool size as capacity.
    NiMeshPSysData(std::uint16_t capacity, bool colors, bool rotations, std::uint32_t defaultPoolSize = 0,
                   bool fillPools = false);
    ~NiMeshPSysData() override;

    // The meshes past the new count leave the node.
    void SetActiveVertexCount(std::uint16_t count) override;
    // The meshes of the added particles become visible, then the particles live.
    void ResolveAddedParticles() override;
    // The last live particle's mesh moves into the slot with the particle; the slot's own mesh
    // goes back to its generation's pool.
    void DropParticleAt(std::uint16_t index) override;

    NiNode* GetMeshNode() const { return m_spMeshNode; }
    // While a file loads, the node linked but not yet adopted.
    NiNode* GetMeshNodeOrLinked() const { return m_spMeshNode ? m_spMeshNode.Get() : m_pkLinkedMeshNode; }
    void SetMeshNode(NiNode* node) { m_spMeshNode = node; }
    bool GetFillPoolsOnLoad() const { return m_bFillPoolsOnLoad; }
    void SetFillPoolsOnLoad(bool fill) { m_bFillPoolsOnLoad = fill; }
    std::uint32_t GetDefaultPoolSize() const { return m_uiDefaultPoolSize; }
    void SetDefaultPoolSize(std::uint32_t size) { m_uiDefaultPoolSize = size; }

    std::uint32_t GetPoolCount() const { return static_cast<std::uint32_t>(m_kPools.size()); }
    // Pools past the count go (with their meshes); new ones get the default pool size.
    void SetPoolCount(std::uint32_t count);
    // 0 for a missing pool.
    std::uint32_t GetPoolCapacity(std::uint32_t generation) const;
    std::uint32_t GetPoolSize(std::uint32_t generation) const;
    // Kept when the generation's pool exists and has room; otherwise the mesh is let go.
    void AddToPool(std::uint32_t generation, NiAVObject* mesh);
    // The last mesh put into the pool, taken out; null when there is none.
    NiPointer<NiAVObject> TakeFromPool(std::uint32_t generation);
    // Every free place of the pool gets a fresh clone of the template.
    void FillPool(std::uint32_t generation, NiAVObject* meshTemplate);

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    // The linked mesh node is adopted here unless it holds this data's own system.
    void AfterLinkFixup(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

protected:
    struct Pool
    {
        std::uint32_t m_uiCapacity = 0;
        std::vector<NiPointer<NiAVObject>> m_kMeshes;
    };

    void CopyMembers(NiMeshPSysData* clone, CloneContext& context);

    NiNodePtr m_spMeshNode;
    // Not counted until adopted (see SceneRings.h).
    NiNode* m_pkLinkedMeshNode = nullptr;
    bool m_bFillPoolsOnLoad = false;
    std::uint32_t m_uiDefaultPoolSize = 0;
    // Null entries are generations without a pool.
    std::vector<std::unique_ptr<Pool>> m_kPools;
};

using NiMeshPSysDataPtr = NiPointer<NiMeshPSysData>;
