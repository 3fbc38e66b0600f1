#include "engine/main/math/Matrix3x3.h"
#include "engine/main/math/Quaternion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// The two constants of the approximate normalisation and its refinement step, in the single
// precision the engine uses.
const double NormalizeExpansion = 0.9590659737586975;
const float NormalizeR = static_cast<float>(1.000311017036438 / std::sqrt(NormalizeExpansion));
const float NormalizeO =
    static_cast<float>(-0.5 * 1.000311017036438 / (std::sqrt(NormalizeExpansion) * NormalizeExpansion));
const float NormalizeM0 = static_cast<float>(NormalizeExpansion);

float ScaleAfter(float m, int refinements)
{
    float t = (m - NormalizeM0) * NormalizeO + NormalizeR;
    for (int i = 0; i < refinements; ++i)
    {
        t = t * (NormalizeR + NormalizeO * (m * (t * t) - NormalizeM0));
    }
    return t;
}

struct ExactQuaternion
{
    double w, x, y, z;
};

// Exact spherical interpolation in double precision (no shortest-arc flip).
ExactQuaternion ExactSlerp(double t, const Quaternion& p, const Quaternion& q)
{
    const double dot = static_cast<double>(p.w) * q.w + static_cast<double>(p.x) * q.x +
                       static_cast<double>(p.y) * q.y + static_cast<double>(p.z) * q.z;
    const double angle = std::acos(std::clamp(dot, -1.0, 1.0));
    double a = 1.0 - t;
    double b = t;
    if (std::sin(angle) > 1e-12)
    {
        a = std::sin((1.0 - t) * angle) / std::sin(angle);
        b = std::sin(t * angle) / std::sin(angle);
    }
    return {a * p.w + b * q.w, a * p.x + b * q.x, a * p.y + b * q.y, a * p.z + b * q.z};
}
} // namespace

TEST(QuaternionHelpers, ApproximateNormalizeRefinesBelowItsThresholds)
{
    struct Case
    {
        Quaternion q;
        float m;
        int refinements;
    };
    for (const Case& c : {Case{Quaternion(1, 0, 0, 0), 1.0f, 0}, Case{Quaternion(0.5f, 0.5f, 0.5f, 0), 0.75f, 1},
                          Case{Quaternion(0.5f, 0.5f, 0, 0), 0.5f, 2}})
    {
        Quaternion q = c.q;
        q.ApproximateNormalize();
        const float scale = ScaleAfter(c.m, c.refinements);
        EXPECT_EQ(q, c.q.Scaled(scale)) << c.m;
        for (int other = 0; other <= 2; ++other)
        {
            if (other != c.refinements)
            {
                EXPECT_NE(q, c.q.Scaled(ScaleAfter(c.m, other))) << c.m << " with " << other;
            }
        }
    }
    Quaternion unit(1, 0, 0, 0);
    unit.ApproximateNormalize();
    EXPECT_NEAR(unit.w, 0.99964f, 5e-6f);

    // Close to unit length over the squared lengths that blends of unit quaternions produce.
    for (float m = 0.4f; m <= 1.0f; m += 0.01f)
    {
        Quaternion q(std::sqrt(m), 0, 0, 0);
        q.ApproximateNormalize();
        EXPECT_NEAR(q.w, 1.0f, 5e-4f) << m;
    }
}

TEST(QuaternionHelpers, ScalingAndTheExponential)
{
    const Quaternion q(1, -2, 3, 0.5f);
    EXPECT_EQ(q.Scaled(2.0f), Quaternion(2, -4, 6, 1));
    EXPECT_EQ(ScaleQuaternion(-0.5f, q), Quaternion(-0.5f, 1, -1.5f, -0.25f));
    EXPECT_EQ(ExpOfPureQuaternion(Quaternion(5, 0, 0, 0)), Quaternion(1, 0, 0, 0));
    const Quaternion e = ExpOfPureQuaternion(Quaternion(9, 0.3f * 0.6f, 0, 0.3f * 0.8f));
    EXPECT_NEAR(e.w, std::cos(0.3f), 1e-6f);
    EXPECT_NEAR(e.x, std::sin(0.3f) * 0.6f, 1e-6f);
    EXPECT_NEAR(e.z, std::sin(0.3f) * 0.8f, 1e-6f);
    // Tiny angles keep the vector part as it is.
    EXPECT_EQ(ExpOfPureQuaternion(Quaternion(0, 1e-4f, 0, 0)).x, 1e-4f);
    // exp is the inverse of log on unit quaternions.
    Quaternion rotation;
    rotation.FromAngleAxis(1.2f, NiPoint3(0, 1, 0));
    Quaternion log;
    Quaternion::Log(log, rotation);
    const Quaternion back = ExpOfPureQuaternion(log);
    EXPECT_NEAR(back.w, rotation.w, 1e-6f);
    EXPECT_NEAR(back.y, rotation.y, 1e-6f);
}

TEST(QuaternionHelpers, ApproximateSphericalBlendStaysCloseToTheExactSlerp)
{
    // Bounds on every component against the exact slerp, including the 0.036% shrink of the
    // approximate normalisation: 6e-4 for rotations up to 90 degrees apart, 2e-2 up to 180
    // (p . q >= 0 down to 0, the keys' case after their sign correction).
    float worstTo90 = 0.0f;
    float worst = 0.0f;
    Quaternion p;
    p.FromAngleAxis(0.3f, NiPoint3(0.6f, 0.0f, 0.8f));
    for (int a = 0; a <= 36; ++a)
    {
        Quaternion turn;
        turn.FromAngleAxis(static_cast<float>(a) * 5.0f * 3.14159265f / 180.0f, NiPoint3(0.0f, 1.0f, 0.0f));
        const Quaternion q = p.Multiply(turn);
        for (int k = 0; k <= 20; ++k)
        {
            const float t = static_cast<float>(k) / 20.0f;
            const Quaternion blend = ApproximateSphericalBlend(t, p, q);
            const ExactQuaternion exact = ExactSlerp(t, p, q);
            for (const auto& [approx, value] :
                 {std::pair{blend.w, exact.w}, {blend.x, exact.x}, {blend.y, exact.y}, {blend.z, exact.z}})
            {
                worst = std::max(worst, static_cast<float>(std::fabs(approx - value)));
            }
        }
        if (a == 18)
        {
            worstTo90 = worst;
        }
        // The ends are p and q themselves, normalised the same approximate way.
        Quaternion start = p;
        start.ApproximateNormalize();
        EXPECT_EQ(ApproximateSphericalBlend(0.0f, p, q), start);
        Quaternion end = q;
        end.ApproximateNormalize();
        const Quaternion last = ApproximateSphericalBlend(1.0f, p, q);
        EXPECT_NEAR(last.w, end.w, 1e-6f);
        EXPECT_NEAR(last.x, end.x, 1e-6f);
        EXPECT_NEAR(last.y, end.y, 1e-6f);
        EXPECT_NEAR(last.z, end.z, 1e-6f);
        // Half way the weight is exactly one half.
        Quaternion middle(p.w + 0.5f * (q.w - p.w), p.x + 0.5f * (q.x - p.x), p.y + 0.5f * (q.y - p.y),
                          p.z + 0.5f * (q.z - p.z));
        middle.ApproximateNormalize();
        EXPECT_EQ(ApproximateSphericalBlend(0.5f, p, q), middle);
    }
    EXPECT_LT(worstTo90, 6e-4f);
    EXPECT_LT(worst, 2e-2f);
    // No flip onto p's side: half way to -q lies across from half way to q.
    Quaternion q;
    q.FromAngleAxis(1.0f, NiPoint3(1, 0, 0));
    const Quaternion towards = ApproximateSphericalBlend(0.5f, p, q);
    const Quaternion across = ApproximateSphericalBlend(0.5f, p, q.Negate());
    EXPECT_NEAR(towards.Dot(across), 0.0f, 1e-5f);
}

TEST(QuaternionHelpers, RotationMatrixOfAQuaternion)
{
    Quaternion a;
    a.FromAngleAxis(0.7f, NiPoint3(0.0f, 0.6f, 0.8f));
    Quaternion b;
    b.FromAngleAxis(-1.9f, NiPoint3(1.0f, 0.0f, 0.0f));
    // FromRotation gives the quaternion back.
    Quaternion back;
    back.FromRotation(a.ToRotation());
    EXPECT_NEAR(back.w, a.w, 1e-6f);
    EXPECT_NEAR(back.y, a.y, 1e-6f);
    EXPECT_NEAR(back.z, a.z, 1e-6f);
    // Products of quaternions are products of their matrices.
    const Matrix3x3 product = a.Multiply(b).ToRotation();
    const Matrix3x3 matrices = a.ToRotation() * b.ToRotation();
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_NEAR(product.m[i][j], matrices.m[i][j], 1e-6f);
        }
    }
    // In the engine's (transposed) elementary rotations, a turn by t about Z is Rz(-t).
    Quaternion z;
    z.FromAngleAxis(0.4f, NiPoint3(0, 0, 1));
    Matrix3x3 expected;
    expected.SetRotationAboutZ(-0.4f);
    const Matrix3x3 rotation = z.ToRotation();
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_NEAR(rotation.m[i][j], expected.m[i][j], 1e-6f);
        }
    }
    EXPECT_EQ(Quaternion(1, 0, 0, 0).ToRotation(), Matrix3x3::IDENTITY);
}
