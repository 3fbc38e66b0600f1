#pragma once
// Blends points: the weighted sum over the weights that gave a value.
#include "engine/animation/NiBlendInterpolator.h"

class NiBlendPoint3Interpolator : public NiBlendInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiBlendPoint3Interpolator() = default;
    NiBlendPoint3Interpolator(bool managerControlled, float weightThreshold, std::uint8_t arraySize)
        : NiBlendInterpolator(managerControlled, weightThreshold, arraySize)
    {
    }

    bool EvaluatePoint3(float time, NiObjectNET* target, NiPoint3& value) override;
    bool SupportsPoint3() const override { return true; }
    bool AcceptsInterpolator(NiInterpolator* interpolator) const override
    {
        return interpolator && interpolator->SupportsPoint3();
    }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    // The value of the last evaluation (the cache).
    bool ComputeValue(float time, NiObjectNET* target);

    NiPoint3 m_kPoint3Value = InvalidValue::Point3;
    // 1 once the value holds a real value.
    std::uint8_t m_ucValueValid = 0;
};
