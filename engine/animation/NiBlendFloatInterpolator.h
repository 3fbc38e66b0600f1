/*
 * Declares the float version of the blend, which adds just a cached result to the item handling of
 * its base class.
 */
#pragma once
// Blends float values: the weighted sum over the weights that gave a value.
#include "engine/animation/NiBlendInterpolator.h"

class NiBlendFloatInterpolator : public NiBlendInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiBlendFloatInterpolator() = default;
    NiBlendFloatInterpolator(bool managerControlled, float weightThreshold, std::uint8_t arraySize)
        : NiBlendInterpolator(managerControlled, weightThreshold, arraySize)
    {
    }

    bool EvaluateFloat(float time, NiObjectNET* target, float& value) override;
    bool SupportsFloat() const override { return true; }
    // Null is refused as well as an interpolator that cannot deliver floats, since the blend calls
    // EvaluateFloat on its items.
    bool AcceptsInterpolator(NiInterpolator* interpolator) const override
    {
        return interpolator && interpolator->SupportsFloat();
    }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    // The value of the last evaluation (the cache).
    bool ComputeValue(float time, NiObjectNET* target);

    // Starts invalid, so a blend that has computed nothing reports failure instead of a plausible
    // number such as zero.
    float m_fFloatValue = InvalidValue::Float;
};
