#pragma once
// Values from cubic B-spline channels instead of keys. The animation time maps linearly onto
// curve time 0..1 between the start and end times; each channel is a handle into the shared
// control-point pool. A channel whose points do not lie inside the pool, or that lacks data or
// basis, keeps its constant value.
#include "engine/animation/NiBSplineBasisData.h"
#include "engine/animation/NiBSplineData.h"
#include "engine/animation/NiInterpolator.h"

#include <cstdint>

class NiBSplineInterpolator : public NiInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    static constexpr std::uint32_t INVALID_HANDLE = NiBSplineData::INVALID_HANDLE;

    virtual std::uint16_t ChannelCount() const = 0;
    virtual std::uint32_t ControlPointCount(std::uint16_t channel) const;
    virtual std::uint32_t ChannelDimension(std::uint16_t channel) const = 0;
    virtual std::uint32_t ChannelDegree(std::uint16_t channel) const = 0;
    virtual bool ChannelIsPosed(std::uint16_t channel) const = 0;
    virtual bool UsesCompactPoints() const { return false; }
    virtual std::uint32_t ChannelByteSize(std::uint16_t channel) const;
    virtual std::uint32_t ControlHandle(std::uint16_t channel) const = 0;
    virtual void SetControlHandle(std::uint32_t handle, std::uint16_t channel) = 0;

    // (0, 0) while no range is set.
    void GetTimeRange(float& start, float& end) const override;
    // B-spline curves are not cut to a sub-range: null.
    NiPointer<NiInterpolator> CopyForTimeRange(float start, float end) override;

    void SetTimeRange(float start, float end)
    {
        m_fStartTime = start;
        m_fEndTime = end;
    }
    NiBSplineData* GetData() const { return m_spData; }
    void SetData(NiBSplineData* data) { m_spData = data; }
    NiBSplineBasisData* GetBasisData() const { return m_spBasisData; }
    void SetBasisData(NiBSplineBasisData* basis) { m_spBasisData = basis; }

    void ReadFromStream(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    NiBSplineInterpolator() = default;

    // Curve time of an animation time; 0 for every time when the range is empty.
    float CurveTime(float time) const;
    // True when the channel has a handle whose points the data and basis hold.
    bool ChannelEvaluable(std::uint16_t channel) const;
    // The channel's values at curve time t, through the full or compact pool.
    virtual void EvaluateChannelValues(std::uint16_t channel, float t, float* values) const;
    // Logs every channel with a handle that cannot be evaluated; called once the form has read
    // its handles.
    void ReportUnfitChannels() const;
    // Times, shared data, and the basis cloned once per context.
    void CopyMembers(NiBSplineInterpolator* clone, CloneContext& context);

    float m_fStartTime = FLT_MAX;
    float m_fEndTime = -FLT_MAX;
    NiBSplineDataPtr m_spData;
    NiBSplineBasisDataPtr m_spBasisData;
};

using NiBSplineInterpolatorPtr = NiPointer<NiBSplineInterpolator>;
