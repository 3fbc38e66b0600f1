#pragma once
// The layer of controllers that animate one point of their target.
#include "engine/animation/NiSingleInterpController.h"
#include "engine/main/math/NiPoint3.h"

class NiPoint3InterpController : public NiSingleInterpController
{
    NI_DECLARE_TYPE_RECORD

public:
    NiPointer<NiInterpolator> MakeConstantInterpolator(std::uint16_t index) override;
    void UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t index) override;
    NiPointer<NiBlendInterpolator> MakeBlendInterpolator(std::uint16_t index, bool managerControlled, bool accumulate,
                                                         float weightThreshold, std::uint8_t arraySize) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t index) const override;
    // The target's current value, read by the concrete controller.
    virtual void ReadTargetValue(NiPoint3& value) const = 0;

    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    NiPoint3InterpController() = default;
};
