#pragma once
// Blends rotations: a running normalised sum, each value first turned onto the sum's side, so
// q and -q (one rotation) never cancel.
#include "engine/animation/NiBlendInterpolator.h"

class NiBlendQuaternionInterpolator : public NiBlendInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiBlendQuaternionInterpolator() = default;
    NiBlendQuaternionInterpolator(bool managerControlled, float weightThreshold, std::uint8_t arraySize)
        : NiBlendInterpolator(managerControlled, weightThreshold, arraySize)
    {
    }

    bool EvaluateQuaternion(float time, NiObjectNET* target, Quaternion& value) override;
    bool SupportsQuaternion() const override { return true; }
    bool AcceptsInterpolator(NiInterpolator* interpolator) const override
    {
        return interpolator && interpolator->SupportsQuaternion();
    }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    // The value of the last evaluation (the cache).
    bool ComputeValue(float time, NiObjectNET* target);

    Quaternion m_kQuaternionValue = Quaternion::INVALID;
};
