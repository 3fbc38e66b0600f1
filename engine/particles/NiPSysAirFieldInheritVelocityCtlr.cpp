/*
 * Lets a float controller drive how much of the field object's motion an air field modifier adds
 * to its wind. The modifier's type is checked on each read and write rather than remembered, and a
 * mismatch fails the read or skips the write.
 */
#include "engine/particles/NiPSysAirFieldInheritVelocityCtlr.h"

#include "engine/particles/NiPSysAirFieldModifier.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysAirFieldInheritVelocityCtlr, NiPSysModifierFloatCtlr)

NiObject* NiPSysAirFieldInheritVelocityCtlr::CreateObject()
{
    return new NiPSysAirFieldInheritVelocityCtlr;
}

bool NiPSysAirFieldInheritVelocityCtlr::ReadModifierValue(float& value) const
{
    const auto* modifier = NiDynamicCast<NiPSysAirFieldModifier>(static_cast<const NiObject*>(m_pkModifier));
    if (!modifier)
    {
        return false;
    }
    value = modifier->GetInheritVelocity();
    return true;
}

void NiPSysAirFieldInheritVelocityCtlr::WriteModifierValue(float value)
{
    if (auto* modifier = NiDynamicCast<NiPSysAirFieldModifier>(static_cast<NiObject*>(m_pkModifier)))
    {
        // NaN counts as 0.
        modifier->SetInheritVelocity(value > 1.0f ? 1.0f : (value >= 0.0f ? value : 0.0f));
    }
}

bool NiPSysAirFieldInheritVelocityCtlr::AcceptsTarget(NiObjectNET* target) const
{
    // Tests the modifier found on the proposed target, not the one this controller holds now.
    return NiDynamicCast<NiPSysAirFieldModifier>(static_cast<NiObject*>(LookUpModifier(target))) != nullptr;
}

NiObject* NiPSysAirFieldInheritVelocityCtlr::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysAirFieldInheritVelocityCtlr;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysAirFieldInheritVelocityCtlr::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifierFloatCtlr::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysAirFieldInheritVelocityCtlr"));
}
