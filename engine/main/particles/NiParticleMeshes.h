/*
 * Declares the particle geometry whose model data has to be NiParticleMeshesData before there are
 * instances to draw. It replaces the NiParticles passes for updating, state pushing, culling and
 * renderer release, and the instances they concern are reached through the data's container.
 */
#pragma once
// Particles drawn as small subtrees: at every world-transform update the instances in the data's
// container are placed at their particles, and only the container is drawn.
#include "engine/main/particles/NiParticleMeshesData.h"
#include "engine/main/particles/NiParticles.h"

class NiParticleMeshes : public NiParticles
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiParticleMeshes() = default;

    // The cast runs on every call and gives null when there is no model data or it is of another
    // kind, so callers test the result, as the nesting walk does.
    NiParticleMeshesData* GetMeshesData() const { return NiDynamicCast<NiParticleMeshesData>(m_spModelData.Get()); }
    float GetLastUpdateTime() const { return m_fLastUpdateTime; }
    bool GetLastRunControllers() const { return m_bLastRunControllers; }

    void ComputeUpdateFlags(bool& selective, bool transforms, bool& rigid) override;
    void UpdateSubtreeDown(float time, bool runControllers) override;
    void UpdateFlaggedParts(float time) override;
    void UpdateFlaggedRigid(float time) override;
    void PushPropertyState(NiPropertyState* state) override;
    void PushEffectState(NiDynamicEffectState* state) override;
    void UpdateWorldTransform() override;
    void CollectVisible(NiCamera& camera) override;
    void ReleaseRendererData(NiRenderer* renderer) override;

    void AfterLinkFixup(NiStream& stream) override;
    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    NiNode* GetContainer() const;

    // Starts at zero, with the controller flag below true; the getters above expose both to other
    // code.
    float m_fLastUpdateTime = 0.0f;
    bool m_bLastRunControllers = true;
};

using NiParticleMeshesPtr = NiPointer<NiParticleMeshes>;
