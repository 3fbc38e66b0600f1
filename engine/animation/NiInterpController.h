#pragma once
// A controller that takes its values from interpolators. A controller manager may replace them by
// blends and mark the controller manager-controlled; the blend then keeps the sequences' times.
#include "engine/main/core/NiTimeController.h"

#include <cstdint>

class NiInterpolator;
class NiBlendInterpolator;

class NiInterpController : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD

public:
    // The index FindInterpolatorIndex gives when no interpolator carries the id.
    static constexpr std::uint16_t InvalidIndex = 0xFFFF;

    virtual std::uint16_t InterpolatorCount() const = 0;
    virtual const char* InterpolatorTextId(std::uint16_t index) const = 0;
    virtual std::uint16_t FindInterpolatorIndex(const char* id) const = 0;
    virtual NiInterpolator* InterpolatorAt(std::uint16_t index) const = 0;
    virtual void SetInterpolatorAt(NiInterpolator* interpolator, std::uint16_t index) = 0;
    // The base has no interpolator: low and high key times become 0.
    virtual void RefreshKeyTimeRange();
    // Tells this controller from the target's other controllers of its class; null by default.
    virtual const char* GetControllerId() const;
    virtual NiPointer<NiInterpolator> MakeConstantInterpolator(std::uint16_t index) = 0;
    virtual void UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t index) = 0;
    virtual NiPointer<NiBlendInterpolator> MakeBlendInterpolator(std::uint16_t index, bool managerControlled,
                                                                 bool accumulate, float weightThreshold,
                                                                 std::uint8_t arraySize) = 0;
    virtual void EnsureInterpolatorTimeRange(float start, float end) = 0;
    virtual bool AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t index) const = 0;

    void ReadFromStream(NiStream& stream) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    NiInterpController();
};

using NiInterpControllerPtr = NiPointer<NiInterpController>;
