#include "engine/collision/FirstRootFinder.h"
#include "engine/collision/GeomDistance.h"
#include "engine/collision/GeomShapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace
{
// A gap function over a std::function, counting its calls.
struct Gap
{
    std::function<float(float)> m_kFunction;
    int m_iCalls = 0;

    static float Call(float time, void* context)
    {
        auto* gap = static_cast<Gap*>(context);
        ++gap->m_iCalls;
        return gap->m_kFunction(time);
    }
};

struct FindResult
{
    bool m_bFound;
    float m_fTime;
    int m_iCalls;
};

FindResult RunFind(std::function<float(float)> function, float t0, float t1, std::uint32_t depth = 4,
                   std::uint32_t steps = 4)
{
    Gap gap{std::move(function)};
    const FirstRootFinder finder(&Gap::Call, depth, steps, &gap);
    const float f0 = gap.m_kFunction(t0);
    const float f1 = gap.m_kFunction(t1);
    float time = -1.0f;
    const bool found = finder.Find(t0, f0, t1, f1, time);
    return {found, time, gap.m_iCalls};
}
} // namespace

TEST(FirstRootFinder, GapFunctionsWithKnownRoots)
{
    // Closing linearly, contact at 1: bisection keeps the latest time still apart, so with four
    // steps the answer is 1 - 2/16 (the first mid, exactly at contact, is left for earlier ones).
    const FindResult linear = RunFind([](float t) { return 1.0f - t; }, 0.0f, 2.0f);
    EXPECT_TRUE(linear.m_bFound);
    EXPECT_FLOAT_EQ(linear.m_fTime, 0.875f);
    EXPECT_EQ(linear.m_iCalls, 4);

    // Touching at 0.3, interpenetrating until 0.8, apart again at the end: the halving finds
    // [0, 0.5] first, and the answer approaches 0.3 from the apart side.
    const FindResult quadratic = RunFind([](float t) { return (t - 0.3f) * (t - 0.8f); }, 0.0f, 1.0f);
    EXPECT_TRUE(quadratic.m_bFound);
    EXPECT_LE(quadratic.m_fTime, 0.3f);
    EXPECT_GE(quadratic.m_fTime, 0.3f - 0.5f / 16.0f);
    EXPECT_LE(quadratic.m_iCalls, 15 + 4);

    // Within +-0.001 at t0: t0, without bisecting.
    const FindResult atStart = RunFind([](float t) { return 0.0005f - t; }, 0.0f, 1.0f);
    EXPECT_TRUE(atStart.m_bFound);
    EXPECT_EQ(atStart.m_fTime, 0.0f);
    EXPECT_EQ(atStart.m_iCalls, 0);
    const FindResult atStartLater =
        RunFind([](float t) { return (t - 2.0f) * 0.0004f - 0.0008f * (t - 2.0f) * (t - 2.0f); }, 2.0f, 3.0f);
    EXPECT_TRUE(atStartLater.m_bFound);
    EXPECT_EQ(atStartLater.m_fTime, 2.0f);

    // Within +-0.001 at t1 only.
    const FindResult atEnd = RunFind([](float t) { return 1.0f - t; }, 0.0f, 1.0f);
    EXPECT_TRUE(atEnd.m_bFound);
    EXPECT_EQ(atEnd.m_fTime, 1.0f);

    // Interpenetrating at both ends: time 0 even when the interval starts later.
    const FindResult inside = RunFind([](float) { return -0.5f; }, 0.25f, 1.0f);
    EXPECT_TRUE(inside.m_bFound);
    EXPECT_EQ(inside.m_fTime, 0.0f);

    // Never within the tolerance: no contact, after at most 2^depth - 1 halvings.
    const FindResult apart = RunFind([](float t) { return 1.0f + t; }, 0.0f, 1.0f);
    EXPECT_FALSE(apart.m_bFound);
    EXPECT_EQ(apart.m_iCalls, 15);
    // One bisection step, as the box-capsule test uses.
    const FindResult oneStep = RunFind([](float t) { return 1.0f - t; }, 0.0f, 2.0f, 4, 1);
    EXPECT_TRUE(oneStep.m_bFound);
    EXPECT_FLOAT_EQ(oneStep.m_fTime, 1.0f);
}

TEST(FirstRootFinder, SubdivideFindsTheEarliestBracket)
{
    // Dips below zero inside (0.2, 0.3) and (0.6, 0.7): with both, the earlier one is kept; with
    // the later one alone the search goes on past the first half.
    const auto subdivide = [](bool earlyDip, std::uint32_t depth, float& t0, float& f0, float& t1, float& f1)
    {
        Gap gap{[earlyDip](float t)
                { return (earlyDip && t > 0.2f && t < 0.3f) || (t > 0.6f && t < 0.7f) ? -1.0f : 1.0f; }};
        const FirstRootFinder finder(&Gap::Call, 4, 4, &gap);
        return finder.Subdivide(depth, t0, f0, t1, f1);
    };
    float t0 = 0.0f;
    float f0 = 1.0f;
    float t1 = 1.0f;
    float f1 = 1.0f;
    ASSERT_TRUE(subdivide(true, 4, t0, f0, t1, f1));
    EXPECT_EQ(t0, 0.0f);
    EXPECT_EQ(t1, 0.25f);
    EXPECT_EQ(f0, 1.0f);
    EXPECT_EQ(f1, -1.0f);
    t0 = 0.0f;
    t1 = 1.0f;
    f1 = 1.0f;
    ASSERT_TRUE(subdivide(false, 4, t0, f0, t1, f1));
    EXPECT_EQ(t0, 0.5f);
    EXPECT_EQ(t1, 0.625f);
    EXPECT_EQ(f1, -1.0f);
    // At depth 0 nothing is halved, and a failure leaves the interval as it was.
    t0 = 0.0f;
    f0 = 1.0f;
    t1 = 1.0f;
    f1 = 1.0f;
    EXPECT_FALSE(subdivide(true, 0, t0, f0, t1, f1));
    EXPECT_EQ(t0, 0.0f);
    EXPECT_EQ(t1, 1.0f);
    EXPECT_EQ(f1, 1.0f);
}

namespace
{
// A capsule's axis moving past a box: the gap the box-capsule routines search.
struct MovingSegmentGap
{
    GeomParallelepiped m_kBox;
    GeomSegment m_kSegment;
    NiPoint3 m_kVelocity;
    float m_fRadiusSquared;
    int m_iCalls = 0;

    static float Call(float time, void* context)
    {
        auto& gap = *static_cast<MovingSegmentGap*>(context);
        ++gap.m_iCalls;
        float r = 0.0f;
        float s = 0.0f;
        float t = 0.0f;
        float u = 0.0f;
        const GeomSegment moved{gap.m_kSegment.m_kOrigin + time * gap.m_kVelocity, gap.m_kSegment.m_kDirection};
        return SqrDistSegmentParallelepiped(moved, gap.m_kBox, r, s, t, u) - gap.m_fRadiusSquared;
    }
    static bool Clear(float t0, float f0, float t1, float f1, const void* context)
    {
        const auto& gap = *static_cast<const MovingSegmentGap*>(context);
        return SquaredGapStaysClear(t0, f0, t1, f1, gap.m_fRadiusSquared, gap.m_kVelocity.Length());
    }
};
} // namespace

TEST(FirstRootFinder, SkippingIntervalsThatStayClearChangesNoAnswer)
{
    std::mt19937 engine(11);
    auto uniform = [&engine](float low, float high)
    { return std::uniform_real_distribution<float>(low, high)(engine); };
    auto point = [&uniform](float extent)
    { return NiPoint3(uniform(-extent, extent), uniform(-extent, extent), uniform(-extent, extent)); };
    int savedCases = 0;
    int contacts = 0;
    for (int i = 0; i < 20000; ++i)
    {
        MovingSegmentGap gap{GeomParallelepiped{point(1.0f), point(1.5f), point(1.5f), point(1.5f)},
                             GeomSegment{point(5.0f), point(2.0f)}, point(4.0f), uniform(0.0f, 1.0f)};
        gap.m_fRadiusSquared *= gap.m_fRadiusSquared;
        const float span = uniform(0.1f, 2.0f);
        for (std::uint32_t steps : {1u, 4u})
        {
            const float f0 = MovingSegmentGap::Call(0.0f, &gap);
            const float f1 = MovingSegmentGap::Call(span, &gap);
            if (f0 < FirstRootFinder::Tolerance)
            {
                continue;
            }
            gap.m_iCalls = 0;
            float plainTime = -1.0f;
            const bool plain =
                FirstRootFinder(&MovingSegmentGap::Call, 4, steps, &gap).Find(0.0f, f0, span, f1, plainTime);
            const int plainCalls = gap.m_iCalls;
            gap.m_iCalls = 0;
            float prunedTime = -1.0f;
            const bool pruned = FirstRootFinder(&MovingSegmentGap::Call, &MovingSegmentGap::Clear, 4, steps, &gap)
                                    .Find(0.0f, f0, span, f1, prunedTime);
            ASSERT_EQ(plain, pruned) << "case " << i;
            if (plain)
            {
                ASSERT_EQ(plainTime, prunedTime) << "case " << i;
                ++contacts;
            }
            ASSERT_LE(gap.m_iCalls, plainCalls);
            savedCases += gap.m_iCalls < plainCalls ? 1 : 0;
        }
    }
    // The comparison only means something if intervals were actually skipped and contacts found.
    EXPECT_GT(savedCases, 1000);
    EXPECT_GT(contacts, 1000);
}
