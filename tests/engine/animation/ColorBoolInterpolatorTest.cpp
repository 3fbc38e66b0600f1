/*
 * Tests colour and bool interpolation over key data: evaluation, poses, collapsing constant keys,
 * copying and widening time ranges, and stream forms. Two small builders turn literal key lists
 * into new data objects, which are handed to an interpolator that is then queried. BoolAt reports
 * a failed bool evaluation together with the time asked. The timeline test depends on the order of
 * its evaluations, because that interpolator's answer depends on the time asked before. The stream
 * tests use RoundTrip for current data and hand-written bytes for older or malformed files.
 */
#include "AnimationTestSupport.h"
#include "InterpolatorKeys.h"

#include "engine/animation/NiBoolInterpolator.h"
#include "engine/animation/NiBoolKey.h"
#include "engine/animation/NiBoolTimelineInterpolator.h"
#include "engine/animation/NiColorInterpolator.h"
#include "engine/animation/NiColorKey.h"

#include <memory>
#include <utility>
#include <vector>

namespace
{
struct ColorKeyDef
{
    float m_fTime;
    NiColorA m_kValue;
};
struct BoolKeyDef
{
    float m_fTime;
    bool m_bValue;
};

// Builds new colour key data from literal keys. The lambda fills in the colour alone and leaves
// the time to MakeKeyArray. The form goes both to the array builder and to SetKeys, and the two
// must agree.
NiColorData* ColorKeys(KeyForm type, const std::vector<ColorKeyDef>& defs)
{
    auto* data = new NiColorData;
    data->SetKeys(MakeKeyArray<NiColorKey>(COLORCONTENT, type, defs,
                                           [](NiColorKey& key, const ColorKeyDef& def)
                                           { key.m_kColor = def.m_kValue; }),
                  static_cast<std::uint32_t>(defs.size()), type);
    return data;
}

// The form is fixed to HOLDKEY, which the stream tests below accept for bool data while they
// refuse LINKEY. A time between two keys therefore takes the value of the earlier key.
NiBoolData* BoolKeys(const std::vector<BoolKeyDef>& defs)
{
    auto* data = new NiBoolData;
    data->SetKeys(MakeKeyArray<NiBoolKey>(BOOLCONTENT, HOLDKEY, defs,
                                          [](NiBoolKey& key, const BoolKeyDef& def) { key.m_bValue = def.m_bValue; }),
                  static_cast<std::uint32_t>(defs.size()), HOLDKEY);
    return data;
}

// Compares exactly and includes alpha, so it suits colours that come straight from a key or a
// pose, not blended ones that may carry rounding.
bool SameColorKeys(const NiColorA& a, const NiColorA& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The value of an evaluation that must succeed.
bool BoolAt(NiBoolInterpolator& interpolator, float time)
{
    // An ASSERT macro cannot be used in a function that returns a value, so a failure is recorded
    // and the test goes on with the value left by the call.
    bool value = false;
    EXPECT_TRUE(interpolator.EvaluateBool(time, nullptr, value)) << "at " << time;
    return value;
}
} // namespace

// The timeline interpolator reports a switch that happened between two evaluations even when the
// key at the new time no longer shows it. It does so once; the next evaluation goes back to the
// keyed value.
TEST(BoolTimeline, SwitchesPassedOverAreAnsweredOnce)
{
    struct Case
    {
        const char* m_pcName;
        std::vector<BoolKeyDef> m_kKeys;
        std::vector<std::pair<float, bool>> m_kSteps;
    };
    // In the first case the step from 0.5 to 1.5 passes the true key at 1 and the false key at
    // 1.1. The key in force at 1.5 is false, yet the answer is true, and 1.6 then gives false. A
    // time lower than the previous one counts as a loop: going from 1.5 to 0.5 passes the tail, so
    // the pulse at 2 is reported, and going from 2.6 to 1.0 passes the one at 0.2.
    const Case cases[] = {
        {"a short pulse between two evaluations",
         {{0, false}, {1, true}, {1.1f, false}, {3, false}},
         {{0.5f, false}, {1.5f, true}, {1.6f, false}, {2.0f, false}}},
        {"a pulse in the tail is found after a loop back to the head",
         {{0, false}, {1, false}, {2, true}, {2.1f, false}, {3, false}},
         {{1.5f, false}, {0.5f, true}, {0.6f, false}}},
        {"a pulse in the head is found from the start and after a loop back past it",
         {{0, false}, {0.2f, true}, {0.3f, false}, {2, false}, {3, false}},
         {{2.5f, true}, {2.6f, false}, {1.0f, true}, {1.1f, false}}},
        {"a changed looked-up value wins over the switches passed",
         {{0, false}, {1, true}, {1.1f, false}, {2, true}, {3, true}},
         {{0.5f, false}, {2.5f, true}, {2.6f, true}}},
        {"the last interval and a time past the last key",
         {{0, false}, {1, true}, {2, false}},
         {{0.5f, false}, {2.5f, true}, {3.0f, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pcName);
        // One timeline object serves all steps of a case, since each answer depends on the time
        // before it. BoolKeys is called once for each interpolator, so the two share no key data.
        NiPointer<NiBoolTimelineInterpolator> timeline = new NiBoolTimelineInterpolator(BoolKeys(c.m_kKeys));
        NiPointer<NiBoolInterpolator> plain = new NiBoolInterpolator(BoolKeys(c.m_kKeys));
        for (const auto& [time, expected] : c.m_kSteps)
        {
            EXPECT_EQ(BoolAt(*timeline, time), expected) << "at " << time;
            // The plain interpolator answers the key of the time, whatever was passed.
            bool keyed = false;
            ASSERT_TRUE(plain->EvaluateBool(time, nullptr, keyed));
            // Resetting the index for every step keeps this reference lookup independent of the
            // earlier evaluations, so it yields the key of the time alone.
            std::uint32_t last = 0;
            EXPECT_EQ(keyed, NiBoolKey::EvaluateFrom(time, plain->GetBoolData()->GetKeys(), HOLDKEY,
                                                     plain->GetBoolData()->GetNumKeys(), last,
                                                     plain->GetBoolData()->GetKeySize()));
        }
    }
}

// Walks through the three states of a bool interpolator: no value at all, a pose, and keys that a
// pose later replaces.
TEST(BoolInterpolator, PoseValuesAndTheInvalidState)
{
    NiPointer<NiBoolInterpolator> none = new NiBoolInterpolator;
    // Starts as true so that the check for false below proves the failed evaluation still writes
    // its output.
    bool value = true;
    EXPECT_FALSE(none->EvaluateBool(0.0f, nullptr, value));
    EXPECT_FALSE(value);
    EXPECT_FALSE(none->UsesPoseValue(0));

    NiPointer<NiBoolInterpolator> on = new NiBoolInterpolator(true);
    EXPECT_TRUE(BoolAt(*on, 3.0f));
    EXPECT_TRUE(on->UsesPoseValue(0));

    NiPointer<NiBoolInterpolator> keyed = new NiBoolInterpolator(BoolKeys({{0, false}, {1, true}}));
    // 1.5 lies past the last key at 1, whose value is held.
    EXPECT_TRUE(BoolAt(*keyed, 1.5f));
    // The three outputs start with values other than the expected ones, so the checks fail if
    // DataKeys leaves one of them unwritten.
    std::uint32_t count = 9;
    KeyForm type = NOKEY;
    std::uint8_t size = 0;
    EXPECT_NE(keyed->DataKeys(count, type, size), nullptr);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(type, HOLDKEY);
    EXPECT_EQ(size, sizeof(NiBoolKey));
    // A pose replaces the keys, also at the time asked last.
    keyed->SetPoseValue(false);
    EXPECT_FALSE(BoolAt(*keyed, 1.5f));
    EXPECT_EQ(keyed->DataKeys(count, type, size), nullptr);
    EXPECT_EQ(count, 0u);
}

// Collapsing drops the key data when every key has the same value and keeps that value as the
// pose; differing keys must stay as they are.
TEST(ColorBoolCollapse, ConstantKeysBecomeAPoseAndOthersStay)
{
    const NiColorA red(1, 0, 0, 1);
    const NiColorA blue(0, 0, 1, 1);
    struct Case
    {
        const char* m_pcName;
        KeyForm m_eType;
        std::vector<ColorKeyDef> m_kKeys;
        bool m_bCollapses;
    };
    // In the two-colour case the first and last keys are both red, so comparing the ends alone
    // would collapse it wrongly. The single key sits at time 4, yet its colour must also be the
    // answer at time 0.
    const Case cases[] = {
        {"three linear keys of one colour", LINKEY, {{0, red}, {1, red}, {2, red}}, true},
        {"three step keys of one colour", HOLDKEY, {{0, red}, {1, red}, {2, red}}, true},
        {"one key", LINKEY, {{4, blue}}, true},
        {"three linear keys of two colours", LINKEY, {{0, red}, {1, blue}, {2, red}}, false},
        {"alpha alone differs", LINKEY, {{0, red}, {1, NiColorA(1, 0, 0, 0.5f)}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pcName);
        NiPointer<NiColorInterpolator> interpolator = new NiColorInterpolator(ColorKeys(c.m_eType, c.m_kKeys));
        interpolator->CollapseToConstant();
        // The evaluation at 0 must give the first key's colour on either path, from the pose after
        // a collapse or from the keys that stayed.
        EXPECT_EQ(interpolator->GetColorData() == nullptr, c.m_bCollapses);
        NiColorA value;
        ASSERT_TRUE(interpolator->EvaluateColor(0.0f, nullptr, value));
        EXPECT_TRUE(SameColorKeys(value, c.m_kKeys.front().m_kValue));
    }

    // Data without keys leaves no value at all.
    NiPointer<NiColorInterpolator> empty = new NiColorInterpolator(new NiColorData);
    empty->CollapseToConstant();
    EXPECT_EQ(empty->GetColorData(), nullptr);
    // A failed colour evaluation leaves its output alone, unlike the bool one above, which writes
    // false.
    NiColorA untouched(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_FALSE(empty->EvaluateColor(0.0f, nullptr, untouched));
    EXPECT_TRUE(SameColorKeys(untouched, NiColorA(0.5f, 0.5f, 0.5f, 0.5f)));

    NiPointer<NiBoolInterpolator> same = new NiBoolInterpolator(BoolKeys({{0, true}, {1, true}}));
    same->CollapseToConstant();
    EXPECT_EQ(same->GetBoolData(), nullptr);
    // The bool pose is read back as a number, 1 for true, which leaves room for InvalidValue::Bool
    // when there were no keys to take a value from.
    EXPECT_EQ(same->GetPoseValue(), 1);
    NiPointer<NiBoolInterpolator> differ = new NiBoolInterpolator(BoolKeys({{0, true}, {1, false}}));
    differ->CollapseToConstant();
    EXPECT_NE(differ->GetBoolData(), nullptr);
    NiPointer<NiBoolInterpolator> noKeys = new NiBoolInterpolator(new NiBoolData);
    noKeys->CollapseToConstant();
    EXPECT_EQ(noKeys->GetPoseValue(), InvalidValue::Bool);
}

TEST(ColorBoolInterpolator, TimeRangesAndCopies)
{
    const NiColorA white(1, 1, 1, 1);
    std::vector<ColorKeyDef> ramp;
    for (int i = 0; i <= 4; ++i)
    {
        // Red grows by 0.25 for each unit of time, so a red value tells which source time was
        // evaluated.
        ramp.push_back({static_cast<float>(i), NiColorA(0.25f * static_cast<float>(i), 0, 0, 1)});
    }
    NiPointer<NiColorInterpolator> color = new NiColorInterpolator(ColorKeys(LINKEY, ramp));
    // The copy covers 1 to 3 of the source but is shifted to start at 0, so it ends at 2. Its time
    // 1 is source time 2, where red is 2 * 0.25 = 0.5.
    NiPointer<NiInterpolator> copy = color->CopyForTimeRange(1.0f, 3.0f);
    auto* colorCopy = NiDynamicCast<NiColorInterpolator>(copy.Get());
    ASSERT_NE(colorCopy, nullptr);
    // The copy needs key data of its own, because shifting shared keys would move the source as
    // well.
    ASSERT_NE(colorCopy->GetColorData(), color->GetColorData());
    float start = 0, end = 0;
    colorCopy->GetTimeRange(start, end);
    EXPECT_EQ(start, 0.0f);
    EXPECT_EQ(end, 2.0f);
    NiColorA value;
    ASSERT_TRUE(colorCopy->EvaluateColor(1.0f, nullptr, value));
    EXPECT_FLOAT_EQ(value.r, 0.5f);
    color->GetTimeRange(start, end);
    EXPECT_EQ(end, 4.0f) << "the source keeps its keys";

    // Without data a copy is a plain clone.
    NiPointer<NiColorInterpolator> pose = new NiColorInterpolator(white);
    NiPointer<NiInterpolator> poseCopy = pose->CopyForTimeRange(1.0f, 2.0f);
    ASSERT_TRUE(poseCopy);
    EXPECT_NE(poseCopy.Get(), pose.Get());
    EXPECT_TRUE(poseCopy->IsEqualTo(pose));

    NiPointer<NiBoolInterpolator> flag = new NiBoolInterpolator(BoolKeys({{0, false}, {2, true}}));
    // Widening moves both ends of the range from 0 and 2 out to -1 and 3. The new ends answer with
    // the value of the nearest old key, false before and true after.
    flag->EnsureTimeRange(-1.0f, 3.0f);
    flag->GetTimeRange(start, end);
    EXPECT_EQ(start, -1.0f);
    EXPECT_EQ(end, 3.0f);
    EXPECT_FALSE(BoolAt(*flag, -1.0f));
    EXPECT_TRUE(BoolAt(*flag, 3.0f));
}

TEST(ColorBoolStream, DataAndInterpolatorsRoundTrip)
{
    NiPointer<NiColorInterpolator> color =
        new NiColorInterpolator(ColorKeys(HOLDKEY, {{0, NiColorA(1, 0, 0, 1)}, {1, NiColorA(0, 1, 0, 0.5f)}}));
    NiPointer<NiColorInterpolator> colorBack = RoundTrip(color.Get());
    ASSERT_TRUE(colorBack);
    EXPECT_TRUE(colorBack->IsEqualTo(color));

    NiPointer<NiBoolTimelineInterpolator> timeline = new NiBoolTimelineInterpolator(BoolKeys({{0, true}, {1, false}}));
    NiPointer<NiBoolTimelineInterpolator> timelineBack = RoundTrip(timeline.Get());
    ASSERT_TRUE(timelineBack);
    EXPECT_TRUE(timelineBack->IsEqualTo(timeline));
    // Holds the same keys as the timeline, so the inequality comes from the class alone.
    NiPointer<NiBoolInterpolator> plain = new NiBoolInterpolator(BoolKeys({{0, true}, {1, false}}));
    EXPECT_FALSE(timelineBack->IsEqualTo(plain));
}

namespace
{
// A file of one key data object.
SceneBytes ColorBoolDataFile(std::uint32_t version, const char* dataClass,
                             const std::function<void(SceneBytes&)>& block)
{
    // The header announces one object and one class name, and the caller's function writes the
    // object's own bytes.
    SceneBytes b;
    b.Header(version, 1).U16(1).String(dataClass).U16(0).U32(0);
    if (version <= NiStream::Version(10, 1, 0, 113))
    {
        b.U32(0);
    }
    block(b);
    return b.U32(1).U32(0);
}
} // namespace

TEST(ColorBoolStream, OlderBoolDataHoldStepKeysWithoutAForm)
{
    const SceneBytes old = ColorBoolDataFile(NiStream::Version(10, 1, 0, 103), "NiBoolData",
                                             [](SceneBytes& b) { b.U32(2).F32(0).U8(1).F32(1).U8(0); });
    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(old.Data(), old.Size())) << stream.GetLastErrorMessage();
    auto* data = NiDynamicCast<NiBoolData>(stream.GetObjectAt(0));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetType(), HOLDKEY);
    ASSERT_EQ(data->GetNumKeys(), 2u);
    EXPECT_TRUE(static_cast<const NiBoolKey*>(data->GetKeys())->m_bValue);

    const SceneBytes current = ColorBoolDataFile(NiStream::Version(10, 1, 0, 104), "NiBoolData",
                                                 [](SceneBytes& b) { b.U32(1).U32(HOLDKEY).F32(0).U8(1); });
    NiStream currentStream;
    ASSERT_TRUE(currentStream.LoadFromBuffer(current.Data(), current.Size()));
    EXPECT_EQ(NiDynamicCast<NiBoolData>(currentStream.GetObjectAt(0))->GetNumKeys(), 1u);
}

TEST(ColorBoolStream, FormsTheirContentLacksAndShortFilesAreRefused)
{
    const std::uint32_t v = NiStream::CurrentVersion;
    // The first two files have as many bytes as one valid key needs, so the form is what gets them
    // refused. The third announces 0x10000000 keys but carries two floats.
    const SceneBytes files[] = {
        // Bezier colour keys have no row.
        ColorBoolDataFile(v, "NiColorData",
                          [](SceneBytes& b) { b.U32(1).U32(BEZKEY).F32(0).F32(1).F32(1).F32(1).F32(1); }),
        // Bool keys are step keys only.
        ColorBoolDataFile(v, "NiBoolData", [](SceneBytes& b) { b.U32(1).U32(LINKEY).F32(0).U8(1); }),
        // A count far beyond the bytes.
        ColorBoolDataFile(v, "NiColorData", [](SceneBytes& b) { b.U32(0x10000000).U32(LINKEY).F32(0).F32(1); }),
    };
    for (const SceneBytes& file : files)
    {
        NiStream stream;
        EXPECT_FALSE(stream.LoadFromBuffer(file.Data(), file.Size()));
    }
}
