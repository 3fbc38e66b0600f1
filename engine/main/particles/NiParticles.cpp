/*
 * Draws a particle cloud and narrows what it accepts: model data must be particle data, and pushed
 * effect states are cut down to their lights. The base class handles drawing set-up, links and
 * viewer strings first, and the particle step follows. PushLightsOnly is static and works on the
 * holder it is given, so other geometry can use it for its own effect state.
 */
#include "engine/main/particles/NiParticles.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiDynamicEffectState.h"

NI_IMPLEMENT_TYPE_RECORD(NiParticles, NiGeometry)

NiObject* NiParticles::CreateObject()
{
    return new NiParticles;
}

void NiParticles::DrawImmediate(NiRenderer* renderer)
{
    if (!renderer)
    {
        return;
    }
    NiGeometry::DrawImmediate(renderer);
    renderer->DrawParticles(this);
}

void NiParticles::ChooseConsistency(bool)
{
    // The flag is ignored; the data is marked for per-draw packing whichever way the caller asks.
    if (m_spModelData)
    {
        m_spModelData->SetConsistency(NiGeometryData::CONSISTENCY_PER_DRAW);
    }
}

void NiParticles::PushLightsOnly(NiPointer<NiDynamicEffectState>& held, NiDynamicEffectState* state)
{
    if (!state)
    {
        held = nullptr;
        return;
    }
    if (state->GetProjectedLights().empty() && state->GetProjectedShadows().empty() && !state->GetEnvironmentMap() &&
        !state->GetFogMap())
    {
        held = state;
        return;
    }
    // The pushed state may be shared with other geometry, so the lights go into a new state and
    // the original is left alone. Two lights and a fog map become a state with just the two
    // lights.
    NiPointer<NiDynamicEffectState> lights = new NiDynamicEffectState;
    for (NiDynamicEffect* light : state->GetLights())
    {
        lights->AddEffect(light);
    }
    held = lights;
}

void NiParticles::PushEffectState(NiDynamicEffectState* state)
{
    PushLightsOnly(m_spEffectState, state);
}

void NiParticles::ResolveLinks(NiStream& stream)
{
    NiGeometry::ResolveLinks(stream);
    // The renderer reads the model data as particle data.
    if (m_spModelData && !NiDynamicCast<NiParticlesData>(m_spModelData.Get()))
    {
        m_spModelData = nullptr;
        stream.MarkCorrupt("particles name model data that is not particle data");
    }
}

NiObject* NiParticles::CloneInstance(CloneContext& context)
{
    // A derived class has to override this as well, or its clones would be plain NiParticles.
    auto* clone = new NiParticles;
    CopyMembers(clone, context);
    return clone;
}

void NiParticles::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiGeometry::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiParticles"));
}
