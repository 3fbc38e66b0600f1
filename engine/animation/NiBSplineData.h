#pragma once
// The control points of B-spline channels, shared by the interpolators that use them: a pool of
// floats and a pool of compact 16-bit values. A channel is a handle (its first value's index)
// and a dimension (values per control point); the pools record no channel bounds, so whoever
// links a channel checks it with ChannelFits once, and evaluation checks nothing.
#include "engine/animation/NiBSplineBasisData.h"
#include "engine/main/core/NiObject.h"

#include <cstdint>
#include <vector>

// out[k] = offset + halfRange * (source[k] / 32767), the quotient in double precision: 32767
// gives offset + halfRange and -32767 offset - halfRange exactly.
void DequantizeInt16(const std::int16_t* source, std::uint32_t count, float offset, float halfRange, float* out);

class NiBSplineData : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    static constexpr std::uint32_t INVALID_HANDLE = 0xFFFF;
    static constexpr std::uint32_t MaxDimension = 4;

    static NiObject* CreateObject();
    NiBSplineData() = default;

    std::uint32_t GetControlPointCount() const { return static_cast<std::uint32_t>(m_kControlPoints.size()); }
    std::uint32_t GetCompactControlPointCount() const
    {
        return static_cast<std::uint32_t>(m_kCompactControlPoints.size());
    }
    const float* GetControlPoints() const { return m_kControlPoints.empty() ? nullptr : m_kControlPoints.data(); }
    const std::int16_t* GetCompactControlPoints() const
    {
        return m_kCompactControlPoints.empty() ? nullptr : m_kCompactControlPoints.data();
    }
    // Appends control points (count of dimension values each) and returns the new channel's
    // handle.
    std::uint32_t AddControlPoints(const float* values, std::uint32_t count, std::uint32_t dimension);
    std::uint32_t AddCompactControlPoints(const std::int16_t* values, std::uint32_t count, std::uint32_t dimension);

    // True when the channel's values lie inside its pool for every window the basis can name (at
    // least four control points) and the dimension is 1 to 4.
    // Inline: transform interpolators ask for each channel at every evaluation.
    bool ChannelFits(std::uint32_t handle, std::uint32_t dimension, const NiBSplineBasisData& basis, bool compact) const
    {
        if (dimension == 0 || dimension > MaxDimension || handle == INVALID_HANDLE)
        {
            return false;
        }
        const std::int32_t count = basis.Basis().GetControlPointCount();
        const std::uint64_t points = static_cast<std::uint64_t>(
            count < NiBSplineCubicBasis::MinControlPoints ? NiBSplineCubicBasis::MinControlPoints : count);
        const std::uint64_t end = std::uint64_t{handle} + points * dimension;
        return end <= (compact ? m_kCompactControlPoints.size() : m_kControlPoints.size());
    }

    // The d values of the float-pool channel h at t.
    void EvaluateChannel(float t, float* values, std::uint32_t dimension, NiBSplineBasisData* basisData,
                         std::uint32_t handle) const;
    // The same for a compact-pool channel of at most four values per point.
    void EvaluateCompactChannel(float t, float* values, std::uint32_t dimension, NiBSplineBasisData* basisData,
                                std::uint32_t handle, float offset, float halfRange) const;

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    // Equal counts are enough: the pools themselves are not compared.
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    std::vector<float> m_kControlPoints;
    std::vector<std::int16_t> m_kCompactControlPoints;
};

using NiBSplineDataPtr = NiPointer<NiBSplineData>;
