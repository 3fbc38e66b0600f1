/*
 * Lets a float controller drive the spread of an air field modifier. It changes only the width of
 * the cone: the modifier's separate spread switch decides whether the cone is used at all. A held
 * modifier that is not an air field makes reads fail and writes do nothing.
 */
#include "engine/particles/NiPSysAirFieldSpreadCtlr.h"

#include "engine/particles/NiPSysAirFieldModifier.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysAirFieldSpreadCtlr, NiPSysModifierFloatCtlr)

NiObject* NiPSysAirFieldSpreadCtlr::CreateObject()
{
    return new NiPSysAirFieldSpreadCtlr;
}

bool NiPSysAirFieldSpreadCtlr::ReadModifierValue(float& value) const
{
    const auto* modifier = NiDynamicCast<NiPSysAirFieldModifier>(static_cast<const NiObject*>(m_pkModifier));
    if (!modifier)
    {
        return false;
    }
    value = modifier->GetSpread();
    return true;
}

void NiPSysAirFieldSpreadCtlr::WriteModifierValue(float value)
{
    if (auto* modifier = NiDynamicCast<NiPSysAirFieldModifier>(static_cast<NiObject*>(m_pkModifier)))
    {
        // NaN counts as 0.
        modifier->SetSpread(value > 1.0f ? 1.0f : (value >= 0.0f ? value : 0.0f));
    }
}

bool NiPSysAirFieldSpreadCtlr::AcceptsTarget(NiObjectNET* target) const
{
    // Refuses a target whose modifier, as looked up there, is not an air field.
    return NiDynamicCast<NiPSysAirFieldModifier>(static_cast<NiObject*>(LookUpModifier(target))) != nullptr;
}

NiObject* NiPSysAirFieldSpreadCtlr::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysAirFieldSpreadCtlr;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysAirFieldSpreadCtlr::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifierFloatCtlr::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysAirFieldSpreadCtlr"));
}
