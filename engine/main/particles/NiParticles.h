#pragma once
// A cloud of point particles over NiParticlesData, drawn by the renderer's particle call.
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/particles/NiParticlesData.h"

class NiParticles : public NiGeometry
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    // The data arrives through ReplaceModelData or from a scene file.
    NiParticles() = default;

    NiParticlesData* GetParticleData() const { return NiDynamicCast<NiParticlesData>(m_spModelData.Get()); }

    void DrawImmediate(NiRenderer* renderer) override;
    // Particles change every frame, whatever the controllers say.
    void ChooseConsistency(bool hardwareSkinning) override;
    void PushEffectState(NiDynamicEffectState* state) override;

    void ResolveLinks(NiStream& stream) override;
    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

    // Particles and lines take lights only: a state that also carries texture effects is
    // replaced by one holding its lights, a state of lights alone is shared.
    static void PushLightsOnly(NiPointer<NiDynamicEffectState>& held, NiDynamicEffectState* state);
};

using NiParticlesPtr = NiPointer<NiParticles>;
