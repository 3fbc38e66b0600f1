#pragma once
// Animates the air field's spread, held to [0, 1].
#include "engine/particles/NiPSysModifierFloatCtlr.h"

class NiPSysAirFieldSpreadCtlr : public NiPSysModifierFloatCtlr
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysAirFieldSpreadCtlr() = default;
    explicit NiPSysAirFieldSpreadCtlr(const char* modifierName) : NiPSysModifierFloatCtlr(modifierName) {}

    bool ReadModifierValue(float& value) const override;
    void WriteModifierValue(float value) override;
    // The modifier under the name must be an air field.
    bool AcceptsTarget(NiObjectNET* target) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};
