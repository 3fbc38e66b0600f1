/*
 * Watches the folded time from one update to the next and asks the particle system for a reset
 * when it drops. An update that is skipped leaves the remembered time alone.
 */
#include "engine/particles/NiPSysResetOnLoopCtlr.h"

#include "engine/main/core/NiObjectNET.h"
#include "engine/particles/NiParticleSystem.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysResetOnLoopCtlr, NiTimeController)

NiObject* NiPSysResetOnLoopCtlr::CreateObject()
{
    return new NiPSysResetOnLoopCtlr;
}

void NiPSysResetOnLoopCtlr::UpdateAtTime(float time)
{
    // Set on each update, before the time is handled, so another cycle type chosen elsewhere
    // doesn't last.
    SetCycleType(LOOP);
    auto* system = NiDynamicCast<NiParticleSystem>(static_cast<NiObject*>(GetTarget()));
    if (!system || SkipUpdate(time))
    {
        return;
    }
    if (m_fLastScaledTime == -FLT_MAX)
    {
        m_fLastScaledTime = m_fFoldedTime;
    }
    // Going from 0.9 to 0.1 requests a reset; an unchanged time doesn't.
    if (m_fFoldedTime < m_fLastScaledTime)
    {
        system->RequestReset();
    }
    m_fLastScaledTime = m_fFoldedTime;
}

bool NiPSysResetOnLoopCtlr::TargetIsValid(const NiObjectNET* target) const
{
    return NiDynamicCast<NiParticleSystem>(static_cast<const NiObject*>(target)) != nullptr;
}

NiObject* NiPSysResetOnLoopCtlr::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysResetOnLoopCtlr;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysResetOnLoopCtlr::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiTimeController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysResetOnLoopCtlr"));
}
