/*
 * Describes a single scalar curve to the B-spline base class. The overrides answer for channel 0
 * with one value per point, degree 3 and the stored handle, and for other channels with 0, false
 * or INVALID_HANDLE. The base sizes, checks and evaluates the channel from these answers.
 */
#pragma once
// A float from one B-spline channel of full-precision control points; without a channel, the
// loaded constant.
#include "engine/animation/NiBSplineInterpolator.h"

class NiBSplineFloatInterpolator : public NiBSplineInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiBSplineFloatInterpolator() = default;

    bool EvaluateFloat(float time, NiObjectNET* target, float& value) override;
    bool SupportsFloat() const override { return true; }

    std::uint16_t ChannelCount() const override { return 1; }
    std::uint32_t ChannelDimension(std::uint16_t channel) const override { return channel == 0 ? 1 : 0; }
    std::uint32_t ChannelDegree(std::uint16_t channel) const override { return channel == 0 ? 3 : 0; }
    // Posed means held at a constant: the count is 0 when the handle, data or basis is missing.
    bool ChannelIsPosed(std::uint16_t channel) const override { return channel == 0 && ControlPointCount(0) == 0; }
    std::uint32_t ControlHandle(std::uint16_t channel) const override
    {
        return channel == 0 ? m_kFloatCPHandle : INVALID_HANDLE;
    }
    void SetControlHandle(std::uint32_t handle, std::uint16_t channel) override
    {
        if (channel == 0)
        {
            m_kFloatCPHandle = handle;
        }
    }

    const float& GetValue() const { return m_fFloatValue; }
    // With an evaluable channel, the next evaluation at a new time overwrites this value.
    void SetValue(const float& value) { m_fFloatValue = value; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void CopyMembers(NiBSplineFloatInterpolator* clone, CloneContext& context);

    // Holds the constant at first and the latest curve value after an evaluation.
    float m_fFloatValue = 0.0f;
    std::uint32_t m_kFloatCPHandle = INVALID_HANDLE;
};
