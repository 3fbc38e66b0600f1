#include "engine/particles/NiPSysUpdateCtlr.h"

#include "engine/main/core/NiObjectNET.h"
#include "engine/particles/NiParticleSystem.h"

#include <cfloat>

NI_IMPLEMENT_TYPE_RECORD(NiPSysUpdateCtlr, NiTimeController)

NiObject* NiPSysUpdateCtlr::CreateObject()
{
    return new NiPSysUpdateCtlr;
}

void NiPSysUpdateCtlr::UpdateAtTime(float time)
{
    // The key range is opened for the skip test only, so the scaled time runs on unfolded: a
    // system's own clock never loops.
    m_fLoKeyTime = -FLT_MAX;
    m_fHiKeyTime = FLT_MAX;
    SetCycleType(CLAMP);
    const bool skip = SkipUpdate(time);
    m_fLoKeyTime = 0.0f;
    m_fHiKeyTime = 0.0f;
    auto* system = NiDynamicCast<NiParticleSystem>(static_cast<NiObject*>(GetTarget()));
    if (system && !skip)
    {
        system->UpdateSystem(m_fFoldedTime);
    }
}

void NiPSysUpdateCtlr::BindTarget(NiObjectNET* target)
{
    NiTimeController::BindTarget(target);
    if (!target)
    {
        return;
    }
    NiTimeController* last = target->GetControllers();
    while (last && last->GetNext())
    {
        last = last->GetNext();
    }
    if (!last || last == this)
    {
        return;
    }
    // Unhook from wherever the binding put this controller and append it; the reference keeps it
    // alive while it is out of the list.
    NiPSysUpdateCtlrPtr keep(this);
    if (target->GetControllers() == this)
    {
        target->SetControllers(GetNext());
    }
    else
    {
        for (NiTimeController* walk = target->GetControllers(); walk; walk = walk->GetNext())
        {
            if (walk->GetNext() == this)
            {
                walk->SetNext(GetNext());
                break;
            }
        }
    }
    SetNext(nullptr);
    last->SetNext(this);
}

bool NiPSysUpdateCtlr::TargetIsValid(const NiObjectNET* target) const
{
    return NiDynamicCast<NiParticleSystem>(static_cast<const NiObject*>(target)) != nullptr;
}

NiObject* NiPSysUpdateCtlr::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysUpdateCtlr;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysUpdateCtlr::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiTimeController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysUpdateCtlr"));
}
