/*
 * Integrates positions over the time since each particle's own last update, so particles born at
 * different moments in a step are each moved by the right amount. Modifiers that measure elapsed
 * time from m_fLastUpdate have to run before this one.
 */
#include "engine/particles/NiPSysPositionModifier.h"

#include "engine/particles/NiPSysData.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysPositionModifier, NiPSysModifier)

NiObject* NiPSysPositionModifier::CreateObject()
{
    return new NiPSysPositionModifier;
}

void NiPSysPositionModifier::StepParticles(float time, NiPSysData* data)
{
    // Particles created earlier in this step move from their birth on.
    data->ResolveAddedParticles();
    NiPoint3* positions = data->GetVertices();
    NiPSysParticleInfo* info = data->GetParticleInfo();
    const std::uint16_t live = data->GetActiveVertexCount();
    for (std::uint16_t i = 0; i < live; ++i)
    {
        const float elapsed = time - info[i].m_fLastUpdate;
        positions[i] += info[i].m_kVelocity * elapsed;
        // Advancing the clock together with the position keeps a second call at the same time from
        // moving the particle again.
        info[i].m_fLastUpdate = time;
    }
}

NiObject* NiPSysPositionModifier::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysPositionModifier;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysPositionModifier::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifier::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysPositionModifier"));
}
