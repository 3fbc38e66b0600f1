#pragma once
// The first-contact search of the moving bounding-volume tests. The gap function maps a time to
// a float: positive while the shapes are apart, within +-0.001 at contact, negative when they
// interpenetrate. The search halves the interval to find its earliest sub-interval that brackets
// a contact, then bisects it a fixed number of times.
#include <cstdint>

// For gaps of the form squared distance minus r^2 between shapes whose distance changes by at
// most `speed` per unit of time: whether the gap stays above the tolerance between t0 and t1.
bool SquaredGapStaysClear(float t0, float f0, float t1, float f1, float radiusSquared, float speed);

class FirstRootFinder
{
public:
    using GapFunction = float (*)(float time, void* context);
    // Optional: true when, given the gaps at both ends, no time strictly between t0 and t1 can
    // have a gap below the tolerance. The halving then leaves that interval unsampled; since a
    // bracket needs a sample below the tolerance, no answer changes, only gap evaluations are
    // saved.
    using ClearFunction = bool (*)(float t0, float f0, float t1, float f1, const void* context);
    static constexpr float Tolerance = 0.001f;

    // The collision library uses depth 4 with 4 bisection steps (1 step for box against capsule).
    FirstRootFinder(GapFunction gap, std::uint32_t depth, std::uint32_t steps, void* context)
        : m_pfnGap(gap), m_uiDepth(depth), m_uiSteps(steps), m_pvContext(context)
    {
    }
    FirstRootFinder(GapFunction gap, ClearFunction clear, std::uint32_t depth, std::uint32_t steps, void* context)
        : m_pfnGap(gap), m_pfnClear(clear), m_uiDepth(depth), m_uiSteps(steps), m_pvContext(context)
    {
    }

    // Between t0 (gap f0) and t1 (gap f1): the contact time, or false when the gap never comes
    // within the tolerance. Both ends interpenetrating gives time 0. The gap is evaluated at most
    // 2^depth - 1 times while halving and once per bisection step.
    bool Find(float t0, float f0, float t1, float f1, float& time) const;

    // Narrows [t0, t1] to its earliest half, quarter, ... (depth levels) whose ends bracket a
    // contact: f0 >= -0.001 and f1 < 0.001. False, leaving the interval unchanged, when none does.
    bool Subdivide(std::uint32_t depth, float& t0, float& f0, float& t1, float& f1) const;

private:
    GapFunction m_pfnGap;
    ClearFunction m_pfnClear = nullptr;
    std::uint32_t m_uiDepth;
    std::uint32_t m_uiSteps;
    void* m_pvContext;
};
