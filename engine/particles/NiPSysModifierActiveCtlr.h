#pragma once
// Switches a modifier on and off: the modifier is told only when the value changes.
#include "engine/particles/NiPSysModifierBoolCtlr.h"

class NiPSysModifierActiveCtlr : public NiPSysModifierBoolCtlr
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysModifierActiveCtlr() = default;
    explicit NiPSysModifierActiveCtlr(const char* modifierName) : NiPSysModifierBoolCtlr(modifierName) {}

    bool ReadModifierValue(bool& value) const override;
    void WriteModifierValue(bool value) override;

    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};
