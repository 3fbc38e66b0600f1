#pragma once
// Blends colours component by component: the weighted sum over the weights that gave a value.
#include "engine/animation/NiBlendInterpolator.h"

class NiBlendColorInterpolator : public NiBlendInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiBlendColorInterpolator() = default;
    NiBlendColorInterpolator(bool managerControlled, float weightThreshold, std::uint8_t arraySize)
        : NiBlendInterpolator(managerControlled, weightThreshold, arraySize)
    {
    }

    bool EvaluateColor(float time, NiObjectNET* target, NiColorA& value) override;
    bool SupportsColor() const override { return true; }
    bool AcceptsInterpolator(NiInterpolator* interpolator) const override
    {
        return interpolator && interpolator->SupportsColor();
    }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    // The value of the last evaluation (the cache).
    bool ComputeValue(float time, NiObjectNET* target);

    NiColorA m_kColorValue = InvalidValue::Color;
    // 1 once the value holds a real value.
    std::uint8_t m_ucValueValid = 0;
};
