#pragma once
// The cubic B-spline basis over a clamped uniform knot vector of n control points: for a
// normalised time it names the window of four control points and their four weights. It keeps
// the last computation, keyed by the time's exact bit pattern, so the channels of one
// interpolator evaluated at one time compute the weights once.
#include <cstdint>
#include <cstring>

class NiBSplineCubicBasis
{
public:
    static constexpr std::int32_t Degree = 3;
    static constexpr std::int32_t MinControlPoints = 4;

    std::int32_t GetControlPointCount() const { return m_iNumControlPoints; }
    // Leaves the cache as it is.
    void SetControlPointCount(std::int32_t count) { m_iNumControlPoints = count; }

    // Makes the weights current for t and gives the window [start, end] (end = start + 3). t = 0
    // gives the first control point, t = 1 the last; above 1 the last span's polynomials
    // continue, below 0 the first span's for up to one knot span, and earlier times are taken
    // as 0. Fewer than four control points give the window [0, 3] with all weight on the first.
    void Compute(float t, std::int32_t& windowStart, std::int32_t& windowEnd)
    {
        // The channels of one interpolator ask for one time in a row: the cached answer is the
        // usual one, so it is checked here and the computation stays out of line.
        if (BitsOf(t) != BitsOf(m_fLastTime))
        {
            ComputeWeights(t);
        }
        windowStart = m_iMin;
        windowEnd = m_iMax;
    }

    float GetValue(std::int32_t i) const { return m_afValues[i]; }
    const float* GetValues() const { return m_afValues; }
    float GetLastTime() const { return m_fLastTime; }

private:
    static std::uint32_t BitsOf(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }
    void ComputeWeights(float t);

    std::int32_t m_iNumControlPoints = 0;
    float m_afValues[4] = {};
    float m_fLastTime = -1.0f;
    std::int32_t m_iMin = 0;
    std::int32_t m_iMax = 3;
};
