#pragma once
// Animates the colour of a named colour extra data of its target from a colour interpolator.
#include "engine/animation/NiExtraDataController.h"

class NiColorExtraDataController : public NiExtraDataController
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiColorExtraDataController() = default;

    void UpdateAtTime(float time) override;
    // Without a bound colour extra data the constant holds no value (the invalid colour).
    NiPointer<NiInterpolator> MakeConstantInterpolator(std::uint16_t index) override;
    void UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t index) override;
    NiPointer<NiBlendInterpolator> MakeBlendInterpolator(std::uint16_t index, bool managerControlled, bool accumulate,
                                                         float weightThreshold, std::uint8_t arraySize) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t index) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};

using NiColorExtraDataControllerPtr = NiPointer<NiColorExtraDataController>;
