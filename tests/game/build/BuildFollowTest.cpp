// Following the pointer: grid snap of turned footprints, the height rules and the rotation
// accumulator.
#include "BuildFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/terrain/TerrainImpl.h"
#include "game/build/BuildSystemImpl.h"

#include <cmath>
#include <numbers>

namespace
{
using BuildFollowTest = BuildFixture;
} // namespace

TEST_F(BuildFollowTest, HeightRulesForActorsSwimmersAndTheOffset)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    const GameObjectPtr actor = Make(L"lion", L"animal", NiPoint3(300.0f, 300.0f, 0.0f));
    const GameObjectPtr swimmer = Make(L"swimmer", L"test", NiPoint3(300.0f, 300.0f, 0.0f));
    ASSERT_TRUE(actor && swimmer);
    swimmer->AddFloat("deepness", 2.0f);
    const struct
    {
        const GameObjectPtr* object;
        float water;
        int dragMode;
        float offset;
        float expectedZ;
    } cases[] = {
        // An actor held over water 30 deep floats 130 above the picked point while not dragged.
        {&actor, 30.0f, 0, 0.0f, 130.0f},
        {&actor, 30.0f, 1, 0.0f, 0.0f},
        {&actor, 0.0f, 0, 5.0f, 105.0f},
        // A swimmer of depth 20 over 50: 30 above the ground (less its deepness of 2); over 10
        // it stays on the ground; while dragged it stays down.
        {&swimmer, 50.0f, 0, 0.0f, 28.0f},
        {&swimmer, 10.0f, 0, 0.0f, -2.0f},
        {&swimmer, 50.0f, 1, 0.0f, -2.0f},
        {&swimmer, 50.0f, 0, 10.0f, 38.0f},
    };
    for (const auto& c : cases)
    {
        SetWaterDepth(c.water);
        build->dragMode = c.dragMode;
        build->heightOffset = c.offset;
        build->MoveBuildObject(*c.object, NiPoint3(310.0f, 290.0f, 0.0f));
        const Vec3f at = *(*c.object)->Vec3At(TRANSLATION);
        EXPECT_FLOAT_EQ(at.z, c.expectedZ) << (*c.object)->GetName().size() << " " << c.water << " " << c.dragMode;
        EXPECT_FLOAT_EQ(at.x, 310.0f);
        // The footprint marker follows.
        EXPECT_FLOAT_EQ(TERRAIN()->m_Brush.m_CenterX, 310.0f);
    }
}

TEST_F(BuildFollowTest, GridSnapTurnsTheFootprintWithTheObject)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    build->gridSnapActive = true;
    const GameObjectPtr bench = Make(L"bench", L"test", NiPoint3(300.0f, 300.0f, 0.0f));
    ASSERT_TRUE(bench);
    bench->AddFloat("gridsnapinterval", 40.0f);
    *bench->Vec3At(DIMENSION) = NiPoint3(60.0f, 20.0f, 10.0f);
    // Unturned: half extents (60.05, 20.05), x edges on the grid (offset 60), y edges (offset 20).
    build->MoveBuildObject(bench, NiPoint3(321.0f, 331.0f, 5.0f));
    EXPECT_FLOAT_EQ(bench->Vec3At(TRANSLATION)->x, 340.0f);
    EXPECT_FLOAT_EQ(bench->Vec3At(TRANSLATION)->y, 340.0f);
    // The ground's height replaces the picked one.
    EXPECT_FLOAT_EQ(bench->Vec3At(TRANSLATION)->z, 0.0f);
    // Turned a quarter: (20.05, 60.05).
    bench->Vec3At(ROTATION)->z = kPi / 2.0f;
    build->MoveBuildObject(bench, NiPoint3(321.0f, 331.0f, 5.0f));
    EXPECT_FLOAT_EQ(bench->Vec3At(TRANSLATION)->x, 340.0f);
    EXPECT_FLOAT_EQ(bench->Vec3At(TRANSLATION)->y, 340.0f);
    bench->Vec3At(ROTATION)->z = kPi / 2.0f;
    build->MoveBuildObject(bench, NiPoint3(301.0f, 351.0f, 5.0f));
    EXPECT_FLOAT_EQ(bench->Vec3At(TRANSLATION)->x, 300.0f);
    EXPECT_FLOAT_EQ(bench->Vec3At(TRANSLATION)->y, 340.0f);
    // No snap while a drag turns the object.
    build->dragMode = 1;
    build->MoveBuildObject(bench, NiPoint3(301.0f, 351.0f, 5.0f));
    EXPECT_FLOAT_EQ(bench->Vec3At(TRANSLATION)->x, 301.0f);
}

TEST_F(BuildFollowTest, OnMouseMoveFollowsTheBuildObjectOrElseTheHeldOne)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    EXPECT_FALSE(build->OnMouseMove(NiPoint3(300.0f, 300.0f, 0.0f)));
    const GameObjectPtr bench = Make(L"bench", L"test", NiPoint3(100.0f, 100.0f, 0.0f));
    build->movedObjectId = bench->GetId();
    EXPECT_TRUE(build->OnMouseMove(NiPoint3(300.0f, 310.0f, 0.0f)));
    EXPECT_FLOAT_EQ(bench->Vec3At(TRANSLATION)->y, 310.0f);
    EXPECT_FALSE(build->OnMouseMove(NiPoint3(std::nanf(""), 310.0f, 0.0f)));
    EXPECT_FLOAT_EQ(bench->Vec3At(TRANSLATION)->y, 310.0f);
    // The path tools take the move themselves.
    build->toolName = L"fencetool";
    EXPECT_TRUE(build->OnMouseMove(NiPoint3(500.0f, 500.0f, 0.0f)));
    EXPECT_FLOAT_EQ(bench->Vec3At(TRANSLATION)->x, 300.0f);
}

TEST_F(BuildFollowTest, RotationAccumulatesUnsnappedAndSnapsTheObject)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    const GameObjectPtr bench = Make(L"bench", L"test", NiPoint3(300.0f, 300.0f, 0.0f));
    build->buildObjectId = bench->GetId();
    build->gridSnapActive = true;
    build->snapRotation90 = false;
    // Three steps of 0.3 with eighth turns end at pi/4, not at 0.
    for (int i = 0; i < 3; ++i)
    {
        build->RotateBuildObject(0.3f, false);
    }
    EXPECT_NEAR(build->rotationAngle, 0.9f, 1e-5f);
    EXPECT_NEAR(BuildSystemImpl::GetRotationZ(bench), kPi / 4.0f, 1e-5f);

    build->gridSnapActive = false;
    const struct
    {
        float angle;
        bool absolute;
        float stored;
    } cases[] = {
        {-kPi / 2.0f, true, 3.0f * kPi / 2.0f},
        {2.0f * kPi, true, 2.0f * kPi},
        {kPi, false, 3.0f * kPi - 2.0f * kPi},
        {1.0e30f, true, std::fmod(1.0e30f, 2.0f * kPi)},
    };
    for (const auto& c : cases)
    {
        build->RotateBuildObject(c.angle, c.absolute);
        EXPECT_NEAR(build->rotationAngle, c.stored, 1e-4f) << c.angle;
        EXPECT_GE(build->rotationAngle, 0.0f);
        EXPECT_LE(build->rotationAngle, 2.0f * kPi);
    }
    // While a path piece is dragged nothing turns; a NaN turns nothing either.
    const float before = build->rotationAngle;
    build->pathBuilding = true;
    build->RotateBuildObject(1.0f, false);
    build->pathBuilding = false;
    build->RotateBuildObject(std::nanf(""), false);
    EXPECT_FLOAT_EQ(build->rotationAngle, before);
}

TEST_F(BuildFollowTest, PointsAndSizesThatAreNoNumbersOrHugeDoNotCrash)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    build->gridSnapActive = true;
    const GameObjectPtr bench = Make(L"bench", L"test", NiPoint3(300.0f, 300.0f, 0.0f));
    const float nan = std::nanf("");
    const NiPoint3 points[] = {{nan, 300.0f, 0.0f}, {3.0e38f, -3.0e38f, 0.0f}, {300.0f, 300.0f, nan}};
    const NiPoint3 sizes[] = {{60.0f, 20.0f, 10.0f}, {nan, 20.0f, 10.0f}, {3.0e38f, 3.0e38f, 3.0e38f}};
    for (const NiPoint3& size : sizes)
    {
        *bench->Vec3At(DIMENSION) = size;
        for (const NiPoint3& point : points)
        {
            build->MoveBuildObject(bench, point);
        }
        // A sound point afterwards is followed again.
        *bench->Vec3At(DIMENSION) = NiPoint3(10.0f, 10.0f, 10.0f);
        build->MoveBuildObject(bench, NiPoint3(310.0f, 290.0f, 0.0f));
        EXPECT_FLOAT_EQ(bench->Vec3At(TRANSLATION)->x, 300.0f);
        EXPECT_FLOAT_EQ(bench->Vec3At(TRANSLATION)->y, 300.0f);
    }
}
