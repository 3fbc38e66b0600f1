#pragma once
// The leaves that draw: they keep the property and effect states handed down to them and, when
// culling reaches them, offer themselves to the renderer's accumulator or draw at once. The
// geometry code adds the model data and the streamed block.
#include "engine/main/NiAVObject.h"
#include "engine/main/NiDynamicEffectState.h"
#include "engine/main/NiPropertyState.h"

class NiGeometry : public NiAVObject
{
    NI_DECLARE_TYPE_RECORD

public:
    // The state with a new reference, or none when the states were never refreshed.
    NiPropertyStatePtr CurrentPropertyState() const { return m_spPropState; }
    NiDynamicEffectState* GetEffectState() const { return m_spEffectState; }
    void SetPropertyState(NiPropertyState* state) { m_spPropState = state; }
    void SetEffectState(NiDynamicEffectState* state) { m_spEffectState = state; }
    std::uint32_t GetCullPlaneMask() const { return m_uiCullPlaneMask; }

    // The shared part: the renderer takes this leaf's states and plane mask, and the controllers
    // get their call before the draw. Each geometry class then issues its own draw call.
    virtual void DrawImmediate(NiRenderer* renderer);

    void PushPropertyState(NiPropertyState* state) override;
    void PushEffectState(NiDynamicEffectState* state) override;
    void CollectVisible(NiCamera& camera) override;

protected:
    NiPropertyStatePtr m_spPropState;
    NiPointer<NiDynamicEffectState> m_spEffectState;
    std::uint32_t m_uiCullPlaneMask = 0;
};

using NiGeometryPtr = NiPointer<NiGeometry>;
