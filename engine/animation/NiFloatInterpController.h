#pragma once
// The layer of controllers that animate one float value of their target.
#include "engine/animation/NiSingleInterpController.h"

class NiFloatInterpController : public NiSingleInterpController
{
    NI_DECLARE_TYPE_RECORD

public:
    NiPointer<NiInterpolator> MakeConstantInterpolator(std::uint16_t index) override;
    void UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t index) override;
    NiPointer<NiBlendInterpolator> MakeBlendInterpolator(std::uint16_t index, bool managerControlled, bool accumulate,
                                                         float weightThreshold, std::uint8_t arraySize) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t index) const override;
    // The target's current value, read by the concrete controller.
    virtual void ReadTargetValue(float& value) const = 0;

    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    NiFloatInterpController() = default;
};
