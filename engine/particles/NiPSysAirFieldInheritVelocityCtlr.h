#pragma once
// Animates the air field's share of its object's velocity, held to [0, 1].
#include "engine/particles/NiPSysModifierFloatCtlr.h"

class NiPSysAirFieldInheritVelocityCtlr : public NiPSysModifierFloatCtlr
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysAirFieldInheritVelocityCtlr() = default;
    explicit NiPSysAirFieldInheritVelocityCtlr(const char* modifierName) : NiPSysModifierFloatCtlr(modifierName) {}

    bool ReadModifierValue(float& value) const override;
    void WriteModifierValue(float value) override;
    // The modifier under the name must be an air field.
    bool AcceptsTarget(NiObjectNET* target) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};
