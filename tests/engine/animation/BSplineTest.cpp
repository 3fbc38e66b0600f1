/*
 * Checks how cubic B-spline weights are computed over clamped uniform knots, and how channels kept
 * in pools of floats or 16-bit integers are evaluated with them. A basis is given a control point
 * count and then a time, and yields four weights and the range of points they apply to. A channel
 * is named by a handle, the index of its first value in its pool. The first tests pin the weights
 * against fixed tables, and the later ones build on them for channel values, bounds checks,
 * streaming, equality, cloning and the refusal of corrupt counts.
 */
#include "AnimationTestSupport.h"

#include "engine/animation/NiBSplineBasisData.h"
#include "engine/animation/NiBSplineData.h"
#include "engine/main/core/CloneContext.h"

#include <cmath>
#include <vector>

namespace
{
// One expected window of the basis. With n points there are n - 3 spans, and the times 0 to 1 run
// over them: 7 points at 0.5 give 0.5 * 4 = 2, so the window starts at point 2 and ends at point
// 5.
struct BasisCase
{
    std::int32_t m_iCount;
    // May lie outside 0 to 1; a few rows do, to pin the extrapolation.
    float m_fTime;
    std::int32_t m_iStart;
    // Weights of the points m_iStart to m_iStart + 3, in that order. They add up to 1 outside the
    // range as well: -0.125 + 1.125 - 3.375 + 3.375 = 1.
    float m_afWeights[4];
};

// Uses a fresh basis for the row, so a window cached for another row cannot answer for this one.
// The count must be set before Compute, since the choice of span depends on it.
void ExpectBasis(const BasisCase& c)
{
    NiBSplineCubicBasis basis;
    basis.SetControlPointCount(c.m_iCount);
    // No valid index is -1, so an output that Compute left unwritten would fail below.
    std::int32_t start = -1;
    std::int32_t end = -1;
    basis.Compute(c.m_fTime, start, end);
    // The expectations are shared by all rows, so the line of a failure does not tell which row it
    // was; the trace adds the count and time.
    SCOPED_TRACE(testing::Message() << "n = " << c.m_iCount << ", t = " << c.m_fTime);
    EXPECT_EQ(start, c.m_iStart);
    // The window is four points wide even for three control points, which is why such a basis
    // needs care before it is used on a pool.
    EXPECT_EQ(end, c.m_iStart + 3);
    for (int i = 0; i < 4; ++i)
    {
        // The tolerance is absolute because some weights are close to zero, down to about 4e-9,
        // where a relative comparison would ask for more than the float arithmetic can give.
        EXPECT_NEAR(basis.GetValue(i), c.m_afWeights[i], 2e-6f) << "weight " << i;
    }
}

NiPointer<NiBSplineBasisData> BasisOf(std::int32_t count)
{
    NiPointer<NiBSplineBasisData> basis = new NiBSplineBasisData;
    basis->Basis().SetControlPointCount(count);
    return basis;
}
} // namespace

TEST(BSplineBasis, ExamplesAndExtrapolation)
{
    // Four points make a single span, where the weights are the cubic Bernstein polynomials: at
    // 1.5 the first is (1 - 1.5)^3 = -0.125 and the last 1.5^3 = 3.375. Nine points at 1.0 give
    // 1.0 * 6 = 6, one past the last span, so the start is held at 5.
    const BasisCase cases[] = {
        {4, 0.0f, 0, {1, 0, 0, 0}},
        {9, 1.0f, 5, {0, 0, 0, 1}},
        {7, 0.5f, 2, {1.0f / 6.0f, 2.0f / 3.0f, 1.0f / 6.0f, 0}},
        {4, 0.5f, 0, {0.125f, 0.375f, 0.375f, 0.125f}},
        // Past the end the last span's polynomials continue.
        {4, 1.5f, 0, {-0.125f, 1.125f, -3.375f, 3.375f}},
        // Less than one span before the start: the first span's polynomials at u = -0.5
        // (extrapolated from the recursion's values inside the span).
        {5, -0.25f, 0, {3.375f, -2.84375f, 0.5f, -0.03125f}},
        // More than one span before the start counts as the start.
        {5, -0.75f, 0, {1, 0, 0, 0}},
        // Fewer than four control points: all weight on the first.
        {3, 0.5f, 0, {1, 0, 0, 0}},
    };
    for (const BasisCase& c : cases)
    {
        ExpectBasis(c);
    }
}

// Covers interior spans as well as those near the ends, where the repeated end knots change the
// polynomials. As a trace, 9 points at 0.392915487 give 0.392915487 * 6 = 2.357, hence start 2 and
// a position 0.357 into that span.
TEST(BSplineBasis, MatchesAnIndependentCoxDeBoorRecursion)
{
    // Computed once with the textbook recursion in exact rational arithmetic over the clamped
    // uniform knots (Python, fractions); n and t drawn at random.
    const BasisCase table[] = {
        {12, 0.0f, 0, {1.0f, 0.0f, 0.0f, 0.0f}},
        {8, 1.0f, 4, {0.0f, 0.0f, 0.0f, 1.0f}},
        {9, 0.392915487f, 2, {0.0442061298f, 0.561709487f, 0.386469713f, 0.00761467021f}},
        {4, 0.973858774f, 0, {1.78639654e-05f, 0.00199649924f, 0.0743770885f, 0.923608548f}},
        {5, 0.847420335f, 1, {0.00710427834f, 0.111266212f, 0.546157963f, 0.335471546f}},
        {7, 0.803074241f, 3, {0.0814584815f, 0.482692464f, 0.42628083f, 0.00956822419f}},
        {5, 0.998740137f, 1, {3.99945072e-09f, 9.50753656e-06f, 0.00753063765f, 0.992459851f}},
        {9, 0.917454243f, 5, {0.0202482162f, 0.256580121f, 0.59459397f, 0.128577693f}},
        {12, 0.419616878f, 3, {0.00185942381f, 0.297776927f, 0.622315912f, 0.0780477367f}},
        {7, 0.44720751f, 1, {0.00235416235f, 0.289054976f, 0.62678224f, 0.0818086216f}},
        {6, 0.219447523f, 0, {0.0398815928f, 0.523997597f, 0.388564886f, 0.047555924f}},
        {10, 0.67427367f, 4, {0.00366196568f, 0.334946397f, 0.599205442f, 0.0621861952f}},
        {12, 0.196401283f, 1, {0.0031375011f, 0.302542286f, 0.618937256f, 0.0753829577f}},
        {10, 0.298375428f, 2, {0.126164078f, 0.659159818f, 0.214560076f, 0.000116027888f}},
        {12, 0.750487506f, 6, {0.00246945314f, 0.312227398f, 0.613749466f, 0.0715536827f}},
        {10, 0.958626151f, 6, {0.00404875203f, 0.103548927f, 0.53391189f, 0.35849043f}},
        {11, 0.515703857f, 4, {0.111412321f, 0.651874978f, 0.236382227f, 0.000330474308f}},
        {8, 0.756739557f, 3, {0.00168667457f, 0.293151033f, 0.584828955f, 0.120333338f}},
        {11, 0.397286743f, 3, {0.0924694371f, 0.637711805f, 0.268874134f, 0.000944623012f}},
        {5, 0.731061339f, 1, {0.0389035926f, 0.278353649f, 0.584053055f, 0.098689704f}},
        {9, 0.857459188f, 5, {0.104260506f, 0.523732301f, 0.368973973f, 0.00303322057f}},
        {8, 0.150000215f, 0, {0.0156247988f, 0.457030395f, 0.457032004f, 0.0703128017f}},
        {9, 0.801953673f, 4, {0.00111236893f, 0.275192999f, 0.589985324f, 0.133709308f}},
        {12, 0.39786005f, 3, {0.0122828072f, 0.427337303f, 0.52773652f, 0.0326433697f}},
    };
    for (const BasisCase& c : table)
    {
        ExpectBasis(c);
    }
}

// The window is kept for the last time given to Compute, and the point count is not part of the
// key. Code that changes the count must therefore also pass another time to get a new window.
TEST(BSplineBasis, CacheIsKeyedByTheTimesBits)
{
    NiBSplineCubicBasis basis;
    basis.SetControlPointCount(6);
    std::int32_t start = 0;
    std::int32_t end = 0;
    basis.Compute(0.4f, start, end);
    EXPECT_EQ(start, 1);
    // Changing the count alone does not touch the cached window: one time, one computation.
    basis.SetControlPointCount(40);
    // A fresh computation with 40 points would give 0.4 * 37 = 14.8 and start at 14; the start of
    // 1 shows that the window for 6 points was kept.
    basis.Compute(0.4f, start, end);
    EXPECT_EQ(start, 1);
    // Another time replaces the cached window. At 0.0 the window is points 0 to 3 for either
    // count, so the kept result is also right for 6 points.
    basis.Compute(0.0f, start, end);
    basis.SetControlPointCount(6);
    basis.Compute(0.0f, start, end);
    EXPECT_EQ(end, 3);
    // -0.0 has other bits than 0.0, so it computes, with the same values.
    basis.Compute(-0.0f, start, end);
    // The values 0.0 and -0.0 compare equal, so only the sign bit of the stored time can show that
    // the second call really computed.
    EXPECT_TRUE(std::signbit(basis.GetLastTime()));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(basis.GetValue(0), 1.0f);
    EXPECT_EQ(basis.GetValue(3), 0.0f);
}

// Handles count single values, not points: the two padding floats put the next channel at 2.
TEST(BSplineData, ChannelsEvaluateFromEitherPool)
{
    NiPointer<NiBSplineData> data = new NiBSplineData;
    NiPointer<NiBSplineBasisData> four = BasisOf(4);
    // A padding channel first, so handles other than 0 are used.
    const float padding[2] = {99.0f, 98.0f};
    data->AddControlPoints(padding, 2, 1);
    // The points are interleaved, one after the other: (0, 0, 0), (1, 2, 0), (3, 2, 1), (4, 0, 5).
    const float points[12] = {0, 0, 0, 1, 2, 0, 3, 2, 1, 4, 0, 5};
    const std::uint32_t handle = data->AddControlPoints(points, 4, 3);
    EXPECT_EQ(handle, 2u);
    float value[3];
    data->EvaluateChannel(0.0f, value, 3, four, handle);
    EXPECT_EQ(value[0], 0.0f);
    // At either end one weight is exactly 1 and the others 0, so the end point must come back
    // without rounding.
    data->EvaluateChannel(1.0f, value, 3, four, handle);
    EXPECT_EQ(value[0], 4.0f);
    EXPECT_EQ(value[2], 5.0f);
    // With four points the channel is their cubic Bezier curve.
    data->EvaluateChannel(0.5f, value, 3, four, handle);
    EXPECT_FLOAT_EQ(value[0], 0.125f * 0 + 0.375f * 1 + 0.375f * 3 + 0.125f * 4);
    EXPECT_FLOAT_EQ(value[1], 0.375f * 2 + 0.375f * 2);
    EXPECT_FLOAT_EQ(value[2], 0.375f * 1 + 0.125f * 5);

    // A stored value q expands to offset + q / 32767 * halfRange. With offset 2 and half range
    // 0.5, 32767 gives 2.5 and 0 gives 2.
    const std::int16_t compact[4] = {32767, -32767, -32768, 0};
    const std::uint32_t compactHandle = data->AddCompactControlPoints(compact, 4, 1);
    float c = 0.0f;
    data->EvaluateCompactChannel(0.0f, &c, 1, four, compactHandle, 2.0f, 0.5f);
    EXPECT_EQ(c, 2.5f);
    data->EvaluateCompactChannel(1.0f, &c, 1, four, compactHandle, 2.0f, 0.5f);
    EXPECT_EQ(c, 2.0f);
    float expanded[4];
    // The value -32768 is one step beyond -32767 and is not clamped, so it expands to about
    // 6.99991, slightly below 10 - 3.
    DequantizeInt16(compact, 4, 10.0f, 3.0f, expanded);
    EXPECT_EQ(expanded[0], 13.0f);
    EXPECT_EQ(expanded[1], 7.0f);
    EXPECT_EQ(expanded[2], static_cast<float>(10.0 - 3.0 * 32768.0 / 32767.0));
    EXPECT_EQ(expanded[3], 10.0f);
}

// Compact channels of every dimension against their points expanded one by one and weighted in
// double precision; each channel ends the pool, so a read past its window would leave the pool.
TEST(BSplineData, CompactChannelsMatchTheirExpandedPoints)
{
    const std::int16_t extremes[] = {32767, -32767, -32768, 0, 1, -1, 12345, -23456};
    const float times[] = {0.0f, 1.0f, 0.5f, 0.13f, 0.77f, 0.999f, -0.1f, 1.2f};
    for (std::uint32_t dimension = 1; dimension <= 4; ++dimension)
    {
        // Seven points make four spans. The times 1.0 and 1.2 both use points 3 to 6, the last
        // ones in the pool, which is where a read too far would show.
        constexpr std::uint32_t Points = 7;
        NiPointer<NiBSplineData> data = new NiBSplineData;
        NiPointer<NiBSplineBasisData> basis = BasisOf(Points);
        std::vector<std::int16_t> points(Points * dimension);
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            // As 5 and 8 share no factor, the index passes through all eight extremes before it
            // repeats; adding the dimension shifts the pattern from one dimension to the next.
            points[i] = extremes[(i * 5 + dimension) % 8];
        }
        const std::int16_t padding[3] = {};
        data->AddCompactControlPoints(padding, 3, 1);
        const std::uint32_t handle = data->AddCompactControlPoints(points.data(), Points, dimension);
        const float offset = 3.5f;
        const float halfRange = 1.25f;
        for (const float t : times)
        {
            SCOPED_TRACE(testing::Message() << "dimension " << dimension << ", t = " << t);
            // Marks the slots so that a write beyond the channel's dimension can be seen
            // afterwards.
            float values[4] = {-9.0f, -9.0f, -9.0f, -9.0f};
            data->EvaluateCompactChannel(t, values, dimension, basis, handle, offset, halfRange);
            NiBSplineCubicBasis reference;
            reference.SetControlPointCount(Points);
            std::int32_t start = 0;
            std::int32_t end = 0;
            reference.Compute(t, start, end);
            float expanded[16];
            // Expands just the four points of the window. Value j of point k then lies at k *
            // dimension + j, and 16 slots are enough for four points of four values.
            DequantizeInt16(points.data() + static_cast<std::size_t>(start) * dimension, 4 * dimension, offset,
                            halfRange, expanded);
            for (std::uint32_t j = 0; j < dimension; ++j)
            {
                double expected = 0.0;
                for (std::uint32_t k = 0; k < 4; ++k)
                {
                    expected += static_cast<double>(reference.GetValue(static_cast<std::int32_t>(k))) *
                                expanded[k * dimension + j];
                }
                if (t == 0.0f || t == 1.0f)
                {
                    // A single weight of 1: exactly the expanded point.
                    EXPECT_EQ(values[j], expanded[(t == 0.0f ? 0 : 3) * dimension + j]) << "value " << j;
                }
                EXPECT_NEAR(values[j], expected, 4e-6) << "value " << j;
            }
            for (std::uint32_t j = dimension; j < 4; ++j)
            {
                EXPECT_EQ(values[j], -9.0f) << "written past the dimension at " << j;
            }
        }
    }
}

// A channel fits when the handle plus the values it reads stays within its own pool: 3 + 4 * 3 =
// 15 just fits the 15 floats, while 4 + 4 * 3 = 16 does not. A dimension of 0 is refused.
TEST(BSplineData, ChannelsAreCheckedAgainstTheirPool)
{
    NiPointer<NiBSplineData> data = new NiBSplineData;
    const float points[15] = {};
    data->AddControlPoints(points, 5, 3);
    const std::int16_t compact[8] = {};
    data->AddCompactControlPoints(compact, 2, 4);
    struct Case
    {
        std::uint32_t m_uiHandle;
        std::uint32_t m_uiDimension;
        std::int32_t m_iCount;
        bool m_bCompact;
        bool m_bFits;
    };
    // The row with dimension 5 and one point would need only 5 floats by its count, but is refused
    // because four points take 20. The last handle would be -16 if read as signed, and must not
    // pass for a small index.
    const Case cases[] = {
        {0, 3, 5, false, true},       {3, 3, 4, false, true},  {4, 3, 4, false, false},
        {0, 3, 6, false, false},      {0, 5, 1, false, false}, {0, 0, 4, false, false},
        {0xFFFF, 1, 4, false, false}, {0, 4, 2, true, false},  {0, 2, 4, true, true},
        {0, 1, 8, true, true},        {1, 1, 8, true, false},  {0xFFFFFFF0u, 3, 4, false, false},
    };
    for (const Case& c : cases)
    {
        // Fewer than four points still reads four.
        EXPECT_EQ(data->ChannelFits(c.m_uiHandle, c.m_uiDimension, *BasisOf(c.m_iCount), c.m_bCompact), c.m_bFits)
            << c.m_uiHandle << " " << c.m_uiDimension << " " << c.m_iCount;
    }
    // Compute still answers for three points, but a basis counts as usable only from four.
    EXPECT_FALSE(BasisOf(3)->IsUsable());
    EXPECT_TRUE(BasisOf(4)->IsUsable());
}

TEST(BSplineData, StreamsEqualityAndClones)
{
    NiPointer<NiBSplineData> data = new NiBSplineData;
    const float points[3] = {1.5f, -2.0f, 8.0f};
    data->AddControlPoints(points, 3, 1);
    const std::int16_t compact[2] = {-32768, 7};
    data->AddCompactControlPoints(compact, 2, 1);
    NiPointer<NiBSplineData> loaded = RoundTrip(data.Get());
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetControlPointCount(), 3u);
    ASSERT_EQ(loaded->GetCompactControlPointCount(), 2u);
    EXPECT_EQ(loaded->GetControlPoints()[2], 8.0f);
    EXPECT_EQ(loaded->GetCompactControlPoints()[0], -32768);

    // Equal counts compare equal whatever the values.
    NiPointer<NiBSplineData> other = new NiBSplineData;
    const float otherPoints[3] = {0, 0, 0};
    const std::int16_t otherCompact[2] = {1, 1};
    other->AddControlPoints(otherPoints, 3, 1);
    // The float counts agree here, but the compact counts are 0 and 2.
    EXPECT_FALSE(other->IsEqualTo(data));
    other->AddCompactControlPoints(otherCompact, 2, 1);
    EXPECT_TRUE(other->IsEqualTo(data));

    NiPointer<NiBSplineData> nothing = new NiBSplineData;
    // Empty pools come back as null arrays, not as allocations of size zero.
    NiPointer<NiBSplineData> empty = RoundTrip(nothing.Get());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetControlPoints(), nullptr);
    EXPECT_EQ(empty->GetCompactControlPoints(), nullptr);
    // Written back as the two zero counts alone.
    EXPECT_EQ(SaveToBytes({empty.Get()}), SaveToBytes({nothing.Get()}));

    NiPointer<NiBSplineBasisData> basis = BasisOf(9);
    NiPointer<NiBSplineBasisData> loadedBasis = RoundTrip(basis.Get());
    ASSERT_NE(loadedBasis, nullptr);
    EXPECT_EQ(loadedBasis->Basis().GetControlPointCount(), 9);
    EXPECT_TRUE(loadedBasis->IsEqualTo(basis));
    EXPECT_FALSE(BasisOf(8)->IsEqualTo(basis));

    // The pool is shared by clones; the basis is copied once per cloning context.
    CloneContext context;
    EXPECT_EQ(data->GetOrCreateClone(context), data.Get());
    NiObjectPtr firstCopy = basis->GetOrCreateClone(context);
    EXPECT_NE(firstCopy.Get(), basis.Get());
    EXPECT_EQ(basis->GetOrCreateClone(context), firstCopy.Get());
    auto* copied = NiDynamicCast<NiBSplineBasisData>(firstCopy.Get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Basis().GetControlPointCount(), 9);
    CloneContext another;
    NiObjectPtr secondCopy = basis->GetOrCreateClone(another);
    // The first copy is still held here, so its address cannot have been reused and different
    // addresses do mean different objects.
    EXPECT_NE(secondCopy.Get(), firstCopy.Get());
}

// A count read from the file must be checked against the bytes that are left before memory is
// reserved or filled from it.
TEST(BSplineDataBadInput, CountsLargerThanTheFileAreRefused)
{
    const std::uint32_t before = NiRefObject::GetTotalObjectCount();
    // The first count times 4 bytes is 2^32, which wraps to 0 in 32 bits. The second matches the
    // three floats that follow, so reading goes on to the compact count and must be refused there.
    for (const std::uint32_t floats : {0x40000000u, 3u})
    {
        SceneBytes b;
        b.Header(NiStream::CurrentVersion, 1).U16(1).String("NiBSplineData").U16(0).U32(0);
        b.U32(floats).F32(1).F32(2).F32(3);
        // A compact count far past the end.
        b.U32(0x7FFFFFFFu).U16(1);
        b.U32(1).U32(0);
        NiStream stream;
        EXPECT_FALSE(stream.LoadFromBuffer(b.Data(), b.Size()));
        EXPECT_EQ(stream.GetLastError(), NiStream::ERROR_CORRUPT);
    }
    // Both failed loads must release whatever objects they had already made.
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
}
