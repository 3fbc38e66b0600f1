/*
 * Checks how animation key arrays turn a time into a value, for float, position, rotation, colour
 * and bool content in their step, linear, Bezier, TCB and Euler forms. The tests build a small
 * array, run the row's derive step where the form stores tangents, controls or coefficients,
 * evaluate at chosen times, compare with values worked out by hand, and free the array with the
 * content, form and count it then has. EvaluateFrom also carries a caller-owned segment index from
 * one call to the next, and several tests check that index along with the value. Derived data has
 * to be filled after the key values are set and before the first evaluation.
 */
#include "AnimationTestSupport.h"
#include "InterpolatorKeys.h"

#include "engine/animation/KeyArrayFunctions.h"
#include "engine/animation/NiBoolKey.h"
#include "engine/animation/NiColorKey.h"
#include "engine/animation/NiEulerRotKey.h"
#include "engine/animation/NiFloatKey.h"
#include "engine/animation/NiPosKey.h"
#include "engine/animation/NiRotKey.h"

#include <cmath>

namespace
{
// Indexes the array as plain NiFloatKey records, so it suits the forms that use that record, such
// as LINKEY and HOLDKEY. A form with a longer record would be written at the wrong stride. The
// caller owns the result and frees it with DeleteKeys, giving the same form and the number of
// pairs.
NiFloatKey* FloatKeys(KeyForm type, const std::vector<std::pair<float, float>>& timeValues)
{
    auto* keys = CreateKeys<NiFloatKey>(FLOATCONTENT, type, static_cast<std::uint32_t>(timeValues.size()));
    for (std::size_t i = 0; i < timeValues.size(); ++i)
    {
        keys[i].m_fTime = timeValues[i].first;
        keys[i].m_fValue = timeValues[i].second;
    }
    return keys;
}

Quaternion AboutAxis(float angle, const NiPoint3& axis)
{
    Quaternion q;
    q.FromAngleAxis(angle, axis);
    return q;
}

// Compares component by component, so q and its negation count as different although they are the
// same rotation. The tests rely on this to pin down the sign that the key code produces.
void ExpectNear(const Quaternion& a, const Quaternion& b, float tolerance)
{
    EXPECT_NEAR(a.w, b.w, tolerance);
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
} // namespace

TEST(KeyEvaluation, LinearAndStepFloatKeys)
{
    NiFloatKey* linear = FloatKeys(LINKEY, {{0.0f, 0.0f}, {1.0f, 10.0f}});
    // A quarter of the way from 0 to 10 is 2.5, which a float holds exactly, so exact comparison
    // works. The next two times lie outside the keys and give the end values, 0 and 10.
    EXPECT_EQ(NiFloatKey::Evaluate(0.25f, linear, LINKEY, 2, sizeof(NiFloatKey)), 2.5f);
    EXPECT_EQ(NiFloatKey::Evaluate(-1.0f, linear, LINKEY, 2, sizeof(NiFloatKey)), 0.0f);
    EXPECT_EQ(NiFloatKey::Evaluate(2.0f, linear, LINKEY, 2, sizeof(NiFloatKey)), 10.0f);
    // A count of 0 gives the default value 0 even though the pointer is valid; halfway between
    // these keys the value would have been 5.
    EXPECT_EQ(NiFloatKey::Evaluate(0.5f, linear, LINKEY, 0, sizeof(NiFloatKey)), 0.0f);
    DeleteKeys(FLOATCONTENT, LINKEY, linear, 2);

    NiFloatKey* step = FloatKeys(HOLDKEY, {{0.0f, 3.0f}, {1.0f, 7.0f}});
    // A step key holds its value right up to the next key's time: 3 at 0.999, then 7 at exactly 1.
    EXPECT_EQ(NiFloatKey::Evaluate(0.999f, step, HOLDKEY, 2, sizeof(NiFloatKey)), 3.0f);
    EXPECT_EQ(NiFloatKey::Evaluate(1.0f, step, HOLDKEY, 2, sizeof(NiFloatKey)), 7.0f);
    std::uint32_t last = 0;
    EXPECT_EQ(NiFloatKey::EvaluateFrom(1.0f, step, HOLDKEY, 2, last, sizeof(NiFloatKey)), 7.0f);
    // The value is already that of key 1, yet the index stays 0. Time 1 is still the end of the
    // segment from key 0 to key 1, and the step form switches to the end value there.
    EXPECT_EQ(last, 0u);
    DeleteKeys(FLOATCONTENT, HOLDKEY, step, 2);
}

TEST(KeyEvaluation, AKeyAtTheTimeEndsItsSegment)
{
    NiFloatKey* keys = FloatKeys(LINKEY, {{0.0f, 0.0f}, {1.0f, 10.0f}, {2.0f, 0.0f}});
    std::uint32_t last = 0;
    // Time 1 is shared by segments 0 and 1. The search settles on the earlier one at its end, so
    // the index is 0 and the value is key 1's 10.
    EXPECT_EQ(NiFloatKey::EvaluateFrom(1.0f, keys, LINKEY, 3, last, sizeof(NiFloatKey)), 10.0f);
    EXPECT_EQ(last, 0u);
    // Starting from the index left by the previous call, the search moves on to segment 1: 10 +
    // 0.5 * (0 - 10) = 5.
    EXPECT_EQ(NiFloatKey::EvaluateFrom(1.5f, keys, LINKEY, 3, last, sizeof(NiFloatKey)), 5.0f);
    EXPECT_EQ(last, 1u);
    // A single key holds at every time.
    EXPECT_EQ(NiFloatKey::EvaluateFrom(-5.0f, keys + 1, LINKEY, 1, last, sizeof(NiFloatKey)), 10.0f);
    DeleteKeys(FLOATCONTENT, LINKEY, keys, 3);
}

TEST(KeyEvaluation, TheSearchRestartsOnlyWhenTheCachedKeyIsLater)
{
    std::vector<std::pair<float, float>> timeValues;
    for (int k = 0; k < 10; ++k)
    {
        // Key k sits at k / 9 with value k, so the exact answer at any time in range is 9 times
        // that time, whichever segment is used. The value alone cannot show a wrong segment, so
        // the index is checked too.
        timeValues.emplace_back(static_cast<float>(k) / 9.0f, static_cast<float>(k));
    }
    NiFloatKey* keys = FloatKeys(LINKEY, timeValues);
    std::uint32_t last = 0;
    // The expected index is the whole part of 9 * time: 0.5 gives 4.5, so segment 4. The order
    // matters because the index carries over: 0.2 comes after 0.95 and has to go back from segment
    // 8 to 1. Time 1.0 gives 9 but belongs to segment 8, the last one, which ends at key 9.
    const std::vector<std::pair<float, std::uint32_t>> steps = {{0.1f, 0}, {0.5f, 4}, {0.9f, 8}, {0.95f, 8},
                                                                {0.2f, 1}, {0.2f, 1}, {1.0f, 8}};
    for (const auto& [time, index] : steps)
    {
        const float value = NiFloatKey::EvaluateFrom(time, keys, LINKEY, 10, last, sizeof(NiFloatKey));
        EXPECT_EQ(last, index) << "at " << time;
        EXPECT_NEAR(value, time * 9.0f, 1e-5f) << "at " << time;
    }
    DeleteKeys(FLOATCONTENT, LINKEY, keys, 10);
}

TEST(KeyEvaluation, TimesOutsideTheKeysAndDamagedArraysStayInside)
{
    NiFloatKey* keys = FloatKeys(LINKEY, {{0.0f, 1.0f}, {1.0f, 2.0f}, {2.0f, 3.0f}});
    // A cache left from a longer array, a time after the last key, one before the first.
    std::uint32_t last = 1000;
    // The stale index 1000 lies far beyond three keys, so it must be rejected before it is used to
    // address a key. The search then finds segment 1, and 2 + 0.5 * (3 - 2) = 2.5.
    EXPECT_EQ(NiFloatKey::EvaluateFrom(1.5f, keys, LINKEY, 3, last, sizeof(NiFloatKey)), 2.5f);
    EXPECT_EQ(last, 1u);
    EXPECT_EQ(NiFloatKey::EvaluateFrom(50.0f, keys, LINKEY, 3, last, sizeof(NiFloatKey)), 3.0f);
    // Past the end the index stays on the last segment, count - 2 = 1, so that index + 1 still
    // names a real key.
    EXPECT_EQ(last, 1u);
    EXPECT_EQ(NiFloatKey::EvaluateFrom(-50.0f, keys, LINKEY, 3, last, sizeof(NiFloatKey)), 1.0f);
    EXPECT_EQ(last, 0u);
    DeleteKeys(FLOATCONTENT, LINKEY, keys, 3);

    // Two keys at one time take the later key instead of 0 / 0.
    NiFloatKey* same = FloatKeys(LINKEY, {{1.0f, 5.0f}, {1.0f, 9.0f}});
    // Both keys sit at the requested time, so the segment has length 0 and its parameter cannot be
    // found by division. The expected answer is the second key's 9.
    EXPECT_EQ(NiFloatKey::Evaluate(1.0f, same, LINKEY, 2, sizeof(NiFloatKey)), 9.0f);
    // A form without a row gives the default value and calls nothing.
    EXPECT_EQ(NiFloatKey::Evaluate(1.0f, same, XYZROTKEY, 2, sizeof(NiFloatKey)), 0.0f);
    EXPECT_EQ(NiFloatKey::Evaluate(1.0f, same, static_cast<KeyForm>(77), 2, sizeof(NiFloatKey)), 0.0f);
    // Float content does have a row for NOKEY, but evaluating with that form still gives the
    // default 0, even with two keys present.
    EXPECT_EQ(NiFloatKey::Evaluate(1.0f, same, NOKEY, 2, sizeof(NiFloatKey)), 0.0f);
    DeleteKeys(FLOATCONTENT, LINKEY, same, 2);
}

TEST(KeyEvaluation, TCBKeysWithoutTensionGiveCatmullRomTangents)
{
    auto* positions = CreateKeys<NiTCBPosKey>(POSCONTENT, TCBKEY, 4);
    const NiPoint3 points[] = {{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {4, 1, 2}};
    for (int i = 0; i < 4; ++i)
    {
        positions[i].m_fTime = static_cast<float>(i);
        positions[i].m_kValue = points[i];
    }
    const KeyFunctionRow* row = KeyFunctionTables::Find(POSCONTENT, TCBKEY);
    // Tension, continuity and bias keep the values from creation. This call works out the in and
    // out tangents from the neighbouring keys, so all times and values must be in place before it.
    row->m_pfnFillDerived(positions, 4, sizeof(NiTCBPosKey));
    for (int i = 1; i < 3; ++i)
    {
        // Half the difference between the two neighbours. For key 1 that is ((3, 3, 1) - (0, 0,
        // 0)) / 2 = (1.5, 1.5, 0.5), and for key 2 it is (1.5, -0.5, 1).
        const NiPoint3 catmullRom = (points[i + 1] - points[i - 1]) * 0.5f;
        ExpectNear(positions[i].m_kInDerivative, catmullRom, 1e-6f);
        ExpectNear(positions[i].m_kOutDerivative, catmullRom, 1e-6f);
    }
    // The ends see a mirrored neighbour.
    ExpectNear(positions[0].m_kOutDerivative, points[1] - points[0], 1e-6f);
    // An end key has a neighbour on one side only, so its tangent is the plain difference to that
    // neighbour, here (4, 1, 2) - (3, 3, 1) = (1, -2, 1).
    ExpectNear(positions[3].m_kInDerivative, points[3] - points[2], 1e-6f);
    // The curve passes through the keys and is smooth across them.
    ExpectNear(NiPosKey::Evaluate(2.0f, positions, TCBKEY, 4, sizeof(NiTCBPosKey)), points[2], 1e-5f);
    NiPoint3 before;
    NiPoint3 after;
    // Derivatives are taken by the segment parameter, from 0 to 1. The end of segment 1 and the
    // start of segment 2 can be compared directly because both segments last one time unit.
    row->m_pfnFirstDerivative(1.0f, &positions[1], &positions[2], &before);
    row->m_pfnFirstDerivative(0.0f, &positions[2], &positions[3], &after);
    ExpectNear(before, after, 1e-5f);
    DeleteKeys(POSCONTENT, TCBKEY, positions, 4);

    // Unequal intervals scale the tangents by each side's share.
    auto* floats = CreateKeys<NiTCBFloatKey>(FLOATCONTENT, TCBKEY, 3);
    const float times[] = {0.0f, 1.0f, 3.0f};
    const float values[] = {0.0f, 2.0f, 3.0f};
    for (int i = 0; i < 3; ++i)
    {
        floats[i].m_fTime = times[i];
        floats[i].m_fValue = values[i];
    }
    KeyFunctionTables::Find(FLOATCONTENT, TCBKEY)->m_pfnFillDerived(floats, 3, sizeof(NiTCBFloatKey));
    // Key 1 has a span of 1 before it and 2 after it. Half the sum of the value differences is (2
    // + 1) / 2 = 1.5, scaled by 2 * 1 / 3 coming in and 2 * 2 / 3 going out, which gives 1 and 2.
    // Divided by the spans, both sides have slope 1 per time unit, so the motion stays smooth
    // across the key.
    EXPECT_FLOAT_EQ(floats[1].m_fInDerivative, 1.5f * (2.0f / 3.0f));
    EXPECT_FLOAT_EQ(floats[1].m_fOutDerivative, 1.5f * (4.0f / 3.0f));
    // Segment 0 runs from time 0 to 1, so time and parameter are both 0.5. It leaves key 0 with
    // that key's out tangent and arrives at key 1 with that key's in tangent.
    EXPECT_FLOAT_EQ(NiFloatKey::Evaluate(0.5f, floats, TCBKEY, 3, sizeof(NiTCBFloatKey)),
                    HermiteFloat(0.5f, 0.0f, floats[0].m_fOutDerivative, 2.0f, floats[1].m_fInDerivative));
    DeleteKeys(FLOATCONTENT, TCBKEY, floats, 3);
}

TEST(KeyEvaluation, TCBKeysSharingTimesStayFinite)
{
    // A damaged file: the first two, three middle and the last two keys share their times, so
    // the neighbour spans of those keys are 0.
    const float times[] = {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 2.0f, 2.0f};
    constexpr std::uint32_t Count = 7;
    auto* floats = CreateKeys<NiTCBFloatKey>(FLOATCONTENT, TCBKEY, Count);
    auto* positions = CreateKeys<NiTCBPosKey>(POSCONTENT, TCBKEY, Count);
    auto* rotations = CreateKeys<NiTCBRotKey>(ROTCONTENT, TCBKEY, Count);
    for (std::uint32_t i = 0; i < Count; ++i)
    {
        const float f = static_cast<float>(i);
        floats[i].m_fTime = positions[i].m_fTime = rotations[i].m_fTime = times[i];
        // Squares give keys that share a time different values, so a zero span meets a non-zero
        // difference. Dividing by it unguarded would give an infinity.
        floats[i].m_fValue = f * f;
        positions[i].m_kValue = NiPoint3(f, 2.0f * f, -f);
        rotations[i].m_kQuat = AboutAxis(0.4f * f, NiPoint3(0.0f, 0.6f, 0.8f));
        floats[i].m_fTension = positions[i].m_fTension = rotations[i].m_fTension = 0.25f;
    }
    KeyFunctionTables::Find(FLOATCONTENT, TCBKEY)->m_pfnFillDerived(floats, Count, sizeof(NiTCBFloatKey));
    KeyFunctionTables::Find(POSCONTENT, TCBKEY)->m_pfnFillDerived(positions, Count, sizeof(NiTCBPosKey));
    KeyFunctionTables::Find(ROTCONTENT, TCBKEY)->m_pfnFillDerived(rotations, Count, sizeof(NiTCBRotKey));
    // The step 0.125 is exact in binary, so the loop lands exactly on 0, 1 and 2, the times where
    // keys coincide.
    for (float t = 0.0f; t <= 2.0f; t += 0.125f)
    {
        EXPECT_TRUE(std::isfinite(NiFloatKey::Evaluate(t, floats, TCBKEY, Count, sizeof(NiTCBFloatKey)))) << t;
        const NiPoint3 p = NiPosKey::Evaluate(t, positions, TCBKEY, Count, sizeof(NiTCBPosKey));
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << t;
        const Quaternion q = NiRotKey::Evaluate(t, rotations, TCBKEY, Count, sizeof(NiTCBRotKey));
        EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)) << t;
    }
    // The curves still meet their keys: at 2 the segment that ends at the first key of that time.
    EXPECT_FLOAT_EQ(NiFloatKey::Evaluate(2.0f, floats, TCBKEY, Count, sizeof(NiTCBFloatKey)), 25.0f);
    ExpectNear(NiRotKey::Evaluate(2.0f, rotations, TCBKEY, Count, sizeof(NiTCBRotKey)), rotations[5].m_kQuat, 1e-3f);
    DeleteKeys(FLOATCONTENT, TCBKEY, floats, Count);
    DeleteKeys(POSCONTENT, TCBKEY, positions, Count);
    DeleteKeys(ROTCONTENT, TCBKEY, rotations, Count);
}

TEST(KeyEvaluation, ABezierKeyInsertedMidSegmentKeepsTheCurve)
{
    // Held through the base type because the insert routine takes the array pointer and the count
    // as arguments it can change. After the insertion the test goes back through floats and
    // points, and no longer uses f and p, which point into the arrays as they were before.
    NiAnimKey* floats = CreateKeys<NiBezFloatKey>(FLOATCONTENT, BEZKEY, 2);
    auto* f = static_cast<NiBezFloatKey*>(floats);
    // The first key's time is not set. The expected curve depends on creation leaving it at 0.
    f[0].m_fValue = 0.0f;
    f[0].m_fOutTangent = 3.0f;
    f[1].m_fTime = 2.0f;
    f[1].m_fValue = 1.0f;
    f[1].m_fInTangent = -1.0f;

    NiAnimKey* points = CreateKeys<NiBezPosKey>(POSCONTENT, BEZKEY, 2);
    auto* p = static_cast<NiBezPosKey*>(points);
    p[0].m_kValue = NiPoint3(0, 0, 0);
    p[0].m_kOutTangent = NiPoint3(3, 0, -1);
    p[1].m_fTime = 2.0f;
    p[1].m_kValue = NiPoint3(1, 2, 3);
    p[1].m_kInTangent = NiPoint3(-1, 4, 0);
    const KeyFunctionRow* posRow = KeyFunctionTables::Find(POSCONTENT, BEZKEY);
    // Bezier position keys store polynomial coefficients that must be worked out before
    // evaluation. The float keys are evaluated straight from their values and tangents, so they
    // have no such call here.
    posRow->m_pfnFillDerived(points, 2, sizeof(NiBezPosKey));

    std::vector<float> floatBefore;
    std::vector<NiPoint3> pointBefore;
    for (int k = 0; k < 20; ++k)
    {
        // Twenty samples from 0 to 2, both ends included: k = 19 gives exactly 2. The new key at
        // 0.7 falls between samples 6 and 7, at about 0.63 and 0.74, so both halves of the split
        // segment are covered.
        const float t = 2.0f * static_cast<float>(k) / 19.0f;
        floatBefore.push_back(NiFloatKey::Evaluate(t, floats, BEZKEY, 2, sizeof(NiBezFloatKey)));
        pointBefore.push_back(NiPosKey::Evaluate(t, points, BEZKEY, 2, sizeof(NiBezPosKey)));
    }
    std::uint32_t floatCount = 2;
    std::uint32_t pointCount = 2;
    // The new key lands at parameter 0.7 / 2 = 0.35. The right value there is not enough: its
    // tangents must also reproduce the old cubic on both sides, or the later samples would drift.
    // Failure has to stop the test, since the evaluations below pass a count of 3.
    ASSERT_TRUE(KeyFunctionTables::Find(FLOATCONTENT, BEZKEY)->m_pfnInsert(0.7f, floats, floatCount));
    ASSERT_TRUE(posRow->m_pfnInsert(0.7f, points, pointCount));
    ASSERT_EQ(floatCount, 3u);
    ASSERT_EQ(pointCount, 3u);
    EXPECT_EQ(NiAnimKey::At(floats, 1, sizeof(NiBezFloatKey))->m_fTime, 0.7f);
    EXPECT_EQ(static_cast<NiBezPosKey*>(points)[1].m_fTime, 0.7f);
    for (int k = 0; k < 20; ++k)
    {
        const float t = 2.0f * static_cast<float>(k) / 19.0f;
        EXPECT_NEAR(NiFloatKey::Evaluate(t, floats, BEZKEY, 3, sizeof(NiBezFloatKey)), floatBefore[k], 1e-5f) << t;
        // No derive call comes between the insertion and this evaluation, so the insert routine
        // must leave the position coefficients up to date.
        ExpectNear(NiPosKey::Evaluate(t, points, BEZKEY, 3, sizeof(NiBezPosKey)), pointBefore[k], 2e-5f);
    }
    // A key at an existing time changes nothing.
    NiAnimKey* unchanged = floats;
    EXPECT_FALSE(KeyFunctionTables::Find(FLOATCONTENT, BEZKEY)->m_pfnInsert(2.0f, floats, floatCount));
    EXPECT_EQ(floats, unchanged);
    EXPECT_EQ(floatCount, 3u);
    // Uses the updated count, so that the array is freed with the three keys it now has.
    DeleteKeys(FLOATCONTENT, BEZKEY, floats, floatCount);
    DeleteKeys(POSCONTENT, BEZKEY, points, pointCount);
}

TEST(KeyEvaluation, EulerKeysFollowTheAxisQuaternions)
{
    NiAnimKey* euler = CreateKeys<NiEulerRotKey>(ROTCONTENT, XYZROTKEY, 1);
    std::uint32_t counts[3] = {2, 0, 2};
    KeyForm types[3] = {LINKEY, NOKEY, HOLDKEY};
    // The axis arrays are handed to the Euler key. Only that key is freed at the end of the test,
    // and the arrays get no DeleteKeys call of their own.
    NiAnimKey* arrays[3] = {FloatKeys(LINKEY, {{0.0f, 0.0f}, {1.0f, 1.0f}}), nullptr,
                            FloatKeys(HOLDKEY, {{0.0f, 0.5f}, {0.5f, -0.75f}})};
    InitEulerRotKey(*static_cast<NiEulerRotKey*>(euler), counts, types, arrays);
    EXPECT_EQ(static_cast<NiEulerRotKey*>(euler)->m_aucKeySize[0], sizeof(NiFloatKey));
    // The Y axis has no keys and no form, so its record size is 0. It then adds an angle of 0,
    // which the expected product below spells out.
    EXPECT_EQ(static_cast<NiEulerRotKey*>(euler)->m_aucKeySize[1], 0u);

    struct Case
    {
        float time;
        float x;
        float z;
    };
    // X is linear and Z is a step, each read at the requested time. At 0.3, Z still holds 0.5; at
    // 0.75 it has switched to -0.75; at 4 both are past their ends and keep 1 and -0.75. The
    // single Euler record therefore changes with time, unlike a single key of another form.
    for (const Case& c : {Case{0.3f, 0.3f, 0.5f}, Case{0.75f, 0.75f, -0.75f}, Case{4.0f, 1.0f, -0.75f}})
    {
        std::uint32_t last = 0;
        const Quaternion q = NiRotKey::EvaluateFrom(c.time, euler, XYZROTKEY, 1, last, sizeof(NiEulerRotKey));
        // The product is Z times Y times X. Rotations about different axes do not commute, so
        // another order would give a different quaternion whenever both X and Z turn.
        const Quaternion expected = AboutAxis(c.z, NiPoint3(0, 0, 1))
                                        .Multiply(AboutAxis(0.0f, NiPoint3(0, 1, 0)))
                                        .Multiply(AboutAxis(c.x, NiPoint3(1, 0, 0)));
        ExpectNear(q, expected, 1e-6f);
    }
    DeleteKeys(ROTCONTENT, XYZROTKEY, euler, 1);
}

TEST(KeyEvaluation, PositionDerivativesOfLinearAndStepKeys)
{
    auto* keys = CreateKeys<NiPosKey>(POSCONTENT, LINKEY, 2);
    keys[0].m_kValue = NiPoint3(1, 2, 3);
    keys[1].m_fTime = 1.0f;
    keys[1].m_kValue = NiPoint3(4, 0, 3);
    struct Case
    {
        KeyForm type;
        NiPoint3 first;
    };
    for (const Case& c : {Case{LINKEY, NiPoint3(3, -2, 0)}, Case{HOLDKEY, NiPoint3(-3, 2, 0)}})
    {
        const KeyFunctionRow* row = KeyFunctionTables::Find(POSCONTENT, c.type);
        NiPoint3 first;
        // Starts with a value that cannot be right, so that a routine which leaves its output
        // alone fails the check for zero.
        NiPoint3 second(9, 9, 9);
        row->m_pfnFirstDerivative(0.5f, &keys[0], &keys[1], &first);
        row->m_pfnSecondDerivative(0.5f, &keys[0], &keys[1], &second);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, NiPoint3::ZERO);
        EXPECT_EQ(row->m_pfnMaxCurvature(keys, 2), 0.0f);
    }
    EXPECT_EQ(NiPosKey::Evaluate(0.5f, keys, HOLDKEY, 2, sizeof(NiPosKey)), NiPoint3(1, 2, 3));
    // Each component moves a quarter of the way: 1 + 0.25 * 3 = 1.75 and 2 - 0.25 * 2 = 1.5, while
    // z stays at 3. The same array serves for both forms because step and linear positions share
    // one record layout.
    EXPECT_EQ(NiPosKey::Evaluate(0.25f, keys, LINKEY, 2, sizeof(NiPosKey)), NiPoint3(1.75f, 1.5f, 3.0f));

    // A straight path: no curvature, a normal across the tangent.
    NiPoint3 tangent;
    NiPoint3 normal;
    NiPoint3 binormal;
    float curvature = -1.0f;
    // The tangent is (3, -2, 0) divided by its length, the square root of 13. With zero curvature
    // the path itself gives no normal, so one has to be chosen; the expected one equals (t.y,
    // -t.x, 0), which is perpendicular to the tangent.
    NiPosKey::CurvatureFrame(0.5f, &keys[0], &keys[1], LINKEY, tangent, normal, binormal, curvature);
    EXPECT_EQ(curvature, 0.0f);
    ExpectNear(tangent, NiPoint3(0.8320503f, -0.5547002f, 0.0f), 1e-6f);
    ExpectNear(normal, NiPoint3(-0.5547002f, -0.8320503f, 0.0f), 1e-6f);
    ExpectNear(binormal, tangent.Cross(normal), 1e-6f);
    // Now the path runs along Z, where (t.y, -t.x, 0) would have length 0. A fixed normal of -Y is
    // expected instead.
    keys[1].m_kValue = NiPoint3(1, 2, 5);
    NiPosKey::CurvatureFrame(0.5f, &keys[0], &keys[1], LINKEY, tangent, normal, binormal, curvature);
    ExpectNear(normal, NiPoint3(0, -1, 0), 1e-6f);
    // A path standing still has no direction; the frame stays finite (X, -Y, -Z).
    keys[1].m_kValue = keys[0].m_kValue;
    NiPosKey::CurvatureFrame(0.5f, &keys[0], &keys[1], LINKEY, tangent, normal, binormal, curvature);
    EXPECT_EQ(curvature, 0.0f);
    EXPECT_EQ(tangent, NiPoint3(1, 0, 0));
    EXPECT_EQ(normal, NiPoint3(0, -1, 0));
    EXPECT_EQ(binormal, NiPoint3(0, 0, -1));
    DeleteKeys(POSCONTENT, LINKEY, keys, 2);
}

TEST(KeyEvaluation, CurvatureOfABezierParabola)
{
    // P(u) = (u, u^2, 0): the tangents give A = (0, 1, 0) and B = 0.
    auto* keys = CreateKeys<NiBezPosKey>(POSCONTENT, BEZKEY, 2);
    keys[0].m_kOutTangent = NiPoint3(1, 0, 0);
    keys[1].m_fTime = 1.0f;
    keys[1].m_kValue = NiPoint3(1, 1, 0);
    keys[1].m_kInTangent = NiPoint3(1, 2, 0);
    const KeyFunctionRow* row = KeyFunctionTables::Find(POSCONTENT, BEZKEY);
    // With d the difference of the two values, A = 3d - 2 * out - in = (3 - 2 - 1, 3 - 0 - 2, 0) =
    // (0, 1, 0), and B = out + in - 2d = 0. Both are stored on the key that starts the segment.
    row->m_pfnFillDerived(keys, 2, sizeof(NiBezPosKey));
    EXPECT_EQ(keys[0].m_kCoeffA, NiPoint3(0, 1, 0));
    EXPECT_EQ(keys[0].m_kCoeffB, NiPoint3::ZERO);
    EXPECT_EQ(NiPosKey::Evaluate(0.5f, keys, BEZKEY, 2, sizeof(NiBezPosKey)), NiPoint3(0.5f, 0.25f, 0.0f));
    // |D1 x D2| / |D1|^2 = 2 / (1 + 4u^2), largest at u = 0.
    EXPECT_FLOAT_EQ(row->m_pfnMaxCurvature(keys, 2), 2.0f);
    NiPoint3 tangent;
    NiPoint3 normal;
    NiPoint3 binormal;
    float curvature = 0.0f;
    // At u = 0.5 the first derivative is (1, 1, 0) and the second (0, 2, 0). Their cross product
    // has length 2 and the squared speed is 2, which gives 1. The bend is to the left in the XY
    // plane, so the binormal is +Z.
    NiPosKey::CurvatureFrame(0.5f, &keys[0], &keys[1], BEZKEY, tangent, normal, binormal, curvature);
    EXPECT_FLOAT_EQ(curvature, 1.0f);
    ExpectNear(tangent, NiPoint3(1, 1, 0) * (1.0f / std::sqrt(2.0f)), 1e-6f);
    ExpectNear(normal, NiPoint3(-1, 1, 0) * (1.0f / std::sqrt(2.0f)), 1e-6f);
    ExpectNear(binormal, NiPoint3(0, 0, 1), 1e-6f);
    DeleteKeys(POSCONTENT, BEZKEY, keys, 2);
}

TEST(KeyEvaluation, RotationKeysTakeTheShortWay)
{
    const Quaternion a = AboutAxis(0.2f, NiPoint3(0, 0, 1));
    const Quaternion b = AboutAxis(0.9f, NiPoint3(0, 0, 1));
    const Quaternion c = AboutAxis(1.4f, NiPoint3(0, 0, 1));
    auto* keys = CreateKeys<NiRotKey>(ROTCONTENT, LINKEY, 3);
    // The middle key is stored negated: the same rotation, but with a negative dot product against
    // its neighbours, so a plain blend would go the long way round.
    const Quaternion stored[] = {a, b.Negate(), c};
    for (int i = 0; i < 3; ++i)
    {
        keys[i].m_fTime = static_cast<float>(i);
        keys[i].m_kQuat = stored[i];
    }
    // Walks the keys in order and fixes signs in place. Key 1 is flipped back to b to agree with
    // a; key 2 is then compared with the corrected key 1 and stays as it is. Compared with the
    // stored -b it would have been flipped wrongly.
    KeyFunctionTables::Find(ROTCONTENT, LINKEY)->m_pfnFillDerived(keys, 3, sizeof(NiRotKey));
    EXPECT_EQ(keys[1].m_kQuat, b);
    EXPECT_EQ(keys[2].m_kQuat, c);
    EXPECT_EQ(NiRotKey::Evaluate(0.5f, keys, LINKEY, 3, sizeof(NiRotKey)), ApproximateSphericalBlend(0.5f, a, b));
    EXPECT_EQ(NiRotKey::Evaluate(0.5f, keys, HOLDKEY, 3, sizeof(NiRotKey)), a);
    // With no keys the result is the identity rotation, w = 1, and not a zero quaternion.
    EXPECT_EQ(NiRotKey::Evaluate(0.5f, keys, NOKEY, 0, sizeof(NiRotKey)), Quaternion(1, 0, 0, 0));
    DeleteKeys(ROTCONTENT, LINKEY, keys, 3);
}

TEST(KeyEvaluation, SmoothRotationKeys)
{
    // Neighbouring rotations here have positive dot products, so the derive step has no reason to
    // flip a sign and the results can be compared directly with q.
    const Quaternion q[] = {AboutAxis(0.0f, NiPoint3(0, 0, 1)), AboutAxis(0.6f, NiPoint3(0, 1, 0)),
                            AboutAxis(1.1f, NiPoint3(1, 0, 0)), AboutAxis(0.4f, NiPoint3(0, 0, 1))};
    auto* bezier = CreateKeys<NiBezRotKey>(ROTCONTENT, BEZKEY, 4);
    auto* tcb = CreateKeys<NiTCBRotKey>(ROTCONTENT, TCBKEY, 4);
    for (int i = 0; i < 4; ++i)
    {
        bezier[i].m_fTime = tcb[i].m_fTime = static_cast<float>(i);
        bezier[i].m_kQuat = tcb[i].m_kQuat = q[i];
    }
    KeyFunctionTables::Find(ROTCONTENT, BEZKEY)->m_pfnFillDerived(bezier, 4, sizeof(NiBezRotKey));
    KeyFunctionTables::Find(ROTCONTENT, TCBKEY)->m_pfnFillDerived(tcb, 4, sizeof(NiTCBRotKey));
    Quaternion control;
    Quaternion::Intermediate(control, q[0], q[1], q[2]);
    EXPECT_EQ(bezier[1].m_kControl, control);
    // The first key has no predecessor, so it stands in for its own.
    Quaternion::Intermediate(control, q[0], q[0], q[1]);
    EXPECT_EQ(bezier[0].m_kControl, control);
    // Without tension, continuity or bias at equal intervals, both TCB controls of an interior
    // key are the Bezier control.
    for (int i = 1; i < 3; ++i)
    {
        ExpectNear(tcb[i].m_kOutControl, bezier[i].m_kControl, 1e-5f);
        ExpectNear(tcb[i].m_kInControl, bezier[i].m_kControl, 1e-5f);
    }
    // Both pass through their keys (up to the approximate normalisations).
    for (int i = 0; i < 4; ++i)
    {
        // Whole times from 1 to 3 are reached as the end of the segment before them, and 0 as the
        // start of the first, so both ends of a segment are tried.
        ExpectNear(NiRotKey::Evaluate(static_cast<float>(i), bezier, BEZKEY, 4, sizeof(NiBezRotKey)), q[i], 1e-3f);
        ExpectNear(NiRotKey::Evaluate(static_cast<float>(i), tcb, TCBKEY, 4, sizeof(NiTCBRotKey)), q[i], 1e-3f);
    }
    DeleteKeys(ROTCONTENT, BEZKEY, bezier, 4);
    DeleteKeys(ROTCONTENT, TCBKEY, tcb, 4);
}

TEST(KeyEvaluation, ColorAndBoolKeys)
{
    auto* colors = CreateKeys<NiColorKey>(COLORCONTENT, LINKEY, 2);
    colors[0].m_kColor = NiColorA(0, 0.5f, 1, 1);
    colors[1].m_fTime = 2.0f;
    colors[1].m_kColor = NiColorA(1, 0.5f, 0, 0);
    // Time 0.5 of a span of 2 is a weight of 0.25, applied to alpha as well as to the colours. The
    // step form on the next line still shows key 0 at 1.5.
    EXPECT_EQ(NiColorKey::Evaluate(0.5f, colors, LINKEY, 2, sizeof(NiColorKey)), NiColorA(0.25f, 0.5f, 0.75f, 0.75f));
    EXPECT_EQ(NiColorKey::Evaluate(1.5f, colors, HOLDKEY, 2, sizeof(NiColorKey)), NiColorA(0, 0.5f, 1, 1));
    // The default without keys is black with alpha 1, not four zeros.
    EXPECT_EQ(NiColorKey::Evaluate(1.5f, colors, NOKEY, 0, sizeof(NiColorKey)), NiColorA(0, 0, 0, 1));
    DeleteKeys(COLORCONTENT, LINKEY, colors, 2);

    auto* flags = CreateKeys<NiBoolKey>(BOOLCONTENT, HOLDKEY, 3);
    const bool values[] = {true, false, true};
    for (int i = 0; i < 3; ++i)
    {
        flags[i].m_fTime = static_cast<float>(i);
        flags[i].m_bValue = values[i];
    }
    EXPECT_TRUE(NiBoolKey::Evaluate(0.9f, flags, HOLDKEY, 3, sizeof(NiBoolKey)));
    EXPECT_FALSE(NiBoolKey::Evaluate(1.0f, flags, HOLDKEY, 3, sizeof(NiBoolKey)));
    EXPECT_TRUE(NiBoolKey::Evaluate(2.5f, flags, HOLDKEY, 3, sizeof(NiBoolKey)));
    EXPECT_FALSE(NiBoolKey::Evaluate(2.5f, flags, NOKEY, 0, sizeof(NiBoolKey)));
    // Bool keys have no linear form.
    EXPECT_FALSE(NiBoolKey::Evaluate(0.5f, flags, LINKEY, 3, sizeof(NiBoolKey)));
    DeleteKeys(BOOLCONTENT, HOLDKEY, flags, 3);
}

// Linear position and rotation keys are evaluated inline, not through their row, so their values
// are checked against the blends worked out here: every time of a played clip (forwards, across a
// loop, backwards, outside the keys, on a damaged pair of keys at one time) must give them and
// leave the segment cache on the segment.
TEST(KeyEvaluation, InlineLinearKeysFollowTheirBlends)
{
    const std::vector<float> keyTimes = {0.0f, 0.25f, 0.5f, 0.5f, 1.0f};
    std::vector<PosKeyDef> positions;
    std::vector<RotKeyDef> rotations;
    for (std::size_t k = 0; k < keyTimes.size(); ++k)
    {
        const float f = static_cast<float>(k);
        positions.push_back({keyTimes[k], NiPoint3(f, -2.0f * f, 0.5f * f * f)});
        // Neighbouring keys differ by 0.7 radians about one unit axis, so their dot product is
        // cos(0.35), about 0.94. It is positive, so the shorter way needs no sign change.
        rotations.push_back({keyTimes[k], AboutAxis(0.7f * f - 1.0f, NiPoint3(0.6f, 0.0f, 0.8f))});
    }
    NiAnimKey* pos = MakePosKeys(LINKEY, positions);
    NiAnimKey* rot = MakeRotKeys(LINKEY, rotations);
    const KeyFunctionRow* posRow = KeyFunctionTables::Find(POSCONTENT, LINKEY);
    const KeyFunctionRow* rotRow = KeyFunctionTables::Find(ROTCONTENT, LINKEY);
    ASSERT_TRUE(pos && rot && posRow && rotRow);
    const auto count = static_cast<std::uint32_t>(keyTimes.size());

    // The times of a played clip (forwards, beyond the end, back across a loop) with the segment
    // each falls in and its parameter, by hand. A key at the time ends its segment (u = 1); 0.5
    // ends the segment before the damaged pair, later times pass over the pair's empty segment.
    // Before the first key segment 0 at u = 0, after the last segment 3 at u = 1: the end key.
    struct Case
    {
        float t;
        std::uint32_t segment;
        double u;
    };
    // The parameter is the time since the segment's start over its length: 0.3 gives 0.05 / 0.25 =
    // 0.2 in segment 1, and 0.9 gives 0.4 / 0.5 = 0.8 in segment 3. Segment 2 lies between the two
    // keys at 0.5 and is never expected. The order is part of the test, as 0.05 after 1.5 forces
    // the search back from segment 3 to 0.
    const std::vector<Case> cases = {{-0.5f, 0, 0.0}, {0.0f, 0, 0.0},  {0.1f, 0, 0.4}, {0.25f, 0, 1.0}, {0.3f, 1, 0.2},
                                     {0.5f, 1, 1.0},  {0.75f, 3, 0.5}, {1.0f, 3, 1.0}, {1.5f, 3, 1.0},  {0.05f, 0, 0.2},
                                     {0.9f, 3, 0.8},  {0.45f, 1, 0.8}, {0.2f, 0, 0.8}, {0.25f, 0, 1.0}, {0.6f, 3, 0.2},
                                     {0.0f, 0, 0.0},  {0.99f, 3, 0.98}};

    // Kept outside the loop so that each case starts from the segment the one before it left. Each
    // array has its own index, as in real playback.
    std::uint32_t posCache = 0;
    std::uint32_t rotCache = 0;
    for (const Case& c : cases)
    {
        const NiPoint3 p = NiPosKey::EvaluateFrom(c.t, pos, LINKEY, count, posCache, posRow->m_ucKeySize);
        const Quaternion q = NiRotKey::EvaluateFrom(c.t, rot, LINKEY, count, rotCache, rotRow->m_ucKeySize);
        EXPECT_EQ(posCache, c.segment) << "at " << c.t;
        EXPECT_EQ(rotCache, c.segment) << "at " << c.t;
        if (c.t < keyTimes.front() || c.t > keyTimes.back())
        {
            // Outside the keys the end key holds as it is, not renormalised.
            const std::size_t end = c.t < keyTimes.front() ? 0 : keyTimes.size() - 1;
            EXPECT_TRUE(p == positions[end].m_kValue) << "at " << c.t;
            EXPECT_TRUE(q == rotations[end].m_kValue) << "at " << c.t;
            continue;
        }

        // Position: a + u (b - a).
        const NiPoint3& a = positions[c.segment].m_kValue;
        const NiPoint3& b = positions[c.segment + 1].m_kValue;
        EXPECT_NEAR(p.x, a.x + c.u * (b.x - a.x), 1e-5) << "at " << c.t;
        EXPECT_NEAR(p.y, a.y + c.u * (b.y - a.y), 1e-5) << "at " << c.t;
        EXPECT_NEAR(p.z, a.z + c.u * (b.z - a.z), 1e-5) << "at " << c.t;

        // Rotation: the straight blend at the cubic-corrected weight, k = (1 - 0.8228 c)^2 0.5855
        // from the dot product c, mirrored about u = 0.5; then scaled to nearly unit length.
        const Quaternion& from = rotations[c.segment].m_kValue;
        const Quaternion& to = rotations[c.segment + 1].m_kValue;
        const double dot =
            double(from.w) * to.w + double(from.x) * to.x + double(from.y) * to.y + double(from.z) * to.z;
        // With a dot product of 0.939, k is about 0.030. The correction is small: a parameter of
        // 0.2 becomes about 0.203.
        const double k = (1.0 - 0.8227968811988831 * dot) * (1.0 - 0.8227968811988831 * dot) * 0.5854921936988831;
        const auto corrected = [k](double s) { return s * (1.0 + k + k * s * (2.0 * s - 3.0)); };
        // The formula is meant for the first half, so the second half uses it from the other end.
        // The halves meet because corrected(0.5) is exactly 0.5 whatever k is: the added terms k
        // and k * 0.5 * (1 - 3) cancel.
        const double weight = c.u <= 0.5 ? corrected(c.u) : 1.0 - corrected(1.0 - c.u);
        const double blend[4] = {from.w + weight * (to.w - from.w), from.x + weight * (to.x - from.x),
                                 from.y + weight * (to.y - from.y), from.z + weight * (to.z - from.z)};
        const double blendLength =
            std::sqrt(blend[0] * blend[0] + blend[1] * blend[1] + blend[2] * blend[2] + blend[3] * blend[3]);
        const double length = std::sqrt(double(q.w) * q.w + double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z);
        // The normalisation is approximate (a unit quaternion shrinks by about 0.04%): the length
        // gets a loose bound, the direction, which the weight alone fixes, a tight one.
        EXPECT_NEAR(length, 1.0, 1e-3) << "at " << c.t;
        // Both sides are divided by their own length, which removes the scale left by the
        // approximate normalisation and compares direction alone.
        EXPECT_NEAR(q.w / length, blend[0] / blendLength, 2e-6) << "at " << c.t;
        EXPECT_NEAR(q.x / length, blend[1] / blendLength, 2e-6) << "at " << c.t;
        EXPECT_NEAR(q.y / length, blend[2] / blendLength, 2e-6) << "at " << c.t;
        EXPECT_NEAR(q.z / length, blend[3] / blendLength, 2e-6) << "at " << c.t;
    }
    DeleteKeys(POSCONTENT, LINKEY, pos, count);
    DeleteKeys(ROTCONTENT, LINKEY, rot, count);
}
