/*
 * Connects a float controller to an emitter's planar angle, passing the number through unchanged
 * in both directions.
 */
#include "engine/particles/NiPSysEmitterPlanarAngleCtlr.h"

#include "engine/particles/NiPSysEmitter.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysEmitterPlanarAngleCtlr, NiPSysModifierFloatCtlr)

NiObject* NiPSysEmitterPlanarAngleCtlr::CreateObject()
{
    return new NiPSysEmitterPlanarAngleCtlr;
}

bool NiPSysEmitterPlanarAngleCtlr::ReadModifierValue(float& value) const
{
    const auto* modifier = NiDynamicCast<NiPSysEmitter>(static_cast<const NiObject*>(m_pkModifier));
    if (!modifier)
    {
        return false;
    }
    // Reached after the cast has succeeded; on the failing path value is not written and the
    // result is false.
    value = modifier->GetPlanarAngle();
    return true;
}

void NiPSysEmitterPlanarAngleCtlr::WriteModifierValue(float value)
{
    // Nothing is written unless the held modifier is an emitter, so a controller without a fitting
    // modifier has no effect.
    if (auto* modifier = NiDynamicCast<NiPSysEmitter>(static_cast<NiObject*>(m_pkModifier)))
    {
        modifier->SetPlanarAngle(value);
    }
}

bool NiPSysEmitterPlanarAngleCtlr::AcceptsTarget(NiObjectNET* target) const
{
    return NiDynamicCast<NiPSysEmitter>(static_cast<NiObject*>(LookUpModifier(target))) != nullptr;
}

NiObject* NiPSysEmitterPlanarAngleCtlr::CloneInstance(CloneContext& context)
{
    // The clone starts from the default constructor, without a modifier name; CopyMembers has to
    // run before it is handed out.
    auto* clone = new NiPSysEmitterPlanarAngleCtlr;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysEmitterPlanarAngleCtlr::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifierFloatCtlr::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysEmitterPlanarAngleCtlr"));
}
