/*
 * Lays out three channels for the B-spline base class and maps a channel number to its dimension,
 * degree and handle. The base's checks and evaluation go through these mappings, so the enum, the
 * dimensions and the handles must stay in step. Channel numbers from 3 up get 0 or INVALID_HANDLE.
 */
#pragma once
// A transform from three B-spline channels (translation, rotation as w x y z, scale) of
// full-precision control points; a part without a channel keeps its loaded constant.
#include "engine/animation/NiBSplineInterpolator.h"
#include "engine/animation/NiQuatTransform.h"

class NiBSplineTransformInterpolator : public NiBSplineInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    // The values run from 0 without gaps because the base loops over channel numbers below
    // ChannelCount.
    enum Channel : std::uint16_t
    {
        TRANSLATE = 0,
        ROTATE = 1,
        SCALE = 2
    };

    static NiObject* CreateObject();
    NiBSplineTransformInterpolator() = default;

    bool EvaluateTransform(float time, NiObjectNET* target, NiQuatTransform& value) override;
    bool SupportsTransform() const override { return true; }

    std::uint16_t ChannelCount() const override { return 3; }
    // Inline, so the compact form's channel evaluation can name them without a virtual call.
    std::uint32_t ChannelDimension(std::uint16_t channel) const override
    {
        // With 10 control points the translation takes 30 pool values, the rotation 40 and the
        // scale 10.
        return channel == TRANSLATE ? 3u : (channel == ROTATE ? 4u : (channel == SCALE ? 1u : 0u));
    }
    std::uint32_t ChannelDegree(std::uint16_t channel) const override { return channel < 3 ? 3 : 0; }
    bool ChannelIsPosed(std::uint16_t channel) const override;
    std::uint32_t ControlHandle(std::uint16_t channel) const override
    {
        return channel == TRANSLATE
                   ? m_kTransCPHandle
                   : (channel == ROTATE ? m_kRotCPHandle : (channel == SCALE ? m_kScaleCPHandle : INVALID_HANDLE));
    }
    void SetControlHandle(std::uint32_t handle, std::uint16_t channel) override;

    const NiQuatTransform& GetValue() const { return m_kTransformValue; }
    // Replaces the constants and the cached result together; a part with an evaluable channel is
    // overwritten at the next new time.
    void SetValue(const NiQuatTransform& value) { m_kTransformValue = value; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void CopyMembers(NiBSplineTransformInterpolator* clone, CloneContext& context);

    // An evaluation stores its result here, so this is the loaded transform until the first curve
    // is evaluated.
    NiQuatTransform m_kTransformValue;
    // The three handles are independent, and each may be INVALID_HANDLE while the others name
    // channels.
    std::uint32_t m_kTransCPHandle = INVALID_HANDLE;
    std::uint32_t m_kRotCPHandle = INVALID_HANDLE;
    std::uint32_t m_kScaleCPHandle = INVALID_HANDLE;
};
