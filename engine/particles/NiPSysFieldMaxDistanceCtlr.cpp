/*
 * Connects a float controller to a force field's maximum distance, reading the plain distance and
 * not its square.
 */
#include "engine/particles/NiPSysFieldMaxDistanceCtlr.h"

#include "engine/particles/NiPSysFieldModifier.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysFieldMaxDistanceCtlr, NiPSysModifierFloatCtlr)

NiObject* NiPSysFieldMaxDistanceCtlr::CreateObject()
{
    return new NiPSysFieldMaxDistanceCtlr;
}

bool NiPSysFieldMaxDistanceCtlr::ReadModifierValue(float& value) const
{
    const auto* modifier = NiDynamicCast<NiPSysFieldModifier>(static_cast<const NiObject*>(m_pkModifier));
    if (!modifier)
    {
        return false;
    }
    value = modifier->GetMaxDistance();
    return true;
}

void NiPSysFieldMaxDistanceCtlr::WriteModifierValue(float value)
{
    if (auto* modifier = NiDynamicCast<NiPSysFieldModifier>(static_cast<NiObject*>(m_pkModifier)))
    {
        // The write must go through the setter, which also renews the square that the range test
        // uses: a value of 3 stores 3 and 9. The use-max-distance flag is not touched, so the
        // gravity field ignores the new distance while that flag is off.
        modifier->SetMaxDistance(value);
    }
}

bool NiPSysFieldMaxDistanceCtlr::AcceptsTarget(NiObjectNET* target) const
{
    return NiDynamicCast<NiPSysFieldModifier>(static_cast<NiObject*>(LookUpModifier(target))) != nullptr;
}

NiObject* NiPSysFieldMaxDistanceCtlr::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysFieldMaxDistanceCtlr;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysFieldMaxDistanceCtlr::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifierFloatCtlr::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysFieldMaxDistanceCtlr"));
}
