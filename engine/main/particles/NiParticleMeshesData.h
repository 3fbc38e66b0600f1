#pragma once
// Particle data whose particles are drawn as small subtrees: the container node's child i is the
// instance placed at particle i, and the children follow the particles when they are removed.
#include "engine/main/particles/NiParticlesData.h"
#include "engine/main/scene/NiNode.h"

class NiParticleMeshesData : public NiParticlesData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiParticleMeshesData();

    NiNode* GetContainer() const { return m_spContainer; }
    void SetContainer(NiNode* container) { m_spContainer = container; }
    // Set by the particle code after it attaches new instances, so their states are refreshed.
    bool GetRefreshStates() const { return m_bRefreshStates; }
    void SetRefreshStates(bool refresh) { m_bRefreshStates = refresh; }

    // Instances of the particles that stop being active are released.
    void SetActiveVertexCount(std::uint16_t count) override;
    void DropParticleAt(std::uint16_t index) override;

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    NiNodePtr m_spContainer;
    bool m_bRefreshStates = false;
};

using NiParticleMeshesDataPtr = NiPointer<NiParticleMeshesData>;
