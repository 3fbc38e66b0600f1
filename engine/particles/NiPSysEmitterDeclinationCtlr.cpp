/*
 * Connects a float controller to an emitter's declination: the value is read from and written to
 * the modifier held in m_pkModifier, after a checked cast to NiPSysEmitter.
 */
#include "engine/particles/NiPSysEmitterDeclinationCtlr.h"

#include "engine/particles/NiPSysEmitter.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysEmitterDeclinationCtlr, NiPSysModifierFloatCtlr)

NiObject* NiPSysEmitterDeclinationCtlr::CreateObject()
{
    return new NiPSysEmitterDeclinationCtlr;
}

// When the cast fails, value keeps what the caller put there, so the caller must look at the
// result before using it.
bool NiPSysEmitterDeclinationCtlr::ReadModifierValue(float& value) const
{
    const auto* modifier = NiDynamicCast<NiPSysEmitter>(static_cast<const NiObject*>(m_pkModifier));
    if (!modifier)
    {
        return false;
    }
    value = modifier->GetDeclination();
    return true;
}

void NiPSysEmitterDeclinationCtlr::WriteModifierValue(float value)
{
    if (auto* modifier = NiDynamicCast<NiPSysEmitter>(static_cast<NiObject*>(m_pkModifier)))
    {
        modifier->SetDeclination(value);
    }
}

bool NiPSysEmitterDeclinationCtlr::AcceptsTarget(NiObjectNET* target) const
{
    // The modifier is looked up afresh in the target passed in, so the answer does not depend on
    // the one currently held.
    return NiDynamicCast<NiPSysEmitter>(static_cast<NiObject*>(LookUpModifier(target))) != nullptr;
}

NiObject* NiPSysEmitterDeclinationCtlr::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysEmitterDeclinationCtlr;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysEmitterDeclinationCtlr::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifierFloatCtlr::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysEmitterDeclinationCtlr"));
}
