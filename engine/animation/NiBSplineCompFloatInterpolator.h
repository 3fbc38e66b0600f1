/*
 * Adds one range to the float interpolator and overrides the evaluation to apply it, so the same
 * 16-bit points yield other values when the range changes.
 */
#pragma once
// The compact form: 16-bit control points, scaled by an offset and a half range.
#include "engine/animation/NiBSplineFloatInterpolator.h"

class NiBSplineCompFloatInterpolator : public NiBSplineFloatInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiBSplineCompFloatInterpolator() = default;

    bool UsesCompactPoints() const override { return true; }
    void SetRange(float offset, float halfRange)
    {
        m_fOffset = offset;
        m_fHalfRange = halfRange;
    }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void EvaluateChannelValues(std::uint16_t channel, float t, float* values) const override;

private:
    // With these defaults a stored 0 already expands to FLT_MAX, so SetRange or a stream must
    // supply real values before evaluation.
    float m_fOffset = FLT_MAX;
    float m_fHalfRange = FLT_MAX;
};
