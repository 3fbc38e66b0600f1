/*
 * Tests the B-spline interpolators for float, colour, point and transform values, with plain and
 * compact control points. A channel needs three things to follow a curve: a handle into a pool of
 * control points, that pool, and basis data with a fitting point count. Time is mapped from the
 * interpolator's range onto the curve. Where one of these is missing or does not fit, the constant
 * set by SetValue is the result. The last test covers reading older files and saving and loading
 * again.
 */
#include "AnimationTestSupport.h"

#include "engine/animation/NiBSplineColorInterpolator.h"
#include "engine/animation/NiBSplineCompColorInterpolator.h"
#include "engine/animation/NiBSplineCompFloatInterpolator.h"
#include "engine/animation/NiBSplineCompTransformInterpolator.h"
#include "engine/animation/NiBSplineFloatInterpolator.h"
#include "engine/animation/NiBSplinePoint3Interpolator.h"
#include "engine/animation/NiBSplineTransformInterpolator.h"
#include "engine/main/core/CloneContext.h"

#include <cmath>
#include <vector>

namespace
{
// The count must fit the points of the channel that uses it. The object is returned without a
// reference held, so callers pass it straight to SetBasisData.
NiBSplineBasisData* BasisDataOf(std::int32_t count)
{
    auto* basis = new NiBSplineBasisData;
    basis->Basis().SetControlPointCount(count);
    return basis;
}

// A float channel 0, 1, 2, 3, 4 over the times 2..6.
NiPointer<NiBSplineFloatInterpolator> FloatRamp()
{
    NiPointer<NiBSplineFloatInterpolator> interpolator = new NiBSplineFloatInterpolator;
    NiPointer<NiBSplineData> data = new NiBSplineData;
    const float points[] = {0, 1, 2, 3, 4};
    // AddControlPoints takes five points of one float each and returns the handle of the place
    // they got in the pool, which channel 0 then keeps.
    interpolator->SetControlHandle(data->AddControlPoints(points, 5, 1), 0);
    interpolator->SetData(data);
    interpolator->SetBasisData(BasisDataOf(5));
    // The range need not start at 0: time 4 is the middle of 2 to 6 and so gives the middle point,
    // 2.
    interpolator->SetTimeRange(2.0f, 6.0f);
    return interpolator;
}

float FloatAt(NiInterpolator& interpolator, float time)
{
    // Starts at a value that no test here expects, so a failed evaluation is not mistaken for a
    // result of 0.
    float value = -1.0f;
    EXPECT_TRUE(interpolator.EvaluateFloat(time, nullptr, value)) << "at " << time;
    return value;
}
} // namespace

TEST(BSplineInterpolator, ChannelsRunFromTheFirstToTheLastControlPoint)
{
    NiPointer<NiBSplineFloatInterpolator> ramp = FloatRamp();
    EXPECT_FLOAT_EQ(FloatAt(*ramp, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(FloatAt(*ramp, 6.0f), 4.0f);
    EXPECT_FLOAT_EQ(FloatAt(*ramp, 4.0f), 2.0f) << "a straight line of points stays straight";
    float start = 0, end = 0;
    ramp->GetTimeRange(start, end);
    EXPECT_EQ(start, 2.0f);
    EXPECT_EQ(end, 6.0f);
    // No copy for part of the range is made, and the caller gets null.
    EXPECT_EQ(ramp->CopyForTimeRange(2.0f, 3.0f), nullptr);
    // The channel has control points, so it is not a mere constant.
    EXPECT_FALSE(ramp->ChannelIsPosed(0));

    // An empty range maps every time to the start, with no division by zero.
    ramp->SetTimeRange(3.0f, 3.0f);
    // Even a time far past the range gives the first control point, 0.
    EXPECT_FLOAT_EQ(FloatAt(*ramp, 10.0f), 0.0f);

    NiPointer<NiBSplineFloatInterpolator> fresh = new NiBSplineFloatInterpolator;
    fresh->GetTimeRange(start, end);
    EXPECT_EQ(start, 0.0f);
    EXPECT_EQ(end, 0.0f);
}

TEST(BSplineInterpolator, ChannelsWithoutHandlesKeepTheirConstants)
{
    NiPointer<NiBSplineFloatInterpolator> floats = new NiBSplineFloatInterpolator;
    floats->SetValue(7.5f);
    // The pool is present but no handle was set, so the channel still has nothing to read from it.
    floats->SetData(new NiBSplineData);
    EXPECT_FLOAT_EQ(FloatAt(*floats, 0.3f), 7.5f);
    EXPECT_EQ(floats->ControlPointCount(0), 0u) << "data alone gives no points";
    EXPECT_TRUE(floats->ChannelIsPosed(0));

    // This one has neither pool nor basis, and the constant is still returned.
    NiPointer<NiBSplineColorInterpolator> colors = new NiBSplineColorInterpolator;
    colors->SetValue(NiColorA(0.25f, 0.5f, 0.75f, 1.0f));
    NiColorA color;
    ASSERT_TRUE(colors->EvaluateColor(1.0f, nullptr, color));
    EXPECT_EQ(color.b, 0.75f);

    NiPointer<NiBSplineTransformInterpolator> transform = new NiBSplineTransformInterpolator;
    NiQuatTransform value;
    // A new transform has translation, rotation and scale invalid; evaluation fails until SetValue
    // supplies them.
    EXPECT_FALSE(transform->EvaluateTransform(1.0f, nullptr, value)) << "three invalid parts are no value";
    const NiQuatTransform pose(NiPoint3(1, 2, 3), Quaternion(1, 0, 0, 0), 2.0f);
    transform->SetValue(pose);
    ASSERT_TRUE(transform->EvaluateTransform(1.0f, nullptr, value));
    EXPECT_TRUE(value == pose);
    EXPECT_TRUE(transform->ChannelIsPosed(NiBSplineTransformInterpolator::SCALE));
}

TEST(BSplineInterpolator, ARotationChannelAloneLeavesTranslationAndScale)
{
    NiPointer<NiBSplineTransformInterpolator> transform = new NiBSplineTransformInterpolator;
    NiPointer<NiBSplineData> data = new NiBSplineData;
    // w x y z, a little off unit length, as blended curves are: the result is normalised.
    const float points[] = {1.01f, 0, 0, 0, 1.01f, 0, 0, 0, 0, 0, 0, 0.99f, 0, 0, 0, 0.99f};
    // Four points of four floats: twice (1.01, 0, 0, 0), then twice (0, 0, 0, 0.99).
    transform->SetControlHandle(data->AddControlPoints(points, 4, 4), NiBSplineTransformInterpolator::ROTATE);
    transform->SetData(data);
    transform->SetBasisData(BasisDataOf(4));
    transform->SetTimeRange(0.0f, 1.0f);
    // Translation and scale come from this constant; its rotation is overridden by the channel.
    transform->SetValue(NiQuatTransform(NiPoint3(4, 5, 6), Quaternion(1, 0, 0, 0), 1.5f));

    NiQuatTransform value;
    ASSERT_TRUE(transform->EvaluateTransform(1.0f, nullptr, value));
    EXPECT_TRUE(value.m_kTranslate == NiPoint3(4, 5, 6));
    EXPECT_EQ(value.m_fScale, 1.5f);
    // The last point has z = 0.99, which misses 1 by 0.01. That is more than the tolerance of
    // 0.002, so the check passes only if the result is normalised.
    EXPECT_NEAR(value.m_kRotate.z, 1.0f, 2e-3f);
    EXPECT_NEAR(value.m_kRotate.w, 0.0f, 1e-5f);
    ASSERT_TRUE(transform->EvaluateTransform(0.0f, nullptr, value));
    // Likewise the first point's 1.01 has to become 1.
    EXPECT_NEAR(value.m_kRotate.w, 1.0f, 2e-3f);
}

TEST(BSplineInterpolator, ClonesShareThePoolButNotTheBasis)
{
    NiPointer<NiBSplineFloatInterpolator> first = FloatRamp();
    NiPointer<NiBSplineFloatInterpolator> second = new NiBSplineFloatInterpolator;
    // Both interpolators use the same pool and the same basis object, so the clones can show what
    // is shared and what is copied.
    second->SetData(first->GetData());
    second->SetBasisData(first->GetBasisData());
    const std::uint32_t references = first->GetData()->GetRefCount();

    // One context serves both calls; it remembers the basis copied for the first clone and gives
    // it to the second.
    CloneContext context;
    NiPointer<NiBSplineFloatInterpolator> firstClone = static_cast<NiBSplineFloatInterpolator*>(first->Clone(context));
    NiPointer<NiBSplineFloatInterpolator> secondClone =
        static_cast<NiBSplineFloatInterpolator*>(second->Clone(context));
    EXPECT_EQ(firstClone->GetData(), first->GetData());
    // Each clone adds one reference to the pool, which shows that it is shared and not copied.
    EXPECT_EQ(first->GetData()->GetRefCount(), references + 2);
    EXPECT_NE(firstClone->GetBasisData(), first->GetBasisData());
    EXPECT_EQ(firstClone->GetBasisData(), secondClone->GetBasisData()) << "one basis copy per context";
    EXPECT_TRUE(firstClone->IsEqualTo(first));
    // The clone's handle still fits, because it points into the same pool.
    EXPECT_FLOAT_EQ(FloatAt(*firstClone, 6.0f), 4.0f);
}

TEST(BSplineInterpolator, CompactChannelsScaleTheirPoints)
{
    NiPointer<NiBSplineCompFloatInterpolator> floats = new NiBSplineCompFloatInterpolator;
    NiPointer<NiBSplineData> data = new NiBSplineData;
    const std::int16_t points[] = {-32767, 0, 0, 32767};
    floats->SetControlHandle(data->AddCompactControlPoints(points, 4, 1), 0);
    floats->SetData(data);
    floats->SetBasisData(BasisDataOf(4));
    floats->SetTimeRange(0.0f, 1.0f);
    floats->SetRange(10.0f, 2.0f);
    // A compact point p stands for 10 + 2 * p / 32767, so -32767 gives 8 and 32767 gives 12.
    EXPECT_FLOAT_EQ(FloatAt(*floats, 0.0f), 8.0f);
    EXPECT_FLOAT_EQ(FloatAt(*floats, 1.0f), 12.0f);
    // Four points of one 16-bit value take 8 bytes.
    EXPECT_EQ(floats->ChannelByteSize(0), 8u);

    NiPointer<NiBSplineCompColorInterpolator> colors = new NiBSplineCompColorInterpolator;
    const std::vector<std::int16_t> colorPoints(40, 0);
    // The pool already holds the four float points, so the colour channel must work through its
    // own handle.
    colors->SetControlHandle(data->AddCompactControlPoints(colorPoints.data(), 10, 4), 0);
    colors->SetData(data);
    colors->SetBasisData(BasisDataOf(10));
    // Ten points of four 16-bit values: 10 * 4 * 2 = 80 bytes. The next line asks for a channel
    // that colours do not have and gets 0.
    EXPECT_EQ(colors->ChannelByteSize(0), 80u);
    EXPECT_EQ(colors->ChannelByteSize(1), 0u);
}

TEST(BSplineInterpolatorBadInput, ChannelsOutsideThePoolOrWithoutBasisKeepTheirConstants)
{
    struct Case
    {
        const char* m_pcName;
        std::uint32_t m_uiHandle;
        std::int32_t m_iBasisCount; // 0: no basis
    };
    // The pool holds 15 floats, five points of three. Handle 100 lies past them, and a basis of
    // eight points would need 24 floats. Three points are too few for a curve; four is the
    // smallest count evaluated in the tests above.
    const Case cases[] = {
        {"a handle past the pool", 100, 5},
        {"a basis longer than the channel", 0, 8},
        {"no basis", 0, 0},
        {"a basis of too few points", 0, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pcName);
        NiPointer<NiBSplinePoint3Interpolator> point = new NiBSplinePoint3Interpolator;
        NiPointer<NiBSplineData> data = new NiBSplineData;
        // The pool is filled with 9, so a value read from it would differ from the constant (1, 2,
        // 3).
        const std::vector<float> points(15, 9.0f);
        data->AddControlPoints(points.data(), 5, 3);
        point->SetData(data);
        point->SetControlHandle(c.m_uiHandle, 0);
        if (c.m_iBasisCount > 0)
        {
            point->SetBasisData(BasisDataOf(c.m_iBasisCount));
        }
        point->SetTimeRange(0.0f, 1.0f);
        point->SetValue(NiPoint3(1, 2, 3));
        NiPoint3 value;
        // Evaluation succeeds with the constant in these cases; it does not report failure.
        ASSERT_TRUE(point->EvaluatePoint3(0.5f, nullptr, value));
        EXPECT_TRUE(value == NiPoint3(1, 2, 3));
    }
}

namespace
{
// A file of a transform interpolator (object 0) with its data (1) and basis (2): a scale channel
// of four points and a constant translation and rotation.
SceneBytes TransformFile(std::uint32_t version, std::uint8_t scaleValid)
{
    const bool groups = version <= NiStream::Version(10, 1, 0, 113);
    SceneBytes b;
    b.Header(version, 3).U16(3).String("NiBSplineTransformInterpolator").String("NiBSplineData");
    b.String("NiBSplineBasisData").U16(0).U16(1).U16(2).U32(0);
    if (groups)
    {
        b.U32(0);
    }
    b.F32(0).F32(2).U32(1).U32(2);
    // Translation (1, 2, 3), rotation with w = 1, and scale 5.
    b.F32(1).F32(2).F32(3).F32(1).F32(0).F32(0).F32(0).F32(5);
    if (version <= NiStream::Version(10, 1, 0, 109))
    {
        b.U8(1).U8(1).U8(scaleValid);
    }
    b.U32(0xFFFF).U32(0xFFFF).U32(0xFFFF);
    if (groups)
    {
        b.U32(0);
    }
    // The data block holds no points; the basis after it has a count of four.
    b.U32(0).U32(0);
    if (groups)
    {
        b.U32(0);
    }
    b.U32(4);
    return b.U32(1).U32(0);
}
} // namespace

TEST(BSplineInterpolatorStream, ValidityBytesOfOlderFilesAndRoundTrips)
{
    const SceneBytes old = TransformFile(NiStream::Version(10, 1, 0, 109), 0);
    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(old.Data(), old.Size())) << stream.GetLastErrorMessage();
    auto* transform = NiDynamicCast<NiBSplineTransformInterpolator>(stream.GetObjectAt(0));
    ASSERT_NE(transform, nullptr);
    // The file does contain a scale of 5, but its validity byte is 0 and that decides.
    EXPECT_FALSE(transform->GetValue().IsScaleValid());
    EXPECT_TRUE(transform->GetValue().IsTranslateValid());
    float start = 0, end = 0;
    transform->GetTimeRange(start, end);
    EXPECT_EQ(end, 2.0f);
    ASSERT_NE(transform->GetBasisData(), nullptr);

    // Written back at the current version, without validity bytes, and read the same.
    NiPointer<NiBSplineTransformInterpolator> back = RoundTrip(transform);
    ASSERT_TRUE(back);
    // The scale must come back invalid as well, though the new file has no byte for it.
    EXPECT_TRUE(back->IsEqualTo(transform));

    const SceneBytes current = TransformFile(NiStream::CurrentVersion, 1);
    NiStream currentStream;
    ASSERT_TRUE(currentStream.LoadFromBuffer(current.Data(), current.Size())) << currentStream.GetLastErrorMessage();
    EXPECT_EQ(NiDynamicCast<NiBSplineTransformInterpolator>(currentStream.GetObjectAt(0))->GetValue().m_fScale, 5.0f);

    NiPointer<NiBSplineCompTransformInterpolator> compact = new NiBSplineCompTransformInterpolator;
    compact->SetRange(NiBSplineTransformInterpolator::SCALE, 1.0f, 0.5f);
    compact->SetTimeRange(0.0f, 1.0f);
    NiPointer<NiBSplineCompTransformInterpolator> compactBack = RoundTrip(compact.Get());
    ASSERT_TRUE(compactBack);
    EXPECT_TRUE(compactBack->IsEqualTo(compact));
    // The ranges are kept per channel and are part of the comparison, so changing that of the
    // rotation alone makes the two differ.
    compact->SetRange(NiBSplineTransformInterpolator::ROTATE, 1.0f, 0.5f);
    EXPECT_FALSE(compactBack->IsEqualTo(compact));
}
