/*
 * Connects a float controller to the strength of a gravity modifier. AcceptsTarget checks that the
 * modifier looked up on a target has the right type, while ReadModifierValue and
 * WriteModifierValue work on m_pkModifier and check its type again on each call. A modifier of
 * another type is neither read nor changed.
 */
#include "engine/particles/NiPSysGravityStrengthCtlr.h"

#include "engine/particles/NiPSysGravityModifier.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysGravityStrengthCtlr, NiPSysModifierFloatCtlr)

NiObject* NiPSysGravityStrengthCtlr::CreateObject()
{
    return new NiPSysGravityStrengthCtlr;
}

bool NiPSysGravityStrengthCtlr::ReadModifierValue(float& value) const
{
    const auto* modifier = NiDynamicCast<NiPSysGravityModifier>(static_cast<const NiObject*>(m_pkModifier));
    // value stays untouched on this path, so callers must look at the result before using it.
    if (!modifier)
    {
        return false;
    }
    value = modifier->GetStrength();
    return true;
}

void NiPSysGravityStrengthCtlr::WriteModifierValue(float value)
{
    if (auto* modifier = NiDynamicCast<NiPSysGravityModifier>(static_cast<NiObject*>(m_pkModifier)))
    {
        modifier->SetStrength(value);
    }
}

bool NiPSysGravityStrengthCtlr::AcceptsTarget(NiObjectNET* target) const
{
    return NiDynamicCast<NiPSysGravityModifier>(static_cast<NiObject*>(LookUpModifier(target))) != nullptr;
}

NiObject* NiPSysGravityStrengthCtlr::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysGravityStrengthCtlr;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysGravityStrengthCtlr::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifierFloatCtlr::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysGravityStrengthCtlr"));
}
