/*
 * Connects a float controller to a force field's magnitude, through the common field base and not
 * through one particular force law.
 */
#include "engine/particles/NiPSysFieldMagnitudeCtlr.h"

#include "engine/particles/NiPSysFieldModifier.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysFieldMagnitudeCtlr, NiPSysModifierFloatCtlr)

NiObject* NiPSysFieldMagnitudeCtlr::CreateObject()
{
    return new NiPSysFieldMagnitudeCtlr;
}

// A held modifier that is not a force field gives false, with value unchanged.
bool NiPSysFieldMagnitudeCtlr::ReadModifierValue(float& value) const
{
    const auto* modifier = NiDynamicCast<NiPSysFieldModifier>(static_cast<const NiObject*>(m_pkModifier));
    if (!modifier)
    {
        return false;
    }
    value = modifier->GetMagnitude();
    return true;
}

void NiPSysFieldMagnitudeCtlr::WriteModifierValue(float value)
{
    if (auto* modifier = NiDynamicCast<NiPSysFieldModifier>(static_cast<NiObject*>(m_pkModifier)))
    {
        // The setter stores the number as it is, sign included. A value of 0 makes the gravity
        // field skip its step, so animating down to 0 switches that field off.
        modifier->SetMagnitude(value);
    }
}

bool NiPSysFieldMagnitudeCtlr::AcceptsTarget(NiObjectNET* target) const
{
    return NiDynamicCast<NiPSysFieldModifier>(static_cast<NiObject*>(LookUpModifier(target))) != nullptr;
}

NiObject* NiPSysFieldMagnitudeCtlr::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysFieldMagnitudeCtlr;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysFieldMagnitudeCtlr::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifierFloatCtlr::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysFieldMagnitudeCtlr"));
}
