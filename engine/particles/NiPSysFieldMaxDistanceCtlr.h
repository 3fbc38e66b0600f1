#pragma once
// Animates the force field's maximum distance (its square follows).
#include "engine/particles/NiPSysModifierFloatCtlr.h"

class NiPSysFieldMaxDistanceCtlr : public NiPSysModifierFloatCtlr
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysFieldMaxDistanceCtlr() = default;
    explicit NiPSysFieldMaxDistanceCtlr(const char* modifierName) : NiPSysModifierFloatCtlr(modifierName) {}

    bool ReadModifierValue(float& value) const override;
    void WriteModifierValue(float value) override;
    // The modifier under the name must be a NiPSysFieldModifier.
    bool AcceptsTarget(NiObjectNET* target) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};
