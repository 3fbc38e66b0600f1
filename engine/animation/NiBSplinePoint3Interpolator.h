/*
 * Describes one curve of three-value control points to the B-spline base class. Channel 0 has
 * dimension 3, degree 3 and the stored handle; other channels answer 0, false or INVALID_HANDLE,
 * so generic code can ask about them without a range check.
 */
#pragma once
// A point from one B-spline channel of full-precision control points; without a channel, the
// loaded constant.
#include "engine/animation/NiBSplineInterpolator.h"

class NiBSplinePoint3Interpolator : public NiBSplineInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiBSplinePoint3Interpolator() = default;

    bool EvaluatePoint3(float time, NiObjectNET* target, NiPoint3& value) override;
    bool SupportsPoint3() const override { return true; }

    std::uint16_t ChannelCount() const override { return 1; }
    std::uint32_t ChannelDimension(std::uint16_t channel) const override { return channel == 0 ? 3 : 0; }
    std::uint32_t ChannelDegree(std::uint16_t channel) const override { return channel == 0 ? 3 : 0; }
    // True when the base finds no control points, in which case the point stays constant.
    bool ChannelIsPosed(std::uint16_t channel) const override { return channel == 0 && ControlPointCount(0) == 0; }
    std::uint32_t ControlHandle(std::uint16_t channel) const override
    {
        return channel == 0 ? m_kPoint3CPHandle : INVALID_HANDLE;
    }
    void SetControlHandle(std::uint32_t handle, std::uint16_t channel) override
    {
        // A handle for another channel is dropped without notice.
        if (channel == 0)
        {
            m_kPoint3CPHandle = handle;
        }
    }

    const NiPoint3& GetValue() const { return m_kPoint3Value; }
    void SetValue(const NiPoint3& value) { m_kPoint3Value = value; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void CopyMembers(NiBSplinePoint3Interpolator* clone, CloneContext& context);

    NiPoint3 m_kPoint3Value;
    // Index of the channel's first float in the pool, not of a point: the second point's x is at
    // handle + 3.
    std::uint32_t m_kPoint3CPHandle = INVALID_HANDLE;
};
