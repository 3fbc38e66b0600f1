/*
 * Connects a float controller to an emitter's life span, which stays stored in the emitter and is
 * reached through m_pkModifier.
 */
#include "engine/particles/NiPSysEmitterLifeSpanCtlr.h"

#include "engine/particles/NiPSysEmitter.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysEmitterLifeSpanCtlr, NiPSysModifierFloatCtlr)

NiObject* NiPSysEmitterLifeSpanCtlr::CreateObject()
{
    return new NiPSysEmitterLifeSpanCtlr;
}

bool NiPSysEmitterLifeSpanCtlr::ReadModifierValue(float& value) const
{
    // The cast is repeated at each call because m_pkModifier has a general type that does not
    // promise an emitter.
    const auto* modifier = NiDynamicCast<NiPSysEmitter>(static_cast<const NiObject*>(m_pkModifier));
    if (!modifier)
    {
        return false;
    }
    value = modifier->GetLifeSpan();
    return true;
}

void NiPSysEmitterLifeSpanCtlr::WriteModifierValue(float value)
{
    if (auto* modifier = NiDynamicCast<NiPSysEmitter>(static_cast<NiObject*>(m_pkModifier)))
    {
        modifier->SetLifeSpan(value);
    }
}

bool NiPSysEmitterLifeSpanCtlr::AcceptsTarget(NiObjectNET* target) const
{
    // This uses the same type test as the read and write, but on the modifier found in the
    // candidate target, so a target accepted here suits both.
    return NiDynamicCast<NiPSysEmitter>(static_cast<NiObject*>(LookUpModifier(target))) != nullptr;
}

NiObject* NiPSysEmitterLifeSpanCtlr::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysEmitterLifeSpanCtlr;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysEmitterLifeSpanCtlr::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifierFloatCtlr::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysEmitterLifeSpanCtlr"));
}
