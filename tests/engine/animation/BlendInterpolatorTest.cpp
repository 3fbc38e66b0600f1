/*
 * Checks the blend interpolators, which hold weighted items in slots and mix the items' values
 * into one. Weights, priorities and ease factors become normalised weights, items without a value
 * are left out, and the result is cached by time until the blend changes. A blend with one item
 * takes a route of its own, with a single index, pointer and time, and a managed blend evaluates
 * its items at times set from outside. The test interpolators return a fixed value, fail when told
 * to and count their evaluations, which lets a test tell a cached answer from a computed one.
 */
#include "TestInterpolators.h"

#include "engine/animation/NiBlendBoolInterpolator.h"
#include "engine/animation/NiBlendColorInterpolator.h"
#include "engine/animation/NiBlendFloatInterpolator.h"
#include "engine/animation/NiBlendPoint3Interpolator.h"
#include "engine/animation/NiBlendQuaternionInterpolator.h"
#include "engine/animation/NiBlendTransformInterpolator.h"
#include "engine/main/core/CloneContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The arguments of one AddItem call apart from the interpolator, whose value plays no part in
// normalisation.
struct ItemSetup
{
    float m_fWeight;
    std::int8_t m_cPriority;
    float m_fEase;
};

// One blend and the normalised weights it must reach.
struct NormalisationCase
{
    const char* m_pcName;
    // In slot order: a new blend fills its slots from 0 upwards, so entry i here is slot i and
    // matches entry i of m_kExpected.
    std::vector<ItemSetup> m_kItems;
    // Items whose share is below this are dropped and the rest is scaled up to a sum of 1 again.
    float m_fThreshold;
    bool m_bOnlyHighest;
    std::vector<float> m_kExpected;
};

// Builds an unmanaged blend that holds the items in slots 0, 1, 2 and so on. With the default size
// of 2, a third item makes the array grow, so the longer cases also run on a grown array.
NiPointer<NiBlendFloatInterpolator> BlendOf(const std::vector<ItemSetup>& items, float threshold = 0.0f,
                                            std::uint8_t arraySize = 2)
{
    NiPointer<NiBlendFloatInterpolator> blend = new NiBlendFloatInterpolator(false, threshold, arraySize);
    for (const ItemSetup& item : items)
    {
        blend->AddItem(TestConstantInterpolator::Float(1.0f), item.m_fWeight, item.m_cPriority, item.m_fEase);
    }
    return blend;
}
} // namespace

TEST(BlendInterpolator, NormalisedWeightsFollowPriorityEaseAndThreshold)
{
    // The results agree with weight times ease, divided by the sum: the first case has 0.5 + 0.5 +
    // 1 = 2, hence 0.25, 0.25 and 0.5. Only the two highest priorities take part, and the lower of
    // them drops out once the higher is fully eased. With a threshold of 0.2, shares of 0.1, 0.45
    // and 0.45 lose the first, and the others become 4.5 / 9 = 0.5.
    const std::vector<NormalisationCase> cases = {
        {"high pair easing, next-high item full",
         {{1, 5, 0.5f}, {1, 5, 0.5f}, {1, 3, 1}},
         0,
         false,
         {0.25f, 0.25f, 0.5f}},
        {"fully eased high pair shuts out the lower item",
         {{1, 5, 1}, {1, 5, 1}, {1, 3, 1}},
         0,
         false,
         {0.5f, 0.5f, 0}},
        {"third priority counts nothing",
         {{1, 5, 0.5f}, {1, 3, 1}, {4, 1, 1}},
         0,
         false,
         {1.0f / 3.0f, 2.0f / 3.0f, 0}},
        {"equal priorities share by weight", {{1, 2, 1}, {3, 2, 1}}, 0, false, {0.25f, 0.75f}},
        {"higher priority fully eased takes all", {{0.1f, 2, 1}, {9, 1, 1}}, 0, false, {1, 0}},
        {"second item of higher priority takes all", {{9, 1, 1}, {0.1f, 2, 1}}, 0, false, {0, 1}},
        {"higher priority easing in", {{1, 2, 0.5f}, {1, 1, 1}}, 0, false, {1.0f / 3.0f, 2.0f / 3.0f}},
        {"both weights zero", {{0, 1, 1}, {0, 1, 1}}, 0, false, {0, 0}},
        {"two items below the threshold drop", {{0.2f, 1, 1}, {0.8f, 1, 1}}, 0.3f, false, {0, 1}},
        {"three items below the threshold drop", {{1, 1, 1}, {4.5f, 1, 1}, {4.5f, 1, 1}}, 0.2f, false, {0, 0.5f, 0.5f}},
        {"only the highest, two-item tie keeps the first", {{1, 1, 1}, {1, 1, 1}}, 0, true, {1, 0}},
        {"only the highest, three-item tie keeps the first", {{2, 1, 1}, {1, 1, 1}, {2, 1, 1}}, 0, true, {1, 0, 0}},
        {"only the highest picks the heaviest", {{1, 1, 1}, {3, 1, 1}, {2, 1, 1}}, 0, true, {0, 1, 0}},
    };
    for (const NormalisationCase& c : cases)
    {
        NiPointer<NiBlendFloatInterpolator> blend = BlendOf(c.m_kItems, c.m_fThreshold);
        // Must be set before NormaliseWeights, which then gives the whole weight to one item.
        blend->SetOnlyUseHighestWeight(c.m_bOnlyHighest);
        blend->NormaliseWeights();
        for (std::uint8_t i = 0; i < c.m_kExpected.size(); ++i)
        {
            // The index is a byte and would be printed as a character without the cast to int.
            EXPECT_NEAR(blend->GetNormalizedWeight(i), c.m_kExpected[i], 1e-6f) << c.m_pcName << ", item " << int(i);
        }
    }
}

// Setters only record new values; the normalised weights follow at the next NormaliseWeights, so
// that call must come before they are read.
TEST(BlendInterpolator, WeightsAreNormalisedOnlyAfterAChange)
{
    NiPointer<NiBlendFloatInterpolator> blend = BlendOf({{1, 1, 1}, {3, 1, 1}});
    blend->NormaliseWeights();
    EXPECT_FLOAT_EQ(blend->GetNormalizedWeight(1), 0.75f);

    // The same weight again is no change; a new weight is.
    blend->SetItemWeight(1, 3.0f);
    blend->NormaliseWeights();
    EXPECT_FLOAT_EQ(blend->GetNormalizedWeight(1), 0.75f);
    // Now both items weigh 1, so the share drops from 3 / 4 to 1 / 2.
    blend->SetItemWeight(1, 1.0f);
    blend->NormaliseWeights();
    EXPECT_FLOAT_EQ(blend->GetNormalizedWeight(1), 0.5f);
    // An ease factor of 0 takes an item out of the blend as a weight of 0 would, and the other
    // item gets everything.
    blend->SetItemEaseFactor(0, 0.0f);
    blend->NormaliseWeights();
    EXPECT_FLOAT_EQ(blend->GetNormalizedWeight(0), 0.0f);
    EXPECT_FLOAT_EQ(blend->GetNormalizedWeight(1), 1.0f);
}

// Follows one blend from empty to three items and back. An item keeps its slot for as long as it
// is in the blend; removing another item does not move it, so indices handed out by AddItem stay
// valid.
TEST(BlendInterpolator, ItemBookkeeping)
{
    NiPointer<NiBlendFloatInterpolator> blend = new NiBlendFloatInterpolator(false, 0.0f, 2);
    // A null interpolator is refused without taking a slot; the next item still gets slot 0.
    EXPECT_EQ(blend->AddItem(nullptr, 1, 0, 1), NiBlendInterpolator::INVALID_INDEX);
    NiInterpolatorPtr first = TestConstantInterpolator::Float(1);
    NiInterpolatorPtr second = TestConstantInterpolator::Float(2);
    NiInterpolatorPtr third = TestConstantInterpolator::Float(3);

    EXPECT_EQ(blend->AddItem(first, 1, 5, 1), 0);
    EXPECT_EQ(blend->GetSingleIndex(), 0);
    EXPECT_EQ(blend->GetSingleInterpolator(), first.Get());
    EXPECT_EQ(blend->AddItem(second, 1, 3, 1), 1);
    // From the second item on there is no single item, and both its index and its pointer have to
    // be cleared.
    EXPECT_EQ(blend->GetSingleIndex(), NiBlendInterpolator::INVALID_INDEX);
    EXPECT_EQ(blend->GetSingleInterpolator(), nullptr);
    // A full array of two grows to four; the new item takes the first new slot.
    EXPECT_EQ(blend->AddItem(third, 1, 1, 1), 2);
    EXPECT_EQ(blend->GetArraySize(), 4);
    EXPECT_EQ(blend->GetInterpCount(), 3);
    // The priorities are 5, 3 and 1 at this point, and only the top two are tracked.
    EXPECT_EQ(blend->GetHighPriority(), 5);
    EXPECT_EQ(blend->GetNextHighPriority(), 3);

    // Removing the high priority recomputes both from what is left.
    EXPECT_EQ(blend->RemoveItem(0).Get(), first.Get());
    EXPECT_EQ(blend->GetHighPriority(), 3);
    EXPECT_EQ(blend->GetNextHighPriority(), 1);
    // An empty slot and an index beyond the array both give null and leave the blend as it is.
    EXPECT_EQ(blend->RemoveItem(0).Get(), nullptr);
    EXPECT_EQ(blend->RemoveItem(200).Get(), nullptr);
    // Two of four slots left: the last slot holding an item becomes the single item.
    blend->SetItemTime(2, 4.0f);
    EXPECT_EQ(blend->RemoveItem(1).Get(), second.Get());
    EXPECT_EQ(blend->GetSingleIndex(), 2);
    EXPECT_EQ(blend->GetSingleInterpolator(), third.Get());
    // The time set on the slot while there were two items carries over to the single item.
    EXPECT_FLOAT_EQ(blend->GetSingleTime(), 4.0f);
    EXPECT_EQ(blend->RemoveItem(2).Get(), third.Get());
    EXPECT_EQ(blend->GetInterpCount(), 0);
    EXPECT_EQ(blend->GetSingleIndex(), NiBlendInterpolator::INVALID_INDEX);
    // An empty blend has no priorities left, so an item added later cannot be measured against one
    // that is gone.
    EXPECT_EQ(blend->GetHighPriority(), NiBlendInterpolator::NO_PRIORITY);
    EXPECT_EQ(blend->GetNextHighPriority(), NiBlendInterpolator::NO_PRIORITY);
    EXPECT_EQ(blend->GetSingleTime(), InvalidValue::Time);
    // Only the local pointer still holds the interpolator: the blend gave up its reference, and
    // the pointers returned by RemoveItem ended with their statements.
    EXPECT_EQ(first->GetRefCount(), 1u);
}

// The remaining item stays in slot 1, so the single index need not be 0.
TEST(BlendInterpolator, RemovingTheFirstOfTwoMakesTheOtherSingle)
{
    NiPointer<NiBlendFloatInterpolator> blend = new NiBlendFloatInterpolator(true, 0.0f, 2);
    NiInterpolatorPtr kept = TestConstantInterpolator::Float(2);
    blend->AddItem(TestConstantInterpolator::Float(1), 1, 0, 1);
    blend->AddItem(kept, 0.5f, 0, 1);
    blend->SetItemTime(1, 2.5f);
    blend->RemoveItem(0);
    EXPECT_EQ(blend->GetSingleIndex(), 1);
    EXPECT_EQ(blend->GetSingleInterpolator(), kept.Get());
    EXPECT_FLOAT_EQ(blend->GetSingleTime(), 2.5f);

    // The single item takes the whole blend: its weight and ease are not stored, its time is
    // the single time.
    blend->SetItemWeight(1, 0.25f);
    blend->SetItemEaseFactor(1, 0.25f);
    blend->SetItemTime(1, 3.0f);
    // Still the weight given to AddItem, not the 0.25 set above.
    EXPECT_FLOAT_EQ(blend->GetWeight(1), 0.5f);
    EXPECT_FLOAT_EQ(blend->GetEaseFactor(1), 1.0f);
    EXPECT_FLOAT_EQ(blend->GetSingleTime(), 3.0f);
    // A single item counts as the heaviest even though the weights have never been normalised
    // here.
    EXPECT_EQ(blend->FindHeaviestItem(), 1);
}

// Slot indices and the array size are bytes, so growth has to stop at 255 slots, with 254 as the
// last index.
TEST(BlendInterpolator, ArraysStopAt255SlotsAndHeaviestItem)
{
    NiPointer<NiBlendFloatInterpolator> blend = new NiBlendFloatInterpolator(false, 0.0f, 252);
    EXPECT_EQ(blend->FindHeaviestItem(), NiBlendInterpolator::INVALID_INDEX);
    for (int i = 0; i < 252; ++i)
    {
        // Stops at the first wrong slot, since the checks below rely on all 252 being filled.
        ASSERT_EQ(blend->AddItem(TestConstantInterpolator::Float(1), 1, 0, 1), i);
    }
    // 252 + 2 = 254, then one more slot to 255, then nothing: the byte never wraps.
    EXPECT_EQ(blend->AddItem(TestConstantInterpolator::Float(1), 1, 0, 1), 252);
    EXPECT_EQ(blend->AddItem(TestConstantInterpolator::Float(1), 1, 0, 1), 253);
    EXPECT_EQ(blend->AddItem(TestConstantInterpolator::Float(1), 1, 0, 1), 254);
    EXPECT_EQ(blend->GetArraySize(), 255);
    // Held by a local pointer because the same interpolator is offered to a second full blend
    // further down.
    NiInterpolatorPtr refused = TestConstantInterpolator::Float(1);
    EXPECT_EQ(blend->AddItem(refused, 1, 0, 1), NiBlendInterpolator::INVALID_INDEX);
    // A refused item changes neither the count nor the size.
    EXPECT_EQ(blend->GetInterpCount(), 255);
    EXPECT_EQ(blend->GetArraySize(), 255);

    // Before any normalisation no weight is above 0.
    EXPECT_EQ(blend->FindHeaviestItem(), NiBlendInterpolator::INVALID_INDEX);
    // Two items weigh 3 and the other 253 weigh 1, so both reach 3 / 259; the tie goes to the
    // lower index.
    blend->SetItemWeight(7, 3.0f);
    blend->SetItemWeight(9, 3.0f);
    blend->NormaliseWeights();
    EXPECT_EQ(blend->FindHeaviestItem(), 7);

    // The growth step is shared by all blends. It is saved here and put back below, as a step left
    // at 0 would keep the arrays of later tests from growing.
    const std::uint8_t growBy = NiBlendInterpolator::GetArrayGrowBy();
    NiBlendInterpolator::SetArrayGrowBy(0);
    // Two items fill an array of two, and with a step of 0 there is no room for a third.
    NiPointer<NiBlendFloatInterpolator> fixed = BlendOf({{1, 0, 1}, {1, 0, 1}});
    EXPECT_EQ(fixed->AddItem(refused, 1, 0, 1), NiBlendInterpolator::INVALID_INDEX);
    NiBlendInterpolator::SetArrayGrowBy(growBy);
}

// An item that gives no value must not pull the result towards zero; the weights of the others are
// scaled up to make good for it.
TEST(BlendInterpolator, BlendedValuesLeaveOutItemsWithoutValues)
{
    // A float item that fails leaves the other's value, not half of it.
    NiPointer<NiBlendFloatInterpolator> floats = new NiBlendFloatInterpolator(false, 0.0f, 2);
    NiPointer<TestConstantInterpolator> failing = TestConstantInterpolator::Float(10.0f);
    failing->m_bFails = true;
    floats->AddItem(TestConstantInterpolator::Float(2.0f), 1, 0, 1);
    floats->AddItem(failing, 1, 0, 1);
    float value = 0.0f;
    // Each item has a share of 0.5. The failing one leaves 2 * 0.5 = 1, which is divided by the
    // remaining weight of 0.5 to give 2.
    EXPECT_TRUE(floats->EvaluateFloat(1.0f, nullptr, value));
    EXPECT_FLOAT_EQ(value, 2.0f);

    // Both failing: invalid, and the cache stays invalid for that time.
    static_cast<TestConstantInterpolator*>(floats->GetInterpolator(0))->m_bFails = true;
    // Uses a new time because the flag was set directly on the item; the blend knows nothing of it
    // and would answer from its cache for 1.0.
    EXPECT_FALSE(floats->EvaluateFloat(2.0f, nullptr, value));
    EXPECT_EQ(value, InvalidValue::Float);
    // The same time again must repeat the failure, not report the invalid value as a result.
    EXPECT_FALSE(floats->EvaluateFloat(2.0f, nullptr, value));

    NiPointer<NiBlendBoolInterpolator> bools = new NiBlendBoolInterpolator(false, 0.0f, 2);
    bools->AddItem(TestConstantInterpolator::Bool(true), 1, 0, 1);
    bools->AddItem(TestConstantInterpolator::Bool(false), 1, 0, 1);
    bool flag = false;
    EXPECT_TRUE(bools->EvaluateBool(0.0f, nullptr, flag));
    EXPECT_TRUE(flag) << "a ratio of exactly 0.5 is true";
    bools->SetItemWeight(0, 0.9f);
    // The return value says that there is a result, and the flag carries it. The share of true is
    // now 0.9 / 1.9, about 0.47, which is below 0.5. The time is unchanged, so this also needs the
    // new weight to drop the cached result.
    EXPECT_TRUE(bools->EvaluateBool(0.0f, nullptr, flag));
    EXPECT_FALSE(flag);

    NiPointer<NiBlendPoint3Interpolator> points = new NiBlendPoint3Interpolator(false, 0.0f, 2);
    points->AddItem(TestConstantInterpolator::Point({0, 4, 8}), 3, 0, 1);
    points->AddItem(TestConstantInterpolator::Point({4, 0, 0}), 1, 0, 1);
    NiPoint3 point;
    // Weights 3 and 1 become 0.75 and 0.25, so x = 4 * 0.25 = 1, y = 4 * 0.75 = 3 and z = 8 * 0.75
    // = 6.
    EXPECT_TRUE(points->EvaluatePoint3(0.0f, nullptr, point));
    EXPECT_FLOAT_EQ(point.x, 1.0f);
    EXPECT_FLOAT_EQ(point.y, 3.0f);
    EXPECT_FLOAT_EQ(point.z, 6.0f);

    NiPointer<NiBlendColorInterpolator> colors = new NiBlendColorInterpolator(false, 0.0f, 2);
    colors->AddItem(TestConstantInterpolator::Color({1, 0, 0, 1}), 1, 0, 1);
    colors->AddItem(TestConstantInterpolator::Color({0, 1, 0, 0}), 1, 0, 1);
    NiColorA color;
    EXPECT_TRUE(colors->EvaluateColor(0.0f, nullptr, color));
    // Compared exactly, as halves of 0 and 1 have no rounding in a float.
    EXPECT_EQ(color, NiColorA(0.5f, 0.5f, 0.0f, 0.5f));
}

// A quaternion and its negation describe the same rotation. Added with equal weights they cancel
// to zero, which cannot be normalised, so the signs must be aligned before the sum. The result
// takes the sign of the first item.
TEST(BlendInterpolator, OppositeQuaternionsOfOneRotationBlendToIt)
{
    const float h = std::sqrt(0.5f);
    const Quaternion q(h, 0.0f, h, 0.0f);
    NiPointer<NiBlendQuaternionInterpolator> rotations = new NiBlendQuaternionInterpolator(false, 0.0f, 2);
    rotations->AddItem(TestConstantInterpolator::Rotation(q), 1, 0, 1);
    rotations->AddItem(TestConstantInterpolator::Rotation(q.Negate()), 1, 0, 1);
    Quaternion result;
    ASSERT_TRUE(rotations->EvaluateQuaternion(0.0f, nullptr, result));
    EXPECT_NEAR(result.w, q.w, 1e-6f);
    EXPECT_NEAR(result.y, q.y, 1e-6f);

    // The rotation part of a transform needs the same alignment, so it is checked with the same
    // pair.
    NiPointer<NiBlendTransformInterpolator> transforms = new NiBlendTransformInterpolator(false, 0.0f, 2);
    transforms->AddItem(TestConstantInterpolator::Transform({NiPoint3::ZERO, q, 1.0f}), 1, 0, 1);
    transforms->AddItem(TestConstantInterpolator::Transform({NiPoint3::ZERO, q.Negate(), 1.0f}), 1, 0, 1);
    NiQuatTransform transform;
    ASSERT_TRUE(transforms->EvaluateTransform(0.0f, nullptr, transform));
    EXPECT_NEAR(transform.m_kRotate.w, q.w, 1e-6f);
    EXPECT_NEAR(transform.m_kRotate.y, q.y, 1e-6f);
}

// Translation, rotation and scale are each blended over just those items that have that part, with
// the weights scaled to those items.
TEST(BlendInterpolator, TransformPartsBlendOnTheirOwn)
{
    // Only the translation is filled in; the parts left at their defaults count as missing and not
    // as zero or identity.
    NiQuatTransform moves;
    moves.m_kTranslate = NiPoint3(2, 4, 6);
    NiQuatTransform grows;
    grows.m_fScale = 3.0f;
    NiQuatTransform both(NiPoint3(4, 0, 0), Quaternion(), 1.0f);
    NiPointer<NiBlendTransformInterpolator> blend = new NiBlendTransformInterpolator(false, 0.0f, 3);
    blend->AddItem(TestConstantInterpolator::Transform(moves), 1, 0, 1);
    blend->AddItem(TestConstantInterpolator::Transform(grows), 1, 0, 1);
    NiQuatTransform result;
    // One valid part is enough for the call to succeed, so callers have to test the parts they
    // use.
    ASSERT_TRUE(blend->EvaluateTransform(0.0f, nullptr, result));
    EXPECT_EQ(result.m_kTranslate, NiPoint3(2, 4, 6));
    EXPECT_FLOAT_EQ(result.m_fScale, 3.0f);
    // Neither item has a rotation, so none may be made up.
    EXPECT_FALSE(result.IsRotateValid());

    blend->AddItem(TestConstantInterpolator::Transform(both), 2, 0, 1);
    ASSERT_TRUE(blend->EvaluateTransform(1.0f, nullptr, result));
    // Translation over items 1 and 3 (weights 1 and 2 of 4), scale over items 2 and 3.
    EXPECT_FLOAT_EQ(result.m_kTranslate.x, (2.0f + 8.0f) / 3.0f);
    // The weights are 1 for the item that only scales and 2 for the complete one: (1 * 3 + 2 * 1)
    // / 3 = 5 / 3. The translation above is (1 * 2 + 2 * 4) / 3 = 10 / 3.
    EXPECT_FLOAT_EQ(result.m_fScale, (3.0f + 2.0f) / 3.0f);
    EXPECT_TRUE(result.IsRotateValid());

    for (std::uint8_t i = 0; i < 3; ++i)
    {
        static_cast<TestConstantInterpolator*>(blend->GetInterpolator(i))->m_bFails = true;
    }
    // The time is new again, so that the flags set on the items are noticed in spite of the cache.
    EXPECT_FALSE(blend->EvaluateTransform(2.0f, nullptr, result));
    EXPECT_TRUE(result.IsTransformInvalid());
}

// In a managed blend the time passed to the evaluation does not reach the items; they use the
// times given by SetItemTime.
TEST(BlendInterpolator, SingleItemAndManagedTimes)
{
    NiPointer<NiBlendFloatInterpolator> blend = new NiBlendFloatInterpolator(true, 0.0f, 2);
    float value = 0.0f;
    EXPECT_FALSE(blend->EvaluateFloat(1.0f, nullptr, value)) << "no items";
    NiPointer<TestConstantInterpolator> only = TestConstantInterpolator::Float(5.0f);
    const std::uint8_t index = blend->AddItem(only, 1, 0, 1);
    // Managed, without a time from its sequence: nothing to evaluate.
    EXPECT_FALSE(blend->EvaluateFloat(1.0f, nullptr, value));
    blend->SetItemTime(index, 0.75f);
    // The time is still 1.0, as in the two failed calls before, so an earlier failure must not be
    // answered from the cache once the item has a time.
    EXPECT_TRUE(blend->EvaluateFloat(1.0f, nullptr, value));
    EXPECT_FLOAT_EQ(value, 5.0f);
    // The item saw its own time of 0.75 and not the 1.0 of the call.
    EXPECT_FLOAT_EQ(only->m_fEvaluatedAt, 0.75f);

    // Two managed items: each at its own time; one without a time drops out.
    NiPointer<TestConstantInterpolator> other = TestConstantInterpolator::Float(9.0f);
    const std::uint8_t second = blend->AddItem(other, 1, 0, 1);
    blend->SetItemTime(index, 0.5f);
    // The second item has no time yet, so the first one's 5 stands alone.
    EXPECT_TRUE(blend->EvaluateFloat(2.0f, nullptr, value));
    EXPECT_FLOAT_EQ(value, 5.0f);
    blend->SetItemTime(second, 0.25f);
    EXPECT_TRUE(blend->EvaluateFloat(3.0f, nullptr, value));
    // With both times set, the equal weights give (5 + 9) / 2 = 7.
    EXPECT_FLOAT_EQ(value, 7.0f);
    EXPECT_FLOAT_EQ(other->m_fEvaluatedAt, 0.25f);
}

// Repeated calls at one time must not evaluate the items again, but a change to the blend must
// make the next call compute even though the time is the same.
TEST(BlendInterpolator, UnchangedTimeAnswersFromTheCacheUntilTheBlendChanges)
{
    NiPointer<NiBlendFloatInterpolator> blend = new NiBlendFloatInterpolator(false, 0.0f, 2);
    NiPointer<TestConstantInterpolator> a = TestConstantInterpolator::Float(2.0f);
    NiPointer<TestConstantInterpolator> b = TestConstantInterpolator::Float(6.0f);
    blend->AddItem(a, 1, 0, 1);
    blend->AddItem(b, 1, 0, 1);
    float value = 0.0f;
    EXPECT_TRUE(blend->EvaluateFloat(1.0f, nullptr, value));
    EXPECT_TRUE(blend->EvaluateFloat(1.0f, nullptr, value));
    // The second call found its time in the cache, so the item was asked once.
    EXPECT_EQ(a->m_iEvaluations, 1);
    EXPECT_FLOAT_EQ(value, 4.0f);
    blend->SetItemWeight(1, 3.0f);
    EXPECT_TRUE(blend->EvaluateFloat(1.0f, nullptr, value));
    // With weights 1 and 3 the result is (1 * 2 + 3 * 6) / 4 = 5.
    EXPECT_FLOAT_EQ(value, 5.0f);

    // A clone has never been evaluated, so the same time computes again.
    CloneContext context;
    NiPointer<NiBlendFloatInterpolator> copy = static_cast<NiBlendFloatInterpolator*>(blend->Clone(context));
    EXPECT_EQ(copy->GetLastTime(), InvalidValue::Time);
    auto* copiedItem = static_cast<TestConstantInterpolator*>(copy->GetInterpolator(0));
    EXPECT_TRUE(copy->EvaluateFloat(1.0f, nullptr, value));
    // The copied item starts with a count of its own, so 1 stands for the evaluation just made and
    // not for those of the source.
    EXPECT_EQ(copiedItem->m_iEvaluations, 1);
    EXPECT_FLOAT_EQ(value, 5.0f);
}

// The copy must refer to its own items throughout. Each Clone call here gets a new context,
// because a context remembers the copies already made in it.
TEST(BlendInterpolator, ClonesCopyItemsOnceAndManagedClonesStartEmpty)
{
    NiPointer<TestConstantInterpolator> shared = TestConstantInterpolator::Float(1.0f);
    NiPointer<NiBlendFloatInterpolator> blend = new NiBlendFloatInterpolator(false, 0.1f, 3);
    // The same interpolator goes into two slots, to see whether sharing survives the copy.
    blend->AddItem(shared, 1, 4, 0.5f);
    blend->AddItem(shared, 2, 3, 1);
    blend->SetOnlyUseHighestWeight(true);
    CloneContext context;
    NiPointer<NiBlendFloatInterpolator> copy = static_cast<NiBlendFloatInterpolator*>(blend->Clone(context));
    ASSERT_NE(copy->GetInterpolator(0), nullptr);
    EXPECT_NE(copy->GetInterpolator(0), shared.Get());
    // Both slots lead to one copy, as they led to one interpolator in the source.
    EXPECT_EQ(copy->GetInterpolator(0), copy->GetInterpolator(1));
    EXPECT_TRUE(copy->IsEqualTo(blend));
    EXPECT_EQ(copy->GetHighPriority(), 4);
    EXPECT_EQ(copy->GetNextHighPriority(), 3);

    // One item: the copy's single interpolator is its own item's.
    blend->RemoveItem(0);
    CloneContext second;
    NiPointer<NiBlendFloatInterpolator> single = static_cast<NiBlendFloatInterpolator*>(blend->Clone(second));
    EXPECT_EQ(single->GetSingleIndex(), 1);
    // If the single pointer were taken over as it is, the copy would evaluate the source's item
    // and not its own.
    EXPECT_EQ(single->GetSingleInterpolator(), single->GetInterpolator(1));
    EXPECT_NE(single->GetSingleInterpolator(), shared.Get());

    NiPointer<NiBlendFloatInterpolator> managed = new NiBlendFloatInterpolator(true, 0.0f, 2);
    managed->AddItem(shared, 1, 0, 1);
    CloneContext third;
    NiPointer<NiBlendFloatInterpolator> managedCopy = static_cast<NiBlendFloatInterpolator*>(managed->Clone(third));
    // A managed copy keeps the size of the array but none of the items, so they have to be added
    // to it again.
    EXPECT_EQ(managedCopy->GetArraySize(), 2);
    EXPECT_EQ(managedCopy->GetInterpCount(), 0);
    EXPECT_EQ(managedCopy->GetInterpolator(0), nullptr);
    EXPECT_EQ(managedCopy->GetSingleInterpolator(), nullptr);
}

// What a blend accepts depends on the kind of value the offered interpolator supports, and null is
// refused.
TEST(BlendInterpolator, KindsAcceptTheirOwnValuesAndRouteKeyServices)
{
    NiPointer<NiBlendFloatInterpolator> floats = new NiBlendFloatInterpolator;
    NiPointer<NiBlendTransformInterpolator> transforms = new NiBlendTransformInterpolator;
    NiInterpolatorPtr f = TestConstantInterpolator::Float(1.0f);
    NiInterpolatorPtr t = TestConstantInterpolator::Transform({});
    EXPECT_TRUE(floats->AcceptsInterpolator(f));
    EXPECT_FALSE(floats->AcceptsInterpolator(t));
    EXPECT_TRUE(transforms->AcceptsInterpolator(t));
    EXPECT_FALSE(transforms->AcceptsInterpolator(nullptr));
    EXPECT_TRUE(floats->SupportsFloat());
    EXPECT_FALSE(floats->SupportsTransform());

    NiPointer<NiBlendFloatInterpolator> blend = new NiBlendFloatInterpolator(false, 0.0f, 2);
    NiPointer<TestConstantInterpolator> a = TestConstantInterpolator::Float(1.0f);
    NiPointer<TestConstantInterpolator> b = TestConstantInterpolator::Float(1.0f);
    blend->AddItem(a, 1, 0, 1);
    blend->CollapseToConstant();
    // With one item the call goes through the single item, and further down with two items through
    // the slots; both routes must reach the items.
    EXPECT_EQ(a->m_iCollapses, 1);
    blend->AddItem(b, 1, 0, 1);
    blend->CollapseToConstant();
    EXPECT_EQ(a->m_iCollapses, 2);
    EXPECT_EQ(b->m_iCollapses, 1);
    // Both start at 1 so that the zeros expected below can only have been written by the call.
    float start = 1.0f;
    float end = 1.0f;
    blend->GetTimeRange(start, end);
    EXPECT_EQ(start, 0.0f);
    EXPECT_EQ(end, 0.0f);
}

// The sequences set an item's weight, ease factor and time in one call; it must leave the blend
// exactly as the three setters do, the forgotten cache included.
TEST(BlendInterpolator, OneCallSetsWhatTheThreeSettersSet)
{
    // The blend to build, the slot to address and the values to set. Items begin with weight 1,
    // ease factor 1 and time 0.25, which is why the row with nothing new repeats those numbers.
    struct SetterCase
    {
        const char* m_pcName;
        bool m_bManaged;
        int m_iItems;
        // May name a free slot or one beyond the array; both ways of setting must then still
        // agree.
        std::uint8_t m_ucIndex;
        float m_fWeight;
        float m_fEase;
        float m_fTime;
    };
    const std::vector<SetterCase> cases = {
        {"two items, all new", true, 2, 1, 0.5f, 0.25f, 0.75f},
        {"two items, only the time", true, 2, 0, 1.0f, 1.0f, 0.5f},
        {"two items, nothing new", true, 2, 0, 1.0f, 1.0f, 0.25f},
        {"two items, only the weight", true, 2, 1, 3.0f, 1.0f, 0.25f},
        {"two items, unmanaged", false, 2, 0, 0.5f, 0.5f, 0.5f},
        {"single item takes only the time", true, 1, 0, 0.1f, 0.2f, 0.3f},
        {"single item, unmanaged", false, 1, 0, 0.1f, 0.2f, 0.3f},
        {"free slot", true, 1, 1, 0.5f, 0.5f, 0.5f},
        {"past the array", true, 2, 7, 0.5f, 0.5f, 0.5f},
    };
    for (const SetterCase& c : cases)
    {
        SCOPED_TRACE(c.m_pcName);
        // Two blends built alike: the first gets the three setters, the second the one call.
        NiPointer<NiBlendFloatInterpolator> blends[2];
        for (auto& blend : blends)
        {
            blend = new NiBlendFloatInterpolator(c.m_bManaged, 0.0f, 2);
            for (int i = 0; i < c.m_iItems; ++i)
            {
                const std::uint8_t index = blend->AddItem(TestConstantInterpolator::Float(2.0f + 4.0f * i), 1, 0, 1);
                blend->SetItemTime(index, 0.25f);
            }
            float value = 0.0f;
            // Fills the cache first. Without this, neither blend would have a last time to forget,
            // and comparing the two would prove nothing.
            blend->EvaluateFloat(1.0f, nullptr, value);
        }
        blends[0]->SetItemWeight(c.m_ucIndex, c.m_fWeight);
        blends[0]->SetItemEaseFactor(c.m_ucIndex, c.m_fEase);
        blends[0]->SetItemTime(c.m_ucIndex, c.m_fTime);
        blends[1]->SetItemValues(c.m_ucIndex, c.m_fWeight, c.m_fEase, c.m_fTime);

        // Read before the evaluations at the end, which store a new last time and would hide a
        // difference.
        const float threeCalls = blends[0]->GetLastTime();
        const float oneCall = blends[1]->GetLastTime();
        // NaN is not equal to itself, so two NaN times have to be accepted explicitly.
        EXPECT_TRUE(threeCalls == oneCall || (std::isnan(threeCalls) && std::isnan(oneCall)))
            << threeCalls << " vs " << oneCall;
        for (std::uint8_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(blends[0]->GetWeight(i), blends[1]->GetWeight(i)) << "slot " << int{i};
            EXPECT_EQ(blends[0]->GetEaseFactor(i), blends[1]->GetEaseFactor(i)) << "slot " << int{i};
            EXPECT_EQ(blends[0]->GetTime(i), blends[1]->GetTime(i)) << "slot " << int{i};
        }
        float a = 0.0f;
        float b = 0.0f;
        // Evaluated at the time used before the change, so a result wrongly left in one cache
        // would differ from the other. Both blends do the same arithmetic on the same values,
        // which allows an exact comparison.
        EXPECT_EQ(blends[0]->EvaluateFloat(1.0f, nullptr, a), blends[1]->EvaluateFloat(1.0f, nullptr, b));
        EXPECT_EQ(a, b);
    }
}
