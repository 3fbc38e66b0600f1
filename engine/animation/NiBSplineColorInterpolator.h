/*
 * Describes one channel of four values and degree 3 to the spline base class, and stores the
 * colour with the handle that locates its control points. An index other than 0 reads as dimension
 * 0, degree 0 and an invalid handle, and setting a handle there does nothing. With no control
 * points, channel 0 counts as posed.
 */
#pragma once
// A colour from one B-spline channel of full-precision control points; without a channel, the
// loaded constant.
#include "engine/animation/NiBSplineInterpolator.h"

class NiBSplineColorInterpolator : public NiBSplineInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiBSplineColorInterpolator() = default;

    bool EvaluateColor(float time, NiObjectNET* target, NiColorA& value) override;
    bool SupportsColor() const override { return true; }

    std::uint16_t ChannelCount() const override { return 1; }
    // Must fit the four-float buffer in EvaluateColor, since the compact evaluation writes this
    // many values.
    std::uint32_t ChannelDimension(std::uint16_t channel) const override { return channel == 0 ? 4 : 0; }
    std::uint32_t ChannelDegree(std::uint16_t channel) const override { return channel == 0 ? 3 : 0; }
    bool ChannelIsPosed(std::uint16_t channel) const override { return channel == 0 && ControlPointCount(0) == 0; }
    std::uint32_t ControlHandle(std::uint16_t channel) const override
    {
        return channel == 0 ? m_kColorACPHandle : INVALID_HANDLE;
    }
    void SetControlHandle(std::uint32_t handle, std::uint16_t channel) override
    {
        if (channel == 0)
        {
            m_kColorACPHandle = handle;
        }
    }

    const NiColorA& GetValue() const { return m_kColorAValue; }
    // EvaluateColor overwrites the same member, so a colour set here lasts only until the channel
    // is next computed.
    void SetValue(const NiColorA& value) { m_kColorAValue = value; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void CopyMembers(NiBSplineColorInterpolator* clone, CloneContext& context);

    NiColorA m_kColorAValue{0.0f, 0.0f, 0.0f, 0.0f};
    std::uint32_t m_kColorACPHandle = INVALID_HANDLE;
};
