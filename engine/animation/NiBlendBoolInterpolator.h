#pragma once
// Blends bools by weight: true when the true values weigh at least half of the weights that
// gave a value.
#include "engine/animation/NiBlendInterpolator.h"

class NiBlendBoolInterpolator : public NiBlendInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiBlendBoolInterpolator() = default;
    NiBlendBoolInterpolator(bool managerControlled, float weightThreshold, std::uint8_t arraySize)
        : NiBlendInterpolator(managerControlled, weightThreshold, arraySize)
    {
    }

    bool EvaluateBool(float time, NiObjectNET* target, bool& value) override;
    bool SupportsBool() const override { return true; }
    bool AcceptsInterpolator(NiInterpolator* interpolator) const override
    {
        return interpolator && interpolator->SupportsBool();
    }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    // The value of the last evaluation (the cache).
    bool ComputeValue(float time, NiObjectNET* target);

    std::uint8_t m_bBoolValue = InvalidValue::Bool;
};
