/*
 * Tests the float interpolator, which answers either from key data or from a single stored pose
 * value. Evaluation prefers speed for a repeated time, so several cases check when a remembered
 * answer may be given. The rest follow the ways an interpolator changes its source: collapsing
 * constant keys to a pose, holding a value, replacing or emptying keys, and copying or extending a
 * time range. Key arrays pass to the data in PutKeys, except where the key form is 0.
 */
#include "AnimationTestSupport.h"
#include "InterpolatorKeys.h"

#include "engine/animation/NiFloatInterpolator.h"

TEST(FloatInterpolator, NeitherKeysNorPoseFailsEveryEvaluation)
{
    NiPointer<NiFloatInterpolator> interpolator = new NiFloatInterpolator;
    interpolator->SetFloatData(new NiFloatData);
    float value = 1.0f;
    // Time 0 comes twice on purpose: the repeat must fail like the first call and not pass off a
    // remembered result as a value. A failed call also overwrites the output with the invalid
    // marker, so callers cannot count on their old value.
    for (float time : {0.0f, 0.0f, 2.5f})
    {
        EXPECT_FALSE(interpolator->EvaluateFloat(time, nullptr, value));
        EXPECT_EQ(value, InvalidValue::Float);
    }
    EXPECT_FALSE(interpolator->UsesPoseValue(0));

    NiPointer<NiFloatInterpolator> pose = new NiFloatInterpolator(3.5f);
    EXPECT_TRUE(pose->EvaluateFloat(9.0f, nullptr, value));
    EXPECT_EQ(value, 3.5f);
    EXPECT_TRUE(pose->UsesPoseValue(0));
}

TEST(FloatInterpolator, TheSameTimeAgainAnswersTheStoredValueWithoutTheKeys)
{
    NiPointer<NiFloatData> data = new NiFloatData;
    data->PutKeys(MakeFloatKeys(LINKEY, {{0.0f, 0.0f}, {2.0f, 4.0f}}), 2, LINKEY);
    NiPointer<NiFloatInterpolator> interpolator = new NiFloatInterpolator(data);
    float value = 0.0f;
    ASSERT_TRUE(interpolator->EvaluateFloat(1.0f, nullptr, value));
    EXPECT_FLOAT_EQ(value, 2.0f);
    // Keys changed behind the interpolator's back show only at a new time.
    static_cast<NiFloatKey*>(NiAnimKey::At(data->GetKeys(), 1, data->GetKeySize()))->m_fValue = 40.0f;
    // The altered key would give 20 at time 1, so an answer of 2 proves that the stored value was
    // used. At 1.5 the keys are read again: 40 * 1.5 / 2 = 30.
    ASSERT_TRUE(interpolator->EvaluateFloat(1.0f, nullptr, value));
    EXPECT_FLOAT_EQ(value, 2.0f);
    ASSERT_TRUE(interpolator->EvaluateFloat(1.5f, nullptr, value));
    EXPECT_FLOAT_EQ(value, 30.0f);
}

TEST(FloatInterpolator, CollapseKeepsOnlyWhatIsConstant)
{
    struct Case
    {
        const char* m_pcName;
        KeyForm m_eType;
        std::vector<FloatKeyDef> m_kKeys;
        bool m_bCollapses;
        float m_fPose;
    };
    // Equal values make linear and step keys constant. They do not settle it for Bezier and TCB
    // keys, whose curve can leave those values between two keys, so such data is kept. A single
    // key has no curve and collapses whatever its form.
    const Case cases[] = {
        {"constant linear", LINKEY, {{0, 2}, {1, 2}, {2, 2}}, true, 2.0f},
        {"constant step", HOLDKEY, {{0, -1}, {3, -1}}, true, -1.0f},
        {"constant Bezier", BEZKEY, {{0, 2}, {1, 2}}, false, InvalidValue::Float},
        {"constant TCB", TCBKEY, {{0, 2}, {1, 2}}, false, InvalidValue::Float},
        {"varying linear", LINKEY, {{0, 2}, {1, 3}}, false, InvalidValue::Float},
        {"one Bezier key", BEZKEY, {{4, 7}}, true, 7.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pcName);
        NiPointer<NiFloatInterpolator> interpolator = new NiFloatInterpolator;
        interpolator->PutKeys(MakeFloatKeys(c.m_eType, c.m_kKeys), static_cast<std::uint32_t>(c.m_kKeys.size()),
                              c.m_eType);
        interpolator->CollapseToConstant();
        EXPECT_EQ(interpolator->GetFloatData() == nullptr, c.m_bCollapses);
        // Where the keys stay, the pose must stay unset; otherwise the interpolator would hold two
        // sources that could disagree.
        EXPECT_EQ(interpolator->GetPoseValue(), c.m_fPose);
        EXPECT_EQ(interpolator->UsesPoseValue(0), c.m_bCollapses);
    }

    // Data without keys is dropped too, but there is no value to take over, so the pose stays
    // unset and evaluation goes on failing.
    NiPointer<NiFloatInterpolator> empty = new NiFloatInterpolator(new NiFloatData);
    empty->CollapseToConstant();
    EXPECT_EQ(empty->GetFloatData(), nullptr);
    float value = 0.0f;
    EXPECT_FALSE(empty->EvaluateFloat(0.0f, nullptr, value));
}

TEST(FloatData, KeysOfNoFormLeaveTheDataEmpty)
{
    NiPointer<NiFloatData> data = new NiFloatData;
    data->PutKeys(MakeFloatKeys(LINKEY, {{0, 1}, {1, 2}}), 2, LINKEY);
    NiAnimKey* given = MakeFloatKeys(LINKEY, {{0, 5}});
    // The form 0 frees the old keys and does not take the given array.
    data->PutKeys(given, 1, NOKEY);
    EXPECT_EQ(data->GetNumKeys(), 0u);
    EXPECT_EQ(data->GetKeys(), nullptr);
    // The array still belongs to the test, which must free it by the form it was made with, not
    // the form 0 passed to PutKeys.
    DeleteKeys(FLOATCONTENT, LINKEY, given, 1);

    data->PutKeys(MakeFloatKeys(HOLDKEY, {{0, 1}}), 1, HOLDKEY);
    // A null array wins over the count: 3 must not be stored, or later reads would walk through
    // keys that do not exist. The step key put in just before gives this call something to clear.
    data->PutKeys(nullptr, 3, HOLDKEY);
    EXPECT_EQ(data->GetNumKeys(), 0u);
}

TEST(FloatInterpolator, HoldValuePutKeysAndSlicing)
{
    NiPointer<NiFloatInterpolator> interpolator = new NiFloatInterpolator;
    interpolator->PutKeys(MakeFloatKeys(LINKEY, {{0, 0}, {1, 10}, {2, 20}, {3, 30}}), 4, LINKEY);
    float value = 0.0f;
    ASSERT_TRUE(interpolator->EvaluateFloat(2.5f, nullptr, value));
    EXPECT_FLOAT_EQ(value, 25.0f);

    // A slice starts at 0 and leaves the original's keys alone.
    NiPointer<NiInterpolator> slice = interpolator->CopyForTimeRange(1.0f, 2.0f);
    auto* sliced = NiDynamicCast<NiFloatInterpolator>(slice.Get());
    ASSERT_NE(sliced, nullptr);
    // The keys at 1 and 2 lie on the ends of the range, so the slice has just those two, moved to
    // 0 and 1. Its time 0.5 matches 1.5 in the source, which gives 15.
    EXPECT_EQ(sliced->KeyCountOf(0), 2u);
    float start = 0.0f;
    float end = 0.0f;
    sliced->GetTimeRange(start, end);
    EXPECT_EQ(start, 0.0f);
    EXPECT_EQ(end, 1.0f);
    ASSERT_TRUE(sliced->EvaluateFloat(0.5f, nullptr, value));
    EXPECT_FLOAT_EQ(value, 15.0f);
    EXPECT_EQ(interpolator->KeyCountOf(0), 4u);

    // Covering a range inserts keys at its ends.
    interpolator->EnsureTimeRange(0.5f, 2.5f);
    // Neither 0.5 nor 2.5 had a key, so two are added to the four. Keys outside the range are
    // kept.
    EXPECT_EQ(interpolator->KeyCountOf(0), 6u);

    interpolator->HoldValue(-2.0f);
    EXPECT_EQ(interpolator->GetFloatData(), nullptr);
    // The same time gave 25 at the start of the test, so a remembered answer that outlived
    // HoldValue would show here.
    ASSERT_TRUE(interpolator->EvaluateFloat(2.5f, nullptr, value));
    EXPECT_EQ(value, -2.0f);

    // Null keys empty existing data rather than dropping it.
    NiPointer<NiFloatData> data = new NiFloatData;
    data->PutKeys(MakeFloatKeys(LINKEY, {{0, 1}}), 1, LINKEY);
    interpolator->SetFloatData(data);
    interpolator->PutKeys(nullptr, 0, LINKEY);
    EXPECT_EQ(interpolator->GetFloatData(), data.Get());
    EXPECT_EQ(data->GetNumKeys(), 0u);
}
