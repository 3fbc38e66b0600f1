/*
 * Lets a float controller drive the air friction of an air field modifier. Reads and writes go
 * through the modifier pointer kept by the base class, cast anew each time, so with a modifier of
 * another type a read reports failure and a write changes nothing.
 */
#include "engine/particles/NiPSysAirFieldAirFrictionCtlr.h"

#include "engine/particles/NiPSysAirFieldModifier.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysAirFieldAirFrictionCtlr, NiPSysModifierFloatCtlr)

NiObject* NiPSysAirFieldAirFrictionCtlr::CreateObject()
{
    return new NiPSysAirFieldAirFrictionCtlr;
}

bool NiPSysAirFieldAirFrictionCtlr::ReadModifierValue(float& value) const
{
    const auto* modifier = NiDynamicCast<NiPSysAirFieldModifier>(static_cast<const NiObject*>(m_pkModifier));
    if (!modifier)
    {
        // The caller's value is left untouched here, so it may be used only after a true result.
        return false;
    }
    value = modifier->GetAirFriction();
    return true;
}

void NiPSysAirFieldAirFrictionCtlr::WriteModifierValue(float value)
{
    if (auto* modifier = NiDynamicCast<NiPSysAirFieldModifier>(static_cast<NiObject*>(m_pkModifier)))
    {
        // NaN counts as 0.
        modifier->SetAirFriction(value > 1.0f ? 1.0f : (value >= 0.0f ? value : 0.0f));
    }
}

bool NiPSysAirFieldAirFrictionCtlr::AcceptsTarget(NiObjectNET* target) const
{
    return NiDynamicCast<NiPSysAirFieldModifier>(static_cast<NiObject*>(LookUpModifier(target))) != nullptr;
}

NiObject* NiPSysAirFieldAirFrictionCtlr::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysAirFieldAirFrictionCtlr;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysAirFieldAirFrictionCtlr::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifierFloatCtlr::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysAirFieldAirFrictionCtlr"));
}
