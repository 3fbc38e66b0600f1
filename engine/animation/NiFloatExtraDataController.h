#pragma once
// Animates the value of a float extra data of its target, found by name, from a float
// interpolator.
#include "engine/animation/NiExtraDataController.h"

class NiFloatExtraDataController : public NiExtraDataController
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiFloatExtraDataController() = default;

    void UpdateAtTime(float time) override;
    NiPointer<NiInterpolator> MakeConstantInterpolator(std::uint16_t index) override;
    void UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t index) override;
    NiPointer<NiBlendInterpolator> MakeBlendInterpolator(std::uint16_t index, bool managerControlled, bool accumulate,
                                                         float weightThreshold, std::uint8_t arraySize) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t index) const override;
    // The bound extra data's value; 0 when none (or one of another kind) is bound.
    float CurrentValue() const;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};

using NiFloatExtraDataControllerPtr = NiPointer<NiFloatExtraDataController>;
