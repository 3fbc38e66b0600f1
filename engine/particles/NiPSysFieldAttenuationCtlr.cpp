/*
 * Connects a float controller to a force field's attenuation; unlike the emitter controllers, it
 * needs the held modifier to be a NiPSysFieldModifier.
 */
#include "engine/particles/NiPSysFieldAttenuationCtlr.h"

#include "engine/particles/NiPSysFieldModifier.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysFieldAttenuationCtlr, NiPSysModifierFloatCtlr)

NiObject* NiPSysFieldAttenuationCtlr::CreateObject()
{
    return new NiPSysFieldAttenuationCtlr;
}

bool NiPSysFieldAttenuationCtlr::ReadModifierValue(float& value) const
{
    // Casting to the common field base lets one controller serve the different force fields
    // derived from it.
    const auto* modifier = NiDynamicCast<NiPSysFieldModifier>(static_cast<const NiObject*>(m_pkModifier));
    if (!modifier)
    {
        return false;
    }
    value = modifier->GetAttenuation();
    return true;
}

void NiPSysFieldAttenuationCtlr::WriteModifierValue(float value)
{
    if (auto* modifier = NiDynamicCast<NiPSysFieldModifier>(static_cast<NiObject*>(m_pkModifier)))
    {
        modifier->SetAttenuation(value);
    }
}

bool NiPSysFieldAttenuationCtlr::AcceptsTarget(NiObjectNET* target) const
{
    // The type tested here must stay the same as in the read and write, or accepted targets would
    // be ignored when the value is applied.
    return NiDynamicCast<NiPSysFieldModifier>(static_cast<NiObject*>(LookUpModifier(target))) != nullptr;
}

NiObject* NiPSysFieldAttenuationCtlr::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysFieldAttenuationCtlr;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysFieldAttenuationCtlr::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifierFloatCtlr::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysFieldAttenuationCtlr"));
}
