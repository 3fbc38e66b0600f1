#pragma once
// Gives each new particle of a mesh particle system a copy of the template mesh of its generation
// (the last template for later generations), from the generation's pool when it has one, and
// every step places, turns, scales and animates each particle's mesh at the particle's age.
#include "engine/main/scene/NiAVObject.h"
#include "engine/particles/NiPSysModifier.h"

#include <vector>

class NiPSysMeshUpdateModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD

public:
    // Read from a file the modifier always runs at this order, after the position modifier.
    static constexpr std::uint32_t FileOrder = 6500;

    static NiObject* CreateObject();
    NiPSysMeshUpdateModifier() = default;
    NiPSysMeshUpdateModifier(const char* name, std::uint32_t order);

    void StepParticles(float time, NiPSysData* data) override;
    void InitializeNewParticle(NiPSysData* data, std::uint16_t index) override;

    std::uint32_t GetMeshCount() const { return static_cast<std::uint32_t>(m_kMeshes.size()); }
    NiAVObject* GetMeshAt(std::uint32_t index) const
    {
        return index < m_kMeshes.size() ? m_kMeshes[index].Get() : nullptr;
    }
    // The template of the generation; the array grows to take it.
    void SetMeshAt(std::uint32_t generation, NiAVObject* mesh);

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void AfterLinkFixup(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

protected:
    void CopyMembers(NiPSysMeshUpdateModifier* clone, CloneContext& context);

    std::vector<NiAVObjectPtr> m_kMeshes;
    // Not counted while a file loads; adopted after the ring check (see SceneRings.h).
    std::vector<NiAVObject*> m_kLinkedMeshes;
    bool m_bReportedNoTemplates = false;
    bool m_bReportedMissingMesh = false;
};
