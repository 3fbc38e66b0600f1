/*
 * Checks how keyed interpolators choose between their keys and a stored constant pose, for
 * transforms, rotations and points. The tests build key arrays, hand them to a data object, and
 * then evaluate, collapse or replace them. Several evaluate twice at the same time on purpose: an
 * interpolator remembers its last time and result, so a repeat shows whether a change made in
 * between dropped that memory. Time ranges, slices and the ownership of key arrays are covered as
 * well.
 */
#include "AnimationTestSupport.h"
#include "InterpolatorKeys.h"

#include "engine/animation/NiEulerRotKey.h"
#include "engine/animation/NiPoint3Interpolator.h"
#include "engine/animation/NiQuaternionInterpolator.h"
#include "engine/animation/NiTransformInterpolator.h"

#include <cmath>

namespace
{
// A quarter turn in radians.
constexpr float HalfPi = 1.5707963f;

// Fills the three channels in one call. A channel without keys is passed as nullptr, 0, NOKEY.
NiPointer<NiTransformData> DataWith(NiAnimKey* pos, std::uint32_t posCount, KeyForm posType, NiAnimKey* rot,
                                    std::uint32_t rotCount, KeyForm rotType, NiAnimKey* scale, std::uint32_t scaleCount,
                                    KeyForm scaleType)
{
    NiPointer<NiTransformData> data = new NiTransformData;
    data->PutPositionKeys(pos, posCount, posType);
    data->PutRotationKeys(rot, rotCount, rotType);
    data->PutScaleKeys(scale, scaleCount, scaleType);
    return data;
}
} // namespace

TEST(TransformInterpolator, OnlyRotationKeysKeepThePoseTranslationAndScale)
{
    // The rotation turns from 0 to HalfPi over times 0 to 2, so time 1 must give HalfPi / 2. The
    // other two channels have no keys and fall back to the pose.
    NiPointer<NiTransformData> data = DataWith(
        nullptr, 0, NOKEY, MakeRotKeys(LINKEY, {{0, AboutZ(0)}, {2, AboutZ(HalfPi)}}), 2, LINKEY, nullptr, 0, NOKEY);
    NiPointer<NiTransformInterpolator> interpolator =
        new NiTransformInterpolator(NiQuatTransform(NiPoint3(1, 2, 3), Quaternion(), 2.0f));
    interpolator->SetTransformData(data);
    NiQuatTransform value;
    ASSERT_TRUE(interpolator->EvaluateTransform(1.0f, nullptr, value));
    EXPECT_EQ(value.m_kTranslate, NiPoint3(1, 2, 3));
    EXPECT_EQ(value.m_fScale, 2.0f);
    ExpectSameRotation(value.m_kRotate, AboutZ(HalfPi / 2.0f));
    EXPECT_FALSE(interpolator->UsesPoseValue(NiTransformInterpolator::ROTATION));
    EXPECT_TRUE(interpolator->UsesPoseValue(NiTransformInterpolator::POSITION));

    // The same time again is the stored pose, even after the keys changed.
    static_cast<NiRotKey*>(NiAnimKey::At(data->GetRotKeys(), 1, data->GetRotKeySize()))->m_kQuat = AboutZ(0);
    // Reading the keys again would give angle 0, since both keys now hold it; equality with the
    // first result proves they were not read.
    NiQuatTransform again;
    ASSERT_TRUE(interpolator->EvaluateTransform(1.0f, nullptr, again));
    EXPECT_EQ(again, value);
}

TEST(TransformInterpolator, AnAllInvalidPoseWithoutKeysFails)
{
    NiPointer<NiTransformInterpolator> interpolator = new NiTransformInterpolator;
    // Starts out valid, so the check below shows that a failed evaluation marks the output invalid
    // and does not just leave it alone.
    NiQuatTransform value(NiPoint3(1, 1, 1), Quaternion(), 1.0f);
    EXPECT_FALSE(interpolator->EvaluateTransform(0.0f, nullptr, value));
    EXPECT_TRUE(value.IsTransformInvalid());
    // The repeat at the same time must fail as well; a remembered invalid pose is no success.
    EXPECT_FALSE(interpolator->EvaluateTransform(0.0f, nullptr, value));
    // Runs one past the three channels, so index 3 must also answer false.
    for (std::uint16_t channel = 0; channel < 4; ++channel)
    {
        EXPECT_FALSE(interpolator->UsesPoseValue(channel));
    }

    // One valid part is enough.
    interpolator->SetPoseScale(3.0f);
    // Still time 0, so this passes only if setting the scale made the earlier failure at that time
    // be forgotten.
    ASSERT_TRUE(interpolator->EvaluateTransform(0.0f, nullptr, value));
    EXPECT_EQ(value.m_fScale, 3.0f);
    EXPECT_FALSE(value.IsTranslateValid());
}

TEST(TransformInterpolator, CollapseGoesChannelByChannel)
{
    // Position has two equal keys and scale a single one, so both are constant. Rotation has three
    // different keys and must stay keyed.
    NiPointer<NiTransformData> data =
        DataWith(MakePosKeys(LINKEY, {{0, NiPoint3(4, 5, 6)}, {1, NiPoint3(4, 5, 6)}}), 2, LINKEY,
                 MakeRotKeys(TCBKEY, {{0, AboutZ(0)}, {1, AboutZ(0.5f)}, {2, AboutZ(1.0f)}}), 3, TCBKEY,
                 MakeFloatKeys(TCBKEY, {{0.5f, 1.5f}}), 1, TCBKEY);
    NiPointer<NiTransformInterpolator> interpolator = new NiTransformInterpolator(data);
    interpolator->CollapseToConstant();
    // The data object is kept because the rotation channel still needs it.
    ASSERT_EQ(interpolator->GetTransformData(), data.Get());
    EXPECT_EQ(data->GetNumPosKeys(), 0u);
    EXPECT_EQ(data->GetNumRotKeys(), 3u);
    EXPECT_EQ(data->GetNumScaleKeys(), 0u);
    EXPECT_EQ(interpolator->GetPoseValue().m_kTranslate, NiPoint3(4, 5, 6));
    EXPECT_EQ(interpolator->GetPoseValue().m_fScale, 1.5f);
    // A channel that keeps its keys puts nothing into the pose.
    EXPECT_FALSE(interpolator->GetPoseValue().IsRotateValid());

    NiQuatTransform value;
    // Time 1 falls on the middle rotation key, so the expected angle is that key's 0.5, while the
    // translation now comes from the pose.
    ASSERT_TRUE(interpolator->EvaluateTransform(1.0f, nullptr, value));
    EXPECT_EQ(value.m_kTranslate, NiPoint3(4, 5, 6));
    ExpectSameRotation(value.m_kRotate, AboutZ(0.5f));
}

TEST(TransformInterpolator, CollapseOfConstantChannelsReleasesTheData)
{
    // All three channels are constant here: equal hold keys, equal linear keys and a lone scale
    // key.
    NiPointer<NiTransformData> data =
        DataWith(MakePosKeys(HOLDKEY, {{0, NiPoint3(1, 0, 0)}, {2, NiPoint3(1, 0, 0)}}), 2, HOLDKEY,
                 MakeRotKeys(LINKEY, {{0, AboutZ(0.25f)}, {1, AboutZ(0.25f)}}), 2, LINKEY,
                 MakeFloatKeys(LINKEY, {{0, 2}}), 1, LINKEY);
    NiPointer<NiTransformInterpolator> interpolator = new NiTransformInterpolator(data);
    interpolator->CollapseToConstant();
    // With no channel left keyed, the interpolator lets go of its data and answers from the pose
    // alone.
    EXPECT_EQ(interpolator->GetTransformData(), nullptr);
    for (std::uint16_t channel = 0; channel < 3; ++channel)
    {
        EXPECT_TRUE(interpolator->UsesPoseValue(channel)) << channel;
    }
    ExpectSameRotation(interpolator->GetPoseValue().m_kRotate, AboutZ(0.25f));
}

TEST(TransformInterpolator, CoveredRangeSpansEveryKeyedChannel)
{
    // Positions cover 0 to 2 and rotations 1 to 3, so the joint range is 0 to 3. The empty scale
    // channel adds nothing.
    NiPointer<NiTransformData> data =
        DataWith(MakePosKeys(LINKEY, {{0, NiPoint3()}, {1, NiPoint3()}, {2, NiPoint3()}}), 3, LINKEY,
                 MakeRotKeys(LINKEY, {{1, AboutZ(0)}, {3, AboutZ(1)}}), 2, LINKEY, nullptr, 0, NOKEY);
    NiPointer<NiTransformInterpolator> interpolator = new NiTransformInterpolator(data);
    // Negative start values reveal an output that was never written.
    float start = -1.0f;
    float end = -1.0f;
    interpolator->GetTimeRange(start, end);
    EXPECT_EQ(start, 0.0f);
    EXPECT_EQ(end, 3.0f);

    // A slice holds the range's keys from 0 and resets nothing of the original.
    NiPointer<NiInterpolator> slice = interpolator->CopyForTimeRange(1.0f, 2.0f);
    auto* sliced = NiDynamicCast<NiTransformInterpolator>(slice.Get());
    ASSERT_NE(sliced, nullptr);
    ASSERT_NE(sliced->GetTransformData(), data.Get());
    // Both ends of the range count: the position keys at 1 and 2 are kept, and of the rotation
    // keys at 1 and 3 only the first.
    EXPECT_EQ(sliced->KeyCountOf(NiTransformInterpolator::POSITION), 2u);
    EXPECT_EQ(sliced->KeyCountOf(NiTransformInterpolator::ROTATION), 1u);
    // The slice works on data of its own, so the source still has its three keys.
    EXPECT_EQ(data->GetNumPosKeys(), 3u);

    NiPointer<NiTransformInterpolator> empty = new NiTransformInterpolator(new NiTransformData);
    // With no keys the range is 0 to 0, replacing the 3 that end still holds from above.
    empty->GetTimeRange(start, end);
    EXPECT_EQ(start, 0.0f);
    EXPECT_EQ(end, 0.0f);
}

TEST(QuaternionInterpolator, EulerKeysCountByTheirAxesAndNeverCollapse)
{
    // One Euler key whose X axis runs from 0.5 to 4 and Z axis from 1 to 2.
    NiAnimKey* euler = KeyFunctionTables::Find(ROTCONTENT, XYZROTKEY)->m_pfnCreateArray(1);
    // Entries go by axis in the order X, Y, Z; the Y axis has no keys.
    const std::uint32_t counts[3] = {2, 0, 2};
    const KeyForm types[3] = {LINKEY, NOKEY, LINKEY};
    NiAnimKey* const arrays[3] = {MakeFloatKeys(LINKEY, {{0.5f, 0}, {4, 1}}), nullptr,
                                  MakeFloatKeys(LINKEY, {{1, 0}, {2, 1}})};
    InitEulerRotKey(*static_cast<NiEulerRotKey*>(euler), counts, types, arrays);
    NiPointer<NiRotData> data = new NiRotData;
    data->PutKeys(euler, 1, XYZROTKEY);
    NiPointer<NiQuaternionInterpolator> interpolator = new NiQuaternionInterpolator(data);
    float start = 0.0f;
    float end = 0.0f;
    // The range comes from the axis curves and not from the single outer key: the earliest start
    // is 0.5 on X, and the latest end is 4, also on X.
    interpolator->GetTimeRange(start, end);
    EXPECT_EQ(start, 0.5f);
    EXPECT_EQ(end, 4.0f);
    // The key count is 1, yet the axes inside still vary with time, so collapsing must leave the
    // data in place.
    interpolator->CollapseToConstant();
    EXPECT_EQ(interpolator->GetQuaternionData(), data.Get());

    // One ordinary key collapses; no keys leave an invalid pose.
    NiPointer<NiRotData> single = new NiRotData;
    single->PutKeys(MakeRotKeys(BEZKEY, {{1, AboutZ(0.75f)}}), 1, BEZKEY);
    interpolator->SetQuaternionData(single);
    interpolator->CollapseToConstant();
    EXPECT_EQ(interpolator->GetQuaternionData(), nullptr);
    EXPECT_TRUE(interpolator->UsesPoseValue(0));
    Quaternion value;
    // Time 5 lies well past the only key at 1; the pose answers for any time.
    ASSERT_TRUE(interpolator->EvaluateQuaternion(5.0f, nullptr, value));
    ExpectSameRotation(value, AboutZ(0.75f));

    NiPointer<NiQuaternionInterpolator> empty = new NiQuaternionInterpolator(new NiRotData);
    // Collapsing empty data still releases it, but there is no value to store, so later
    // evaluations fail.
    empty->CollapseToConstant();
    EXPECT_EQ(empty->GetQuaternionData(), nullptr);
    EXPECT_FALSE(empty->UsesPoseValue(0));
    EXPECT_FALSE(empty->EvaluateQuaternion(0.0f, nullptr, value));
}

TEST(Point3Interpolator, PutKeysHoldValueAndCollapse)
{
    NiPointer<NiPoint3Interpolator> interpolator = new NiPoint3Interpolator;
    NiPoint3 value;
    // Neither keys nor a valid pose exist yet.
    EXPECT_FALSE(interpolator->EvaluatePoint3(0.0f, nullptr, value));

    interpolator->PutKeys(MakePosKeys(LINKEY, {{0, NiPoint3(0, 0, 0)}, {2, NiPoint3(2, 4, 6)}}), 2, LINKEY);
    // Time 1 is halfway between the keys at 0 and 2, which gives half of (2, 4, 6).
    ASSERT_TRUE(interpolator->EvaluatePoint3(1.0f, nullptr, value));
    EXPECT_EQ(value, NiPoint3(1, 2, 3));
    // New keys replace (and free) the old ones; the cached time is forgotten.
    interpolator->PutKeys(MakePosKeys(HOLDKEY, {{0, NiPoint3(7, 7, 7)}, {5, NiPoint3(7, 7, 7)}}), 2, HOLDKEY);
    // Asks for time 1 again; a stale result would still be (1, 2, 3).
    ASSERT_TRUE(interpolator->EvaluatePoint3(1.0f, nullptr, value));
    EXPECT_EQ(value, NiPoint3(7, 7, 7));
    // Two equal hold keys count as constant, so their value moves into the pose.
    interpolator->CollapseToConstant();
    EXPECT_EQ(interpolator->GetPoint3Data(), nullptr);
    EXPECT_TRUE(interpolator->UsesPoseValue(0));
    EXPECT_EQ(interpolator->GetPoseValue(), NiPoint3(7, 7, 7));

    interpolator->HoldValue(NiPoint3(-1, 0, 1));
    // The same time once more, so the held value must also displace the remembered one.
    ASSERT_TRUE(interpolator->EvaluatePoint3(1.0f, nullptr, value));
    EXPECT_EQ(value, NiPoint3(-1, 0, 1));
}

TEST(TransformInterpolator, PoseAndKeySettersOfOlderFiles)
{
    NiPointer<NiTransformData> data = DataWith(MakePosKeys(LINKEY, {{0, NiPoint3()}, {1, NiPoint3(1, 1, 1)}}), 2,
                                               LINKEY, MakeRotKeys(LINKEY, {{0, AboutZ(0)}, {1, AboutZ(1)}}), 2, LINKEY,
                                               MakeFloatKeys(LINKEY, {{0, 1}, {1, 2}}), 2, LINKEY);
    NiPointer<NiTransformInterpolator> interpolator = new NiTransformInterpolator(data);
    NiQuatTransform value;
    // Evaluated once before the pose changes, so that there is a remembered result for time 0.5
    // that must not be reused.
    ASSERT_TRUE(interpolator->EvaluateTransform(0.5f, nullptr, value));

    // Valid parts become the pose and empty their channels; the invalid rotation leaves its keys.
    NiQuatTransform pose(NiPoint3(7, 8, 9), Quaternion(), 5.0f);
    // The flag alone decides: the pose still contains a quaternion, but it is not taken over.
    pose.SetRotateValid(false);
    interpolator->SetPoseValue(pose);
    EXPECT_EQ(data->GetNumPosKeys(), 0u);
    EXPECT_EQ(data->GetNumScaleKeys(), 0u);
    EXPECT_EQ(data->GetNumRotKeys(), 2u);
    // The cached time is forgotten, so the same time shows the new pose.
    ASSERT_TRUE(interpolator->EvaluateTransform(0.5f, nullptr, value));
    EXPECT_EQ(value.m_kTranslate, NiPoint3(7, 8, 9));
    EXPECT_EQ(value.m_fScale, 5.0f);
    ExpectSameRotation(value.m_kRotate, AboutZ(0.5f));

    // Handing arrays over leaves the previous ones to their owner.
    NiAnimKey* owned = MakeFloatKeys(LINKEY, {{0, 3}, {1, 3}});
    // The interpolator uses this array without copying it, as the pointer comparison below shows.
    interpolator->ReplaceScaleData(owned, 2, LINKEY);
    std::uint32_t count = 0;
    KeyForm type = NOKEY;
    std::uint8_t size = 0;
    EXPECT_EQ(interpolator->GetScaleData(count, type, size), owned);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(type, LINKEY);
    EXPECT_EQ(size, sizeof(NiFloatKey));
    // Detaches the array without freeing it, which must happen before the test deletes it.
    interpolator->ReplaceScaleData(nullptr, 0, NOKEY);
    EXPECT_EQ(interpolator->GetScaleData(count, type, size), nullptr);
    EXPECT_EQ(count, 0u);
    // The content, key form and count must match those the array was made with.
    DeleteKeys(FLOATCONTENT, LINKEY, owned, 2);
}
