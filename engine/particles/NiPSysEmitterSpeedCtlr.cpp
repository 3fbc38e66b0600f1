/*
 * Connects a float controller to the speed stored in an emitter, found through the modifier held
 * in m_pkModifier.
 */
#include "engine/particles/NiPSysEmitterSpeedCtlr.h"

#include "engine/particles/NiPSysEmitter.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysEmitterSpeedCtlr, NiPSysModifierFloatCtlr)

NiObject* NiPSysEmitterSpeedCtlr::CreateObject()
{
    return new NiPSysEmitterSpeedCtlr;
}

// The result tells whether value was filled in; a held modifier that is not an emitter gives false
// and leaves value alone.
bool NiPSysEmitterSpeedCtlr::ReadModifierValue(float& value) const
{
    const auto* modifier = NiDynamicCast<NiPSysEmitter>(static_cast<const NiObject*>(m_pkModifier));
    if (!modifier)
    {
        return false;
    }
    value = modifier->GetSpeed();
    return true;
}

void NiPSysEmitterSpeedCtlr::WriteModifierValue(float value)
{
    if (auto* modifier = NiDynamicCast<NiPSysEmitter>(static_cast<NiObject*>(m_pkModifier)))
    {
        modifier->SetSpeed(value);
    }
}

bool NiPSysEmitterSpeedCtlr::AcceptsTarget(NiObjectNET* target) const
{
    // A target is turned down when the modifier found in it is of another type, even though the
    // lookup itself succeeded.
    return NiDynamicCast<NiPSysEmitter>(static_cast<NiObject*>(LookUpModifier(target))) != nullptr;
}

NiObject* NiPSysEmitterSpeedCtlr::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysEmitterSpeedCtlr;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysEmitterSpeedCtlr::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifierFloatCtlr::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysEmitterSpeedCtlr"));
}
