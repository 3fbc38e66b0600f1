#pragma once
// Animates the emitter's initial radius.
#include "engine/particles/NiPSysModifierFloatCtlr.h"

class NiPSysEmitterInitialRadiusCtlr : public NiPSysModifierFloatCtlr
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysEmitterInitialRadiusCtlr() = default;
    explicit NiPSysEmitterInitialRadiusCtlr(const char* modifierName) : NiPSysModifierFloatCtlr(modifierName) {}

    bool ReadModifierValue(float& value) const override;
    void WriteModifierValue(float value) override;
    // The modifier under the name must be a NiPSysEmitter.
    bool AcceptsTarget(NiObjectNET* target) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};
