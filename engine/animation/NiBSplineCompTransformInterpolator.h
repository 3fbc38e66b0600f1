#pragma once
// The compact form: 16-bit control points, each channel scaled by its own offset and half range.
#include "engine/animation/NiBSplineTransformInterpolator.h"

class NiBSplineCompTransformInterpolator : public NiBSplineTransformInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiBSplineCompTransformInterpolator() = default;

    bool UsesCompactPoints() const override { return true; }
    void SetRange(std::uint16_t channel, float offset, float halfRange);

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void EvaluateChannelValues(std::uint16_t channel, float t, float* values) const override;

private:
    // Offset, half range for translation, rotation and scale, in that order.
    float m_afRanges[6] = {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
};
