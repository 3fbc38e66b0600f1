/*
 * Connects a float controller to an emitter's initial radius, reaching the emitter through the
 * modifier held in m_pkModifier and a checked cast.
 */
#include "engine/particles/NiPSysEmitterInitialRadiusCtlr.h"

#include "engine/particles/NiPSysEmitter.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysEmitterInitialRadiusCtlr, NiPSysModifierFloatCtlr)

NiObject* NiPSysEmitterInitialRadiusCtlr::CreateObject()
{
    return new NiPSysEmitterInitialRadiusCtlr;
}

// False means that the held modifier is not an emitter; value is then left untouched, not set to
// zero.
bool NiPSysEmitterInitialRadiusCtlr::ReadModifierValue(float& value) const
{
    const auto* modifier = NiDynamicCast<NiPSysEmitter>(static_cast<const NiObject*>(m_pkModifier));
    if (!modifier)
    {
        return false;
    }
    value = modifier->GetInitialRadius();
    return true;
}

void NiPSysEmitterInitialRadiusCtlr::WriteModifierValue(float value)
{
    // With a modifier of another type the new value is dropped silently, as there is no result to
    // report it.
    if (auto* modifier = NiDynamicCast<NiPSysEmitter>(static_cast<NiObject*>(m_pkModifier)))
    {
        modifier->SetInitialRadius(value);
    }
}

bool NiPSysEmitterInitialRadiusCtlr::AcceptsTarget(NiObjectNET* target) const
{
    return NiDynamicCast<NiPSysEmitter>(static_cast<NiObject*>(LookUpModifier(target))) != nullptr;
}

NiObject* NiPSysEmitterInitialRadiusCtlr::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysEmitterInitialRadiusCtlr;
    // The radius itself is not copied here, since it lives in the emitter and not in the
    // controller.
    CopyMembers(clone, context);
    return clone;
}

void NiPSysEmitterInitialRadiusCtlr::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifierFloatCtlr::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysEmitterInitialRadiusCtlr"));
}
