#pragma once
// Blends transforms part by part: translation and scale each over the weights whose values had
// that part, rotation as a sign-aligned sum. A part of the result is valid when any value had it.
#include "engine/animation/NiBlendInterpolator.h"
#include "engine/animation/NiQuatTransform.h"

class NiBlendTransformInterpolator : public NiBlendInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiBlendTransformInterpolator() = default;
    NiBlendTransformInterpolator(bool managerControlled, float weightThreshold, std::uint8_t arraySize)
        : NiBlendInterpolator(managerControlled, weightThreshold, arraySize)
    {
    }

    bool EvaluateTransform(float time, NiObjectNET* target, NiQuatTransform& value) override;
    bool SupportsTransform() const override { return true; }
    bool AcceptsInterpolator(NiInterpolator* interpolator) const override
    {
        return interpolator && interpolator->SupportsTransform();
    }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    // The blended value into result (left as it is for parts no item gave); false when nothing
    // valid came of it.
    bool ComputeValue(float time, NiObjectNET* target, NiQuatTransform& result);

    // The value of the last evaluation; not part of the file form.
    NiQuatTransform m_kCachedValue;
};
