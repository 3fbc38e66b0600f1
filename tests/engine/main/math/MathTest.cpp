/*
 * Checks the engine's matrices, transforms, bounding spheres and quaternions against results
 * worked out by hand or by a round trip. Most cases build a value, convert or combine it, and
 * compare within a tolerance that allows for float rounding; simple inputs are compared exactly.
 * The rotation tests also pin down the sign convention that the other types must share. The last
 * test sends a matrix through a stream save to show that writing modifies it.
 */
#include "engine/main/core/NiMemStream.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/math/BoundSphere.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/math/Quaternion.h"
#include "engine/main/math/Transform.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace
{
void ExpectNear(const Matrix3x3& a, const Matrix3x3& b, float tolerance = 1e-5f)
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tolerance) << i << "," << j;
        }
    }
}

float Determinant(const Matrix3x3& m)
{
    Matrix3x3 adjugate;
    m.Invert(adjugate);
    // Expansion along the first row. For orthonormal rows the result is +1 for a rotation and -1
    // for a reflection.
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
           m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
           m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
}
} // namespace

TEST(EngineMath, RotationConventionAndConstants)
{
    EXPECT_FLOAT_EQ(EngineMathConstants::Pi, 3.1415927f);
    EXPECT_FLOAT_EQ(EngineMathConstants::TwoPi, 2.0f * EngineMathConstants::Pi);
    Matrix3x3 z;
    z.SetRotationAboutZ(EngineMathConstants::HalfPi);
    // The positive sine sits in row 0, column 1, so this is the transpose of the usual
    // column-vector rotation.
    EXPECT_NEAR(z.m[0][1], 1.0f, 1e-6f);
    EXPECT_NEAR(z.m[1][0], -1.0f, 1e-6f);
    Matrix3x3 axis;
    axis.SetRotationAboutAxis(0.7f, 0.0f, 0.0f, 1.0f);
    Matrix3x3 direct;
    direct.SetRotationAboutZ(0.7f);
    ExpectNear(axis, direct);
}

TEST(EngineMath, EulerAnglesRoundTripAndGimbal)
{
    // The middle angle stays inside plus or minus pi/2, where the three angles can be recovered
    // uniquely; 1.5 is close to that limit.
    for (float b : {-1.2f, -0.3f, 0.0f, 0.8f, 1.5f})
    {
        Matrix3x3 m;
        m.ComposeFromAngles(0.4f, b, -0.9f);
        float first = 0, second = 0, third = 0;
        EXPECT_TRUE(m.DecomposeToAngles(first, second, third));
        EXPECT_NEAR(first, 0.4f, 2e-4f);
        EXPECT_NEAR(second, b, 2e-4f);
        EXPECT_NEAR(third, -0.9f, 2e-4f);
    }
    Matrix3x3 gimbal;
    gimbal.ComposeFromAngles(0.4f, EngineMathConstants::HalfPi, 0.2f);
    // Sets the entry to exactly 1, so the gimbal case does not depend on how the sine was rounded.
    gimbal.m[2][0] = 1.0f;
    // The third angle starts at 1, so finding 0 afterwards proves that the call wrote it.
    float first = 0, second = 0, third = 1;
    // At the pole the outer two angles turn about the same axis. The split is not unique, so the
    // call returns false and puts 0 in the third.
    EXPECT_FALSE(gimbal.DecomposeToAngles(first, second, third));
    EXPECT_EQ(third, 0.0f);
    EXPECT_FLOAT_EQ(second, EngineMathConstants::HalfPi);
}

TEST(EngineMath, InverseAndSingularMatrices)
{
    Matrix3x3 m;
    m.ComposeFromAnglesXYZ(0.3f, -0.6f, 1.1f);
    // With a scale of 2 the inverse is no longer the transpose, so returning the transpose would
    // fail here.
    m = m.MultiplyScalar(2.0f);
    Matrix3x3 inverse;
    ASSERT_TRUE(m.Invert(inverse));
    ExpectNear(m * inverse, Matrix3x3::IDENTITY);

    // det = 5e-7
    Matrix3x3 singular(5e-7f, 0, 0, 0, 1, 0, 0, 0, 1);
    Matrix3x3 out;
    EXPECT_FALSE(singular.Invert(out));
    Matrix3x3 zero;
    zero.SetZero();
    EXPECT_TRUE(singular.InverseOrZero().Equals(zero));
}

TEST(EngineMath, EigenSolver)
{
    Matrix3x3 diagonal(3, 0, 0, 0, -1, 0, 0, 0, 7);
    NiPoint3 values;
    Matrix3x3 vectors;
    EXPECT_TRUE(diagonal.EigenSolveSymmetric(values, vectors));
    // The eigenvalues stay in diagonal order and are not sorted.
    EXPECT_EQ(values, NiPoint3(3, -1, 7));
    ExpectNear(vectors, Matrix3x3::IDENTITY);

    Matrix3x3 symmetric(4, 1, 2, 1, 3, 0.5f, 2, 0.5f, 5);
    ASSERT_TRUE(symmetric.EigenSolveSymmetric(values, vectors));
    // A determinant of +1 means the eigenvectors form a right-handed set.
    EXPECT_NEAR(Determinant(vectors), 1.0f, 1e-4f);
    const float lambda[3] = {values.x, values.y, values.z};
    for (int i = 0; i < 3; ++i)
    {
        // Eigenvectors are the rows of the matrix, with row i belonging to lambda[i].
        const NiPoint3 v(vectors.m[i][0], vectors.m[i][1], vectors.m[i][2]);
        EXPECT_NEAR(v.Length(), 1.0f, 1e-4f);
        const NiPoint3 av = symmetric * v;
        // An eigenpair satisfies A v = lambda v, so the length of the difference must vanish.
        EXPECT_NEAR((av - v * lambda[i]).Length(), 0.0f, 1e-3f) << "eigenpair " << i;
    }
}

TEST(EngineMath, TransformsComposeAndInvert)
{
    Transform a;
    a.m_Rotate.ComposeFromAngles(0.2f, 0.4f, -0.3f);
    a.m_Translate = NiPoint3(1, -2, 3);
    a.m_fScale = 2.5f;
    const Transform identity = ComposeTransforms(a, a.InvertedCopy());
    ExpectNear(identity.m_Rotate, Matrix3x3::IDENTITY);
    EXPECT_NEAR(identity.m_Translate.Length(), 0.0f, 1e-5f);
    EXPECT_NEAR(identity.m_fScale, 1.0f, 1e-6f);

    Transform parent;
    parent.m_Translate = NiPoint3(1, 0, 0);
    parent.m_fScale = 2.0f;
    Transform child;
    child.m_Translate = NiPoint3(1, 0, 0);
    child.m_fScale = 3.0f;
    const Transform world = ComposeTransforms(parent, child);
    // The parent's scale applies to the child's offset before the parent's own offset is added: 1
    // + 2 * 1 = 3. The scales multiply to 6.
    EXPECT_EQ(world.m_Translate, NiPoint3(3, 0, 0));
    EXPECT_EQ(world.m_fScale, 6.0f);
    EXPECT_TRUE(world.Differs(parent));
    EXPECT_FALSE(world.Differs(world));
}

TEST(EngineMath, BoundsMerge)
{
    BoundSphere a;
    a.Set(NiPoint3(0, 0, 0), 1);
    BoundSphere b;
    b.Set(NiPoint3(4, 0, 0), 1);
    BoundSphere merged = a;
    merged.EncloseSphere(b);
    // Along x the spheres reach from -1 to 5, which gives centre 2 and radius 3.
    EXPECT_EQ(merged.m_kCenter, NiPoint3(2, 0, 0));
    EXPECT_EQ(merged.m_fRadius, 3.0f);

    BoundSphere big;
    // Spans -2 to 4 along x and so contains a, which spans -1 to 1. Merging in either order must
    // give this sphere unchanged.
    big.Set(NiPoint3(1, 0, 0), 3);
    BoundSphere swallowed = a;
    swallowed.EncloseSphere(big);
    EXPECT_TRUE(swallowed.Equals(big));
    BoundSphere kept = big;
    kept.EncloseSphere(a);
    EXPECT_TRUE(kept.Equals(big));

    const NiPoint3 points[] = {{-1, 0, 0}, {3, 0, 0}, {1, 1, 0}};
    BoundSphere fitted;
    fitted.ComputeFromPoints(3, points);
    // The centre is the middle of the bounding box, x from -1 to 3 and y from 0 to 1, not the mean
    // of the points, whose y would be 1/3. The farthest points are 2 away in x and 0.5 in y, hence
    // the root of 4.25.
    EXPECT_EQ(fitted.m_kCenter, NiPoint3(1, 0.5f, 0));
    EXPECT_NEAR(fitted.m_fRadius, std::sqrt(4.25f), 1e-6f);
    // No points must reset the radius left by the previous fit.
    fitted.ComputeFromPoints(0, points);
    EXPECT_EQ(fitted.m_fRadius, 0.0f);

    Transform t;
    t.m_Translate = NiPoint3(0, 5, 0);
    t.m_fScale = 2;
    BoundSphere moved;
    moved.Transform(merged, t);
    // The centre is scaled, then moved: 2 * 2 = 4 in x and 0 + 5 in y. The radius scales from 3 to
    // 6.
    EXPECT_EQ(moved.m_kCenter, NiPoint3(4, 5, 0));
    EXPECT_EQ(moved.m_fRadius, 6.0f);
}

TEST(EngineMath, QuaternionConversions)
{
    Quaternion q;
    q.FromRotation(Matrix3x3::IDENTITY);
    EXPECT_EQ(q, Quaternion(1, 0, 0, 0));

    Matrix3x3 half;
    half.SetRotationAboutZ(EngineMathConstants::Pi);
    q.FromRotation(half);
    // A half turn has w = 0, and q and -q are the same rotation, so the sign of z is left open.
    EXPECT_NEAR(std::fabs(q.z), 1.0f, 1e-5f);
    EXPECT_NEAR(q.w, 0.0f, 1e-5f);

    float angle = 1;
    NiPoint3 axis(1, 1, 1);
    // A vector part this short counts as no rotation. Angle and axis start out non-zero, so the
    // zeros must come from the call.
    Quaternion(1, 0.0005f, 0, 0).ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, NiPoint3::ZERO);

    Quaternion log;
    Quaternion::Log(log, Quaternion(1, 0, 0, 0));
    EXPECT_EQ(log, Quaternion(0, 0, 0, 0));
    Quaternion::Log(log, Quaternion(0, 1, 0, 0));
    // With w = 0 the half angle is pi/2, and the logarithm is that angle along the unit axis x.
    EXPECT_NEAR(log.x, EngineMathConstants::HalfPi, 1e-6f);

    Quaternion a;
    a.FromAngleAxis(0.3f, NiPoint3(0, 0, 1));
    Quaternion b;
    b.FromAngleAxis(1.3f, NiPoint3(0, 0, 1));
    const Quaternion mid = ApproximateSphericalBlend(0.5f, a, b);
    Quaternion expected;
    // Half way between 0.3 and 1.3 about the same axis is 0.8; the wider tolerance allows for the
    // approximate blend.
    expected.FromAngleAxis(0.8f, NiPoint3(0, 0, 1));
    EXPECT_NEAR(mid.w, expected.w, 2e-3f);
    EXPECT_NEAR(mid.z, expected.z, 2e-3f);
}

TEST(EngineMath, WritingSnapsNearZeroEntries)
{
    // The first two entries must become 0 and the third must survive, so the cut-off includes 1e-8
    // and lies below 2e-8.
    Matrix3x3 m(5e-9f, -1e-8f, 2e-8f, 0, 1, 0, 0, 0, 1);
    NiStream stream;
    NiMemStream memory;
    // A save pass writes through the stream; the matrix itself is changed as it is written.
    struct Writer : NiObject
    {
        Matrix3x3* matrix;
        void WriteToStream(NiStream& s) override { matrix->WriteToStream(s); }
    };
    NiPointer<Writer> writer = new Writer;
    writer->matrix = &m;
    // As a top object the writer is reached by the save, which then calls its WriteToStream.
    stream.InsertTopObject(writer);
    stream.SaveToBinaryStream(memory);
    EXPECT_EQ(m.m[0][0], 0.0f);
    EXPECT_EQ(m.m[0][1], 0.0f);
    EXPECT_EQ(m.m[0][2], 2e-8f);
}
