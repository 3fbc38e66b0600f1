#pragma once
// A particle system that draws a mesh for every particle: its data (NiMeshPSysData) holds a node
// with one mesh per slot, and culling, drawing and the property and effect states go to that node
// instead of the point particles. The system's own update controller runs after its world
// transform is known, so the particles are simulated in this frame's place.
#include "engine/particles/NiMeshPSysData.h"
#include "engine/particles/NiParticleSystem.h"

class NiMeshParticleSystem : public NiParticleSystem
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiMeshParticleSystem() = default;
    explicit NiMeshParticleSystem(NiMeshPSysData* data, bool worldSpace = true);

    NiMeshPSysData* GetMeshPSysData() const
    {
        return NiDynamicCast<NiMeshPSysData>(static_cast<NiObject*>(m_spModelData.Get()));
    }
    NiNode* GetMeshNode() const;

    void ComputeUpdateFlags(bool& selective, bool transforms, bool& rigid) override;
    void UpdateSubtreeDown(float time, bool runControllers) override;
    void UpdateFlaggedParts(float time) override;
    void UpdateFlaggedRigid(float time) override;
    void PushPropertyState(NiPropertyState* state) override;
    void PushEffectState(NiDynamicEffectState* state) override;
    void UpdateWorldTransform() override;
    void RecomputeWorldBound() override;
    void CollectVisible(NiCamera& camera) override;

    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void CopyMembers(NiMeshParticleSystem* clone, CloneContext& context);

    // The last downward update's time and controller flag; kept for callers, not read here.
    float m_fTime = 0.0f;
    bool m_bUpdateControllers = true;
};

using NiMeshParticleSystemPtr = NiPointer<NiMeshParticleSystem>;
