/*
 * Connects the bool animation layer to a modifier's active flag. The base evaluates the animation
 * and hands the result to WriteModifierValue, and it calls ReadModifierValue when it needs the
 * present state for a constant interpolator.
 */
#include "engine/particles/NiPSysModifierActiveCtlr.h"

#include "engine/particles/NiPSysModifier.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysModifierActiveCtlr, NiPSysModifierBoolCtlr)

NiObject* NiPSysModifierActiveCtlr::CreateObject()
{
    return new NiPSysModifierActiveCtlr;
}

bool NiPSysModifierActiveCtlr::ReadModifierValue(bool& value) const
{
    if (!m_pkModifier)
    {
        return false;
    }
    value = m_pkModifier->GetActive();
    return true;
}

void NiPSysModifierActiveCtlr::WriteModifierValue(bool value)
{
    if (m_pkModifier && m_pkModifier->GetActive() != value)
    {
        // Going through the virtual EnableModifier instead of SetActive lets a derived modifier's
        // override run.
        m_pkModifier->EnableModifier(value);
    }
}

NiObject* NiPSysModifierActiveCtlr::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysModifierActiveCtlr;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysModifierActiveCtlr::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifierBoolCtlr::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysModifierActiveCtlr"));
}
