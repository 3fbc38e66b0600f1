/*
 * Checks a blend interpolator that adds up motion over time instead of returning a pose that jumps
 * back when a cycle loops. Expected values come from separate plain interpolators, composed by
 * hand with the transform operations. The blend keeps state between evaluations, so the order of
 * the calls is part of each test: a time lower than the previous one counts as a wrap, and a
 * repeated time as no movement.
 */
#include "AnimationTestSupport.h"
#include "InterpolatorKeys.h"

#include "engine/animation/NiBlendAccumTransformInterpolator.h"
#include "engine/animation/NiTransformInterpolator.h"

#include <cmath>

namespace
{
constexpr float QuarterTurn = 1.5707963f;

// A walk cycle over 0..1: ten units along x while turning a quarter about z.
NiPointer<NiTransformInterpolator> WalkCycle()
{
    // All tracks are linear, so a pose can be worked out by hand: at 0.5 the cycle stands at x =
    // 5, turned by 45 degrees, with scale 1.
    auto* data = new NiTransformData;
    data->PutPositionKeys(MakePosKeys(LINKEY, {{0, NiPoint3(0, 0, 0)}, {1, NiPoint3(10, 0, 0)}}), 2, LINKEY);
    data->PutRotationKeys(MakeRotKeys(LINKEY, {{0, AboutZ(0)}, {1, AboutZ(QuarterTurn)}}), 2, LINKEY);
    data->PutScaleKeys(MakeFloatKeys(LINKEY, {{0, 1}, {1, 1}}), 2, LINKEY);
    return new NiTransformInterpolator(data);
}

// The cycle's value at t from a plain interpolator of its own, outside any blend.
NiQuatTransform WalkAt(float t)
{
    NiQuatTransform value;
    // A new interpolator is built on each call, so nothing remembered from an earlier time can
    // leak into the expected value.
    EXPECT_TRUE(WalkCycle()->EvaluateTransform(t, nullptr, value));
    return value;
}

NiQuatTransform EvaluateBlend(NiInterpolator& interpolator, float time)
{
    NiQuatTransform value;
    EXPECT_TRUE(interpolator.EvaluateTransform(time, nullptr, value)) << "at " << time;
    return value;
}

// Composed rotations go through the fast normalisation, whose small error a long translation
// magnifies: tolerance grows with the distance walked.
void ExpectTransform(const NiQuatTransform& actual, const NiQuatTransform& expected, float tolerance = 2e-3f)
{
    // The caller's tolerance applies to the translation alone; rotation and scale keep fixed
    // limits.
    ExpectNear(actual.m_kTranslate, expected.m_kTranslate, tolerance);
    ExpectSameRotation(actual.m_kRotate, expected.m_kRotate, 2e-3f);
    EXPECT_NEAR(actual.m_fScale, expected.m_fScale, 1e-4f);
}
} // namespace

TEST(AccumTransform, ASingleLoopingItemMovesOnByOneCycleWhenItWraps)
{
    NiPointer<NiBlendAccumTransformInterpolator> blend = new NiBlendAccumTransformInterpolator(false, 0.0f, 2);
    blend->AddItem(WalkCycle(), 1.0f, 0, 1.0f);

    // The first evaluation anchors the output at the identity.
    ExpectTransform(EvaluateBlend(*blend, 0.2f), NiQuatTransform(NiPoint3(0, 0, 0), AboutZ(0), 1.0f));
    // A single item reports movement relative to its first evaluation, so the pose at 0.2 is
    // undone first. At 0.9 this leaves the walk from 0.2 to 0.9, seen from the starting pose.
    const NiQuatTransform anchor = WalkAt(0.2f).Invert();
    ExpectTransform(EvaluateBlend(*blend, 0.9f), anchor.Compose(WalkAt(0.9f)));
    // The change over one full cycle, here ten units and a quarter turn. Going from 0.9 to 0.1
    // adds it once, and going on to 0.05 adds it again, as that time is lower too.
    const NiQuatTransform cycle = WalkAt(1.0f).Compose(WalkAt(0.0f).Invert());
    ExpectTransform(EvaluateBlend(*blend, 0.1f), anchor.Compose(cycle).Compose(WalkAt(0.1f)));
    ExpectTransform(EvaluateBlend(*blend, 0.05f), anchor.Compose(cycle).Compose(cycle).Compose(WalkAt(0.05f)));
    NiQuatTransform accumulated;
    ASSERT_TRUE(blend->GetAccumulatedTransform(accumulated));
    ExpectTransform(accumulated, anchor.Compose(cycle).Compose(cycle).Compose(WalkAt(0.05f)));
}

TEST(AccumTransform, BlendsStartFromThePoseAndStandStillAtOneTime)
{
    NiPointer<NiBlendAccumTransformInterpolator> blend = new NiBlendAccumTransformInterpolator(false, 0.0f, 2);
    NiQuatTransform none;
    EXPECT_FALSE(blend->GetAccumulatedTransform(none));
    // With two items the first output is their blended pose, not the identity. Equal weights give
    // the mean: (2,0,0) and (4,2,0) make (3,1,0), and scales 1 and 3 make 2.
    blend->AddItem(new NiTransformInterpolator(NiQuatTransform(NiPoint3(2, 0, 0), AboutZ(0), 1.0f)), 1.0f, 0, 1.0f);
    blend->AddItem(new NiTransformInterpolator(NiQuatTransform(NiPoint3(4, 2, 0), AboutZ(0), 3.0f)), 1.0f, 0, 1.0f);
    ExpectTransform(EvaluateBlend(*blend, 0.0f), NiQuatTransform(NiPoint3(3, 1, 0), AboutZ(0), 2.0f));

    NiPointer<NiBlendAccumTransformInterpolator> walking = new NiBlendAccumTransformInterpolator(false, 0.0f, 2);
    walking->AddItem(WalkCycle(), 1.0f, 0, 1.0f);
    walking->AddItem(WalkCycle(), 1.0f, 0, 1.0f);
    EvaluateBlend(*walking, 0.3f);
    const NiQuatTransform at = EvaluateBlend(*walking, 0.5f);
    NiQuatTransform before;
    ASSERT_TRUE(walking->GetAccumulatedTransform(before));
    ExpectTransform(EvaluateBlend(*walking, 0.5f), at);
    NiQuatTransform after;
    ASSERT_TRUE(walking->GetAccumulatedTransform(after));
    // Compared exactly, without a tolerance: a second evaluation at 0.5 must not add even a
    // rounding error to the sum.
    EXPECT_TRUE(after == before);
}

TEST(AccumTransform, ASecondItemJoiningKeepsTheOutputContinuous)
{
    NiPointer<NiBlendAccumTransformInterpolator> blend = new NiBlendAccumTransformInterpolator(false, 0.0f, 1);
    const std::uint8_t first = blend->AddItem(WalkCycle(), 1.0f, 0, 1.0f);
    EvaluateBlend(*blend, 0.2f);
    const NiQuatTransform justBefore = EvaluateBlend(*blend, 0.6f);

    // The array grows for the second item; its records grow with it.
    const std::uint8_t second = blend->AddItem(WalkCycle(), 1.0f, 0, 1.0f);
    ASSERT_NE(second, NiBlendInterpolator::INVALID_INDEX);
    ASSERT_NE(blend->GetRecord(second), nullptr);
    NiQuatTransform baked;
    // Read before any new evaluation, so adding the item must itself leave the accumulated
    // transform at the last output.
    ASSERT_TRUE(blend->GetAccumulatedTransform(baked));
    ExpectTransform(baked, justBefore);
    ExpectTransform(EvaluateBlend(*blend, 0.6f), justBefore);
    // Both items walk on together: the output moves by their common change.
    const NiQuatTransform step = WalkAt(0.6f).InvertParts().CombineParts(WalkAt(0.7f));
    const NiQuatTransform moved = EvaluateBlend(*blend, 0.7f);
    // From 0.6 to 0.7 the walk covers one unit. Only lengths are compared, because the output's
    // axes are turned by the pose at the first evaluation, 0.2.
    EXPECT_NEAR((moved.m_kTranslate - justBefore.m_kTranslate).Length(), step.m_kTranslate.Length(), 1e-3f);

    // Back to a single item: the next evaluation continues from where the blend stood.
    blend->RemoveItem(first);
    // Evaluated at the same time as before the removal, so any difference would be a jump caused
    // by the switch to one item.
    ExpectTransform(EvaluateBlend(*blend, 0.7f), moved, 5e-3f);
}

TEST(AccumTransform, RecordsAndTheAccumulatedTransformRoundTrip)
{
    NiPointer<NiBlendAccumTransformInterpolator> blend = new NiBlendAccumTransformInterpolator(false, 0.0f, 2);
    blend->AddItem(WalkCycle(), 1.0f, 0, 1.0f);
    blend->AddItem(WalkCycle(), 2.0f, 0, 1.0f);
    // Two evaluations give the records a last value and the blend an accumulated transform that
    // differ from those of a new object.
    EvaluateBlend(*blend, 0.25f);
    EvaluateBlend(*blend, 0.5f);
    NiPointer<NiBlendAccumTransformInterpolator> loaded = RoundTrip(blend.Get());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsEqualTo(blend));
    ASSERT_NE(loaded->GetRecord(1), nullptr);
    EXPECT_TRUE(loaded->GetRecord(1)->m_kLastValue == blend->GetRecord(1)->m_kLastValue);
    EXPECT_EQ(loaded->GetRecord(1)->m_fLastTime, InvalidValue::Time) << "times are not stored";
    NiQuatTransform a, b;
    ASSERT_TRUE(loaded->GetAccumulatedTransform(a));
    ASSERT_TRUE(blend->GetAccumulatedTransform(b));
    EXPECT_TRUE(a == b);
}
