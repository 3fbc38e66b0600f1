#pragma once
// Animates the gravity modifier's strength.
#include "engine/particles/NiPSysModifierFloatCtlr.h"

class NiPSysGravityStrengthCtlr : public NiPSysModifierFloatCtlr
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysGravityStrengthCtlr() = default;
    explicit NiPSysGravityStrengthCtlr(const char* modifierName) : NiPSysModifierFloatCtlr(modifierName) {}

    bool ReadModifierValue(float& value) const override;
    void WriteModifierValue(float value) override;
    // The modifier under the name must be a NiPSysGravityModifier.
    bool AcceptsTarget(NiObjectNET* target) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};
