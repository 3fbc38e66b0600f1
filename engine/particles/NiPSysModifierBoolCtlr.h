#pragma once
// The layer of modifier controllers that animate one bool value of their modifier. Files before
// 10.1.0.104 link key data instead of an interpolator; the keys become the interpolator's.
#include "engine/particles/NiPSysModifierCtlr.h"

class NiPSysModifierBoolCtlr : public NiPSysModifierCtlr
{
    NI_DECLARE_TYPE_RECORD

public:
    void UpdateAtTime(float time) override;

    // The modifier's current value; false (value untouched) when the controller has no modifier of
    // its kind.
    virtual bool ReadModifierValue(bool& value) const = 0;
    // Stores the value into the modifier; nothing without a modifier of its kind.
    virtual void WriteModifierValue(bool value) = 0;

    NiPointer<NiInterpolator> MakeConstantInterpolator(std::uint16_t index) override;
    void UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t index) override;
    NiPointer<NiBlendInterpolator> MakeBlendInterpolator(std::uint16_t index, bool managerControlled, bool accumulate,
                                                         float weightThreshold, std::uint8_t arraySize) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t index) const override;

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    NiPSysModifierBoolCtlr() = default;
    explicit NiPSysModifierBoolCtlr(const char* modifierName) : NiPSysModifierCtlr(modifierName) {}
};
