/*
 * Checks how a curve through position keys, driven by a second curve of percent keys, gives an
 * object its place and heading over time. The percent keys turn a time into a fraction of the
 * path, LocateSegment turns the fraction into two key indices and a parameter between them, and
 * position and orientation follow from that segment. Small builders make the key data that the
 * tests share, and the tests reach a curve through an interpolator, through a controller or
 * directly. Expected values come from paths simple enough to work out by hand or from a separate
 * integration.
 */
#include "AnimationTestSupport.h"
#include "InterpolatorKeys.h"

#include "engine/animation/NiPathController.h"
#include "engine/animation/NiPathInterpolator.h"
#include "engine/animation/NiQuatTransform.h"
#include "engine/main/scene/NiNode.h"

#include <cmath>

namespace
{
constexpr float Pi = 3.14159265f;

// The data comes back with no reference held, so each caller hands it on at once to a NiPointer,
// an interpolator or a curve. The key type is used twice, to build the keys and to store them, and
// the two must agree.
NiPosData* PathData(KeyForm type, const std::vector<PosKeyDef>& keys)
{
    auto* data = new NiPosData;
    data->PutKeys(MakePosKeys(type, keys), static_cast<std::uint32_t>(keys.size()), type);
    return data;
}

// Time 0 to 1 maps to fraction 0 to 1.
NiFloatData* LinearPercent()
{
    auto* data = new NiFloatData;
    data->PutKeys(MakeFloatKeys(LINKEY, {{0, 0}, {1, 1}}), 2, LINKEY);
    return data;
}

// Along +X with uneven key times: by key time 0.5 is at x = 2, by length at x = 5.
NiPosData* UnevenStraightPath()
{
    // Half the key time covers 2 units and the other half 8, so a result by key time cannot be
    // mistaken for one by length. At 0.5 the length puts the point 3/8 of the way from key 1 to
    // key 2.
    return PathData(LINKEY, {{0, NiPoint3(0, 0, 0)}, {0.5f, NiPoint3(2, 0, 0)}, {1, NiPoint3(10, 0, 0)}});
}

// A quarter turn in the XY plane.
NiPosData* BentPath()
{
    // Each key gives its position, incoming tangent and outgoing tangent. The curve leaves along
    // +X and arrives along +Y; in the middle its derivative is (12.5, 12.5, 0).
    return PathData(BEZKEY, {{0, NiPoint3(0, 0, 0), NiPoint3(), NiPoint3(10, 0, 0)},
                             {1, NiPoint3(10, 10, 0), NiPoint3(0, 10, 0), NiPoint3()}});
}

// A failed evaluation is reported here but does not stop the caller, which then goes on with the
// translation left in value.
NiPoint3 PositionAt(NiPathInterpolator& path, float time)
{
    NiQuatTransform value;
    EXPECT_TRUE(path.EvaluateTransform(time, nullptr, value));
    return value.m_kTranslate;
}
} // namespace

TEST(PathInterpolator, APercentOfOnePutsTheObjectOnTheLastKey)
{
    NiPointer<NiPathInterpolator> path = new NiPathInterpolator(UnevenStraightPath(), LinearPercent());
    // No segment starts at the last key, so the fraction 1 has to belong to the segment before it,
    // keys 1 and 2, with the parameter at exactly 1.
    const PathCurve::Segment segment = path->Path().LocateSegment(1.0f);
    EXPECT_EQ(segment.m_uiFirst, 1u);
    EXPECT_EQ(segment.m_uiSecond, 2u);
    EXPECT_EQ(segment.m_fU, 1.0f);
    EXPECT_EQ(PositionAt(*path, 1.0f), NiPoint3(10, 0, 0));
    // By key time the middle of the percent range is the middle key.
    ExpectNear(PositionAt(*path, 0.5f), NiPoint3(2, 0, 0));
}

TEST(PathInterpolator, ConstantSpeedFoldsTheFractionIntoOneLap)
{
    NiPointer<NiPathInterpolator> path = new NiPathInterpolator(UnevenStraightPath(), LinearPercent());
    path->Path().SetFlag(PathCurve::PATH_CONSTANT_SPEED, true);
    // -0.25 folds to 0.75 and x = 7.5, and 1.25 folds to 0.25 and x = 2.5. Exactly 1 is kept as
    // the end of the path, x = 10, while 2 folds to 0 and lands on the start.
    const struct
    {
        float m_fPercent;
        float m_fX;
    } cases[] = {{0.5f, 5.0f}, {-0.25f, 7.5f}, {1.25f, 2.5f}, {1.0f, 10.0f}, {0.0f, 0.0f}, {2.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_fPercent);
        const PathCurve::Segment segment = path->Path().LocateSegment(c.m_fPercent);
        ExpectNear(path->Path().PositionAt(segment), NiPoint3(c.m_fX, 0, 0), 1e-3f);
    }
    // The test makes no BuildLengthTable call itself, so the length 2 + 8 = 10 and the cleared
    // dirty flag show that the curve brings its table up to date on its own.
    EXPECT_NEAR(path->Path().GetTotalLength(), 10.0f, 1e-4f);
    EXPECT_FALSE(path->Path().GetFlag(PathCurve::PATH_LENGTHS_DIRTY));
}

TEST(PathInterpolator, ArcLengthsMatchADenseIntegrationOfTheSameCurve)
{
    const NiPoint3 p0(0, 0, 0);
    const NiPoint3 p1(10, 4, -3);
    const NiPoint3 out0(12, -6, 2);
    const NiPoint3 in1(-3, 9, 5);
    NiPointer<NiPosData> data = PathData(BEZKEY, {{0, p0, NiPoint3(), out0}, {1, p1, in1, NiPoint3()}});
    PathCurve curve;
    curve.SetPathData(data);

    // The cubic Hermite segment, in double precision.
    auto derivative = [&](double u, int axis)
    {
        auto c = [](const NiPoint3& p, int a) { return static_cast<double>(a == 0 ? p.x : (a == 1 ? p.y : p.z)); };
        const double delta = c(p1, axis) - c(p0, axis);
        const double m0 = c(out0, axis);
        const double m1 = c(in1, axis);
        // The derivative of the Hermite polynomial, grouped by powers of u. At u = 0 it is m0, and
        // at u = 1 the terms reduce to m1, which is a quick check after any change here.
        return m0 + 2.0 * u * (3.0 * delta - 2.0 * m0 - m1) + 3.0 * u * u * (m0 + m1 - 2.0 * delta);
    };
    auto speed = [&](double u)
    {
        const double x = derivative(u, 0);
        const double y = derivative(u, 1);
        const double z = derivative(u, 2);
        return std::sqrt(x * x + y * y + z * z);
    };
    // Simpson's rule over 20,000 intervals.
    auto dense = [&](double end)
    {
        // Simpson's rule needs an even number of intervals: the inner samples alternate between
        // the weights 4 and 2, starting and ending with 4, and the two ends count once.
        const int n = 20000;
        const double h = end / n;
        double sum = speed(0.0) + speed(end);
        for (int i = 1; i < n; ++i)
        {
            sum += (i % 2 ? 4.0 : 2.0) * speed(i * h);
        }
        return sum * h / 3.0;
    };
    // The speed is the root of a quartic, which five points integrate to within a few parts in
    // ten thousand on a segment this bent.
    for (float u : {0.25f, 0.6f, 1.0f})
    {
        SCOPED_TRACE(u);
        const double expected = dense(u);
        // The tolerance is a share of the length up to u, so the short stretch to 0.25 is held to
        // the same relative accuracy as the whole segment.
        EXPECT_NEAR(curve.ArcLength(0, 1, u), expected, expected * 5e-4);
    }
    EXPECT_NEAR(curve.BuildLengthTable(), dense(1.0), dense(1.0) * 5e-4);
    // There is one entry per key, and the first is 0 because no path lies before it.
    ASSERT_EQ(curve.GetLengths().size(), 2u);
    EXPECT_EQ(curve.GetLengths()[0], 0.0f);
}

TEST(PathInterpolator, FollowingOrientsAlongThePath)
{
    NiPointer<NiPathInterpolator> path = new NiPathInterpolator(UnevenStraightPath(), LinearPercent());
    path->Path().SetFlag(PathCurve::PATH_FOLLOW, true);
    NiQuatTransform value;
    // Time 0.25 lies on the first segment, which runs along +X. Local X already points that way,
    // so following gives the identity.
    ASSERT_TRUE(path->EvaluateTransform(0.25f, nullptr, value));
    ExpectSameRotation(value.m_kRotate, Quaternion(1, 0, 0, 0));
    // The path leaves the scale alone.
    EXPECT_FALSE(value.IsScaleValid());

    // Flipped, the object faces backwards along the path. On a path along +X that is a half turn
    // about Z, which leaves local Z where it was.
    path->Path().SetFlag(PathCurve::PATH_FLIP, true);
    ASSERT_TRUE(path->EvaluateTransform(0.75f, nullptr, value));
    ExpectSameRotation(value.m_kRotate, AboutZ(Pi));

    // The follow axis Y turns local Y onto the path direction.
    path->Path().SetFlag(PathCurve::PATH_FLIP, false);
    path->Path().SetFollowAxis(1);
    // Asked with two key indices and a parameter, so neither time nor percent is involved. Column
    // 1 is where local Y ends up.
    const Matrix3x3 matrix = path->Path().OrientationMatrix(0, 1, 0.5f);
    ExpectNear(matrix.GetColumn(1), NiPoint3(1, 0, 0));
}

TEST(PathInterpolator, BankingScalesWithCurvature)
{
    PathCurve curve;
    curve.SetPathData(BentPath());
    curve.SetFlag(PathCurve::PATH_FOLLOW, true);
    // Taken before banking is switched on, because the expected matrices below start from this
    // orientation.
    const Matrix3x3 level = curve.OrientationMatrix(0, 1, 0.5f);
    NiPoint3 tangent;
    NiPoint3 normal;
    NiPoint3 binormal;
    float curvature = 0.0f;
    const NiPosData* data = curve.GetPathData();
    NiPosKey::CurvatureFrame(0.5f, data->GetKeys(), NiAnimKey::At(data->GetKeys(), 1, data->GetKeySize()), BEZKEY,
                             tangent, normal, binormal, curvature);
    ASSERT_GT(curvature, 0.0f);

    curve.SetFlag(PathCurve::PATH_BANK, true);
    curve.SetMaxBankAngle(0.3f);
    curve.SetBankDir(-1);
    // The size of the angle is 0.3 times 4/Pi times atan(curvature / maximum), with the factor
    // after 0.3 limited to 1, and the bank direction gives the sign. A ratio of 1 gives the full
    // 0.3. A ratio of 0.5 gives a factor of about 0.59 and an angle of 0.177. A ratio of 2 would
    // give 1.41 and is cut back to 1.
    const struct
    {
        float m_fMaxCurvature;
        float m_fAngle;
    } cases[] = {
        {curvature, -0.3f},
        {2.0f * curvature, -0.3f * (4.0f / Pi) * std::atan(0.5f)},
        {0.5f * curvature, -0.3f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_fMaxCurvature);
        curve.SetMaxCurvature(c.m_fMaxCurvature);
        Matrix3x3 bank;
        bank.SetRotationAboutAxis(c.m_fAngle, tangent.x, tangent.y, tangent.z);
        // The tangent is given in the space the path lies in, so the bank stands on the left and
        // turns the already oriented object. The other order would turn it about a different axis.
        const Matrix3x3 expected = bank * level;
        const Matrix3x3 banked = curve.OrientationMatrix(0, 1, 0.5f);
        for (int column = 0; column < 3; ++column)
        {
            ExpectNear(banked.GetColumn(column), expected.GetColumn(column));
        }
    }

    // A straight path has curvature 0 everywhere and does not bank, whatever its maximum.
    PathCurve straight;
    straight.SetPathData(UnevenStraightPath());
    straight.SetFlags(PathCurve::PATH_OPEN | PathCurve::PATH_FOLLOW | PathCurve::PATH_BANK);
    straight.SetMaxBankAngle(0.3f);
    // With a maximum of 0 the ratio of curvature to maximum would be 0/0, so this case shows that
    // no such result reaches the matrix.
    for (float maximum : {1.0f, 0.0f})
    {
        straight.SetMaxCurvature(maximum);
        EXPECT_EQ(straight.OrientationMatrix(0, 1, 0.5f), Matrix3x3::IDENTITY) << maximum;
    }
}

TEST(PathInterpolator, TheSameTimeTwiceDoesNotSearchAgain)
{
    // The test keeps its own reference to the data so that it can change a key underneath the
    // interpolator.
    NiPointer<NiPosData> data = UnevenStraightPath();
    NiPointer<NiPathInterpolator> path = new NiPathInterpolator(data, LinearPercent());
    const NiPoint3 first = PositionAt(*path, 0.75f);
    // The last key moves without the interpolator being told. A fresh evaluation at 0.75 would now
    // give (1, 25, 0), so getting (6, 0, 0) again shows that the earlier result was kept. The new
    // time 0.8 forces an evaluation, which sees the change.
    static_cast<NiPosKey*>(NiAnimKey::At(data->GetKeys(), 2, data->GetKeySize()))->m_kValue = NiPoint3(0, 50, 0);
    EXPECT_EQ(PositionAt(*path, 0.75f), first);
    EXPECT_NE(PositionAt(*path, 0.8f), first);
}

TEST(PathInterpolator, ShortOrDegeneratePathsStayDefined)
{
    // One key: its position, no turn.
    NiPointer<NiPathInterpolator> single =
        new NiPathInterpolator(PathData(LINKEY, {{0, NiPoint3(3, 4, 5)}}), LinearPercent());
    // Following needs a direction and constant speed needs a length, and a single key has neither.
    single->Path().SetFlags(PathCurve::DefaultFlags | PathCurve::PATH_FOLLOW | PathCurve::PATH_CONSTANT_SPEED);
    NiQuatTransform value;
    ASSERT_TRUE(single->EvaluateTransform(0.5f, nullptr, value));
    EXPECT_EQ(value.m_kTranslate, NiPoint3(3, 4, 5));
    ExpectSameRotation(value.m_kRotate, Quaternion(1, 0, 0, 0));

    // Two keys at one time give the first key of the pair.
    PathCurve equal;
    equal.SetPathData(PathData(
        LINKEY,
        {{0, NiPoint3(0, 0, 0)}, {0.5f, NiPoint3(1, 0, 0)}, {0.5f, NiPoint3(2, 0, 0)}, {1, NiPoint3(3, 0, 0)}}));
    // Keys 1 and 2 have no time between them to divide by, so the parameter has to be set to 0 and
    // not computed.
    const PathCurve::Segment segment = equal.LocateSegment(0.5f);
    EXPECT_EQ(segment.m_uiFirst, 1u);
    EXPECT_EQ(segment.m_fU, 0.0f);
    // Keys at one place have no length: constant speed stays at the start.
    PathCurve still;
    still.SetPathData(PathData(LINKEY, {{0, NiPoint3(1, 1, 1)}, {1, NiPoint3(1, 1, 1)}}));
    still.SetFlag(PathCurve::PATH_CONSTANT_SPEED, true);
    EXPECT_EQ(still.PositionAt(still.LocateSegment(0.5f)), NiPoint3(1, 1, 1));

    // A cached segment beyond keys that shrank behind the curve's back is not trusted.
    NiPointer<NiPosData> data = PathData(
        LINKEY, {{0, NiPoint3()}, {0.25f, NiPoint3()}, {0.5f, NiPoint3()}, {0.75f, NiPoint3()}, {1, NiPoint3()}});
    PathCurve shrinking;
    shrinking.SetPathData(data);
    // The search leaves segment 3 behind as the last one found, since 0.9 lies between the keys at
    // 0.75 and 1.
    EXPECT_EQ(shrinking.LocateSegment(0.9f).m_uiFirst, 3u);
    // The keys are replaced through the data and not through the curve, while only indices 0 and 1
    // remain. The next search must end on those two keys, with the parameter 0.5 and x = 2.
    data->PutKeys(MakePosKeys(LINKEY, {{0, NiPoint3(0, 0, 0)}, {1, NiPoint3(4, 0, 0)}}), 2, LINKEY);
    const PathCurve::Segment shrunk = shrinking.LocateSegment(0.5f);
    EXPECT_EQ(shrunk.m_uiFirst, 0u);
    ExpectNear(shrinking.PositionAt(shrunk), NiPoint3(2, 0, 0));

    // Without path or percent keys nothing is evaluated.
    NiPointer<NiPathInterpolator> empty = new NiPathInterpolator(nullptr, LinearPercent());
    EXPECT_FALSE(empty->EvaluateTransform(0.5f, nullptr, value));
    // The start begins at 1 so that the 0 expected below has to be written by the call. With no
    // path, the percent keys alone can supply the range.
    float start = 1.0f;
    float end = 1.0f;
    empty->GetTimeRange(start, end);
    EXPECT_EQ(start, 0.0f);
    EXPECT_EQ(end, 1.0f);
}

TEST(PathInterpolator, CloningCopiesTheDataAndTheLengths)
{
    NiPointer<NiPathInterpolator> path = new NiPathInterpolator(BentPath(), LinearPercent());
    // Constant speed, following and banking are on together, so the lengths, the maximum curvature
    // and the bank angle all have a part in the transforms compared below.
    path->Path().SetFlags(PathCurve::DefaultFlags | PathCurve::PATH_CONSTANT_SPEED | PathCurve::PATH_FOLLOW |
                          PathCurve::PATH_BANK);
    path->Path().SetMaxBankAngle(0.5f);
    NiPointer<NiPathInterpolator> clone = NiDynamicCast<NiPathInterpolator>(path->CloneObject());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->Path().GetPathData(), path->Path().GetPathData());
    EXPECT_NE(clone->Path().GetPercentData(), path->Path().GetPercentData());
    EXPECT_GT(clone->Path().GetTotalLength(), 0.0f);
    EXPECT_EQ(clone->Path().GetMaxCurvature(), path->Path().GetMaxCurvature());
    // Brings the source's own length table up to date before the two objects are compared as a
    // whole.
    path->Path().BuildLengthTable();
    EXPECT_TRUE(clone->IsEqualTo(path));
    NiQuatTransform a;
    NiQuatTransform b;
    ASSERT_TRUE(path->EvaluateTransform(0.4f, nullptr, a));
    ASSERT_TRUE(clone->EvaluateTransform(0.4f, nullptr, b));
    EXPECT_EQ(a, b);

    // A slice keeps the path and cuts the percent keys.
    NiPointer<NiInterpolator> slice = path->CopyForTimeRange(0.5f, 1.0f);
    auto* sliced = NiDynamicCast<NiPathInterpolator>(slice.Get());
    ASSERT_NE(sliced, nullptr);
    EXPECT_EQ(sliced->KeyCountOf(NiPathInterpolator::PATH), 2u);
    // Of the percent keys at times 0 and 1, only the second lies in [0.5, 1]. The path's keys are
    // placed by fraction and not by time, so cutting them would change the route itself.
    EXPECT_EQ(sliced->KeyCountOf(NiPathInterpolator::PERCENT), 1u);
}

TEST(PathController, MovesItsTargetOnlyWithBothCurves)
{
    NiPointer<NiNode> target = new NiNode;
    // The starting rotation is not the identity, so a controller that wrote an identity over it
    // would be noticed.
    const Matrix3x3 turned = Matrix3x3().SetRotationAboutZ(0.5f);
    target->SetRotate(turned);
    target->SetTranslate(NiPoint3(-1, -1, -1));
    NiPointer<NiPathController> controller = new NiPathController;
    controller->BindTarget(target);
    controller->SetKeyTimes(0.0f, 1.0f);
    controller->Path().SetPathData(UnevenStraightPath());

    // Without percentage keys the target stays.
    controller->UpdateAtTime(0.5f);
    EXPECT_EQ(target->GetTranslate(), NiPoint3(-1, -1, -1));

    controller->Path().SetPercentData(LinearPercent());
    controller->Path().SetFlag(PathCurve::PATH_CONSTANT_SPEED, true);
    controller->UpdateAtTime(1.0f);
    ExpectNear(target->GetTranslate(), NiPoint3(10, 0, 0));
    // Without following the rotation is not touched.
    EXPECT_EQ(target->GetRotate(), turned);

    controller->Path().SetFlag(PathCurve::PATH_FOLLOW, true);
    controller->Path().SetFlag(PathCurve::PATH_FLIP, true);
    controller->UpdateAtTime(0.5f);
    // By length the fraction 0.5 is at x = 5, where key time would give 2.
    ExpectNear(target->GetTranslate(), NiPoint3(5, 0, 0), 1e-3f);
    ExpectNear(target->GetRotate().GetColumn(0), NiPoint3(-1, 0, 0));
    // The controller lets go of the target while both objects are still alive.
    controller->BindTarget(nullptr);
}
