// Path interpolators sampled from a root-motion track, the spline paths and their empty registry.
#include "InterpolatorKeys.h"

#include "base/graphic/data/PathInterpolator.h"
#include "base/graphic/data/SplinePathManager.h"
#include "base/utils/Singleton.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiTransformData.h"
#include "engine/animation/NiTransformInterpolator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Samples paths whose values can be worked out by hand. Walk builds a linear track that moves
// along x, and PathInterpolator clones it, takes start and end from it when constructed, and
// updates its current time, position and angles in Evaluate. The tests then look at clamping,
// repeated times, tracks without rotation, unusable sources and copies. The last test evaluates a
// spline path through its placement and empties the shared registry of such paths.
constexpr float kQuarterTurn = 1.5707963f;

// Over four seconds from (1, 2, 3) to (9, 2, 3), turning a quarter about z when asked.
NiPointer<NiTransformInterpolator> Walk(bool withRotation)
{
    auto* data = new NiTransformData;
    // Eight units in four seconds: x is 1 + 2 * time, which gives the positions expected below,
    // such as 5 at two seconds.
    data->PutPositionKeys(MakePosKeys(LINKEY, {{0, NiPoint3(1, 2, 3)}, {4, NiPoint3(9, 2, 3)}}), 2, LINKEY);
    // Without rotation keys the samples carry no rotation, which is what lets a test see the
    // angles left alone.
    if (withRotation)
    {
        data->PutRotationKeys(MakeRotKeys(LINKEY, {{0, AboutZ(0)}, {4, AboutZ(kQuarterTurn)}}), 2, LINKEY);
    }
    return new NiTransformInterpolator(data);
}

// Far from every point of the walk, so a position that still equals it was not written by a
// sample.
const NiPoint3 kUnset(-1000.0f, -1000.0f, -1000.0f);
} // namespace

TEST(PathInterpolatorTest, StartAndEndAreTheTrackAtZeroAndTheDurationPlacedInTheWorld)
{
    NiPointer<NiTransformInterpolator> walk = Walk(true);
    PathInterpolatorPtr identity = new PathInterpolator(4.0f, Matrix3x3::IDENTITY, NiPoint3::ZERO, walk);
    EXPECT_TRUE(identity->valid);
    EXPECT_NE(identity->sourceInterpolator, nullptr);
    EXPECT_NE(identity->sourceInterpolator.Get(), walk.Get()) << "a clone of its own";
    ExpectNear(identity->startPosition, NiPoint3(1, 2, 3));
    ExpectNear(identity->endPosition, NiPoint3(9, 2, 3));
    ExpectNear(identity->startAngles, NiPoint3(0, 0, 0), 1e-3f);
    // The angles compose back into the track's rotation (z, then y, then x).
    Matrix3x3 composed;
    // The matrices are compared because different angle triples can describe the same rotation.
    composed.ComposeFromAngles(identity->endAngles.z, identity->endAngles.y, identity->endAngles.x);
    const Matrix3x3 track = AboutZ(kQuarterTurn).ToRotation();
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            EXPECT_NEAR(composed.m[row][column], track.m[row][column], 2e-2f) << row << ", " << column;
        }
    }
    // Only the size of the angle is checked here; its direction is covered by the matrix
    // comparison above.
    EXPECT_NEAR(std::fabs(identity->endAngles.z), kQuarterTurn, 2e-2f);
    // The end was sampled during construction, yet the path stands at its start.
    EXPECT_EQ(identity->currentTime, 0.0f);

    // A quarter turn about z and a shift: positions turn, the angles are the track's own.
    Matrix3x3 turn;
    turn.SetRotationAboutZ(-kQuarterTurn); // row-major: x goes to +y
    PathInterpolatorPtr placed = new PathInterpolator(4.0f, turn, NiPoint3(100, 0, 0), walk);
    // The turn takes (x, y) to (-y, x): (1, 2) becomes (-2, 1), and the shift by 100 makes it (98,
    // 1). The end (9, 2) becomes (98, 9) in the same way.
    ExpectNear(placed->startPosition, NiPoint3(98, 1, 3));
    ExpectNear(placed->endPosition, NiPoint3(98, 9, 3));
    // The placement turns positions only; whoever needs the facing in the world has to add the
    // placement's rotation.
    ExpectNear(placed->endAngles, identity->endAngles);
}

TEST(PathInterpolatorTest, TimesAreClampedAndOnlyANewTimeSamples)
{
    PathInterpolatorPtr path = new PathInterpolator(4.0f, Matrix3x3::IDENTITY, NiPoint3::ZERO, Walk(false));
    path->Evaluate(2.0f);
    ExpectNear(path->currentPosition, NiPoint3(5, 2, 3));

    struct Case
    {
        float time;
        float clamped;
        bool samplesAgain; // a second call with the same time
    };
    // The given time is compared with the stored, clamped one. After -1 the stored time is 0, so a
    // second -1 still differs and samples again; after 3 the stored time is 3 and the call does
    // nothing. Each first call differs from the time stored by the case before.
    const Case cases[] = {{-1.0f, 0.0f, true}, {10.0f, 4.0f, true}, {3.0f, 3.0f, false}, {0.0f, 0.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        path->Evaluate(c.time);
        EXPECT_EQ(path->currentTime, c.clamped);
        ExpectNear(path->currentPosition, NiPoint3(1 + 2 * c.clamped, 2, 3));
        // Overwriting the result makes the second call visible: a new sample replaces the marker,
        // a skipped one leaves it.
        path->currentPosition = kUnset;
        path->Evaluate(c.time);
        EXPECT_EQ(path->currentPosition == kUnset, !c.samplesAgain);
    }
    path->Evaluate(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(path->currentTime, 0.0f) << "a NaN time samples the start";
}

TEST(PathInterpolatorTest, ASampleWithoutRotationMovesOnlyThePosition)
{
    PathInterpolatorPtr path = new PathInterpolator(4.0f, Matrix3x3::IDENTITY, NiPoint3::ZERO, Walk(false));
    // Values the track could not produce, compared exactly afterwards: the angles must be left
    // untouched, not reset to zero.
    path->currentAngles = NiPoint3(0.1f, 0.2f, 0.3f);
    path->Evaluate(1.0f);
    ExpectNear(path->currentPosition, NiPoint3(3, 2, 3));
    EXPECT_EQ(path->currentAngles, NiPoint3(0.1f, 0.2f, 0.3f));
}

TEST(PathInterpolatorTest, OtherSourcesGiveAValidPathThatNeverMoves)
{
    // A float interpolator yields no transform, so it is not kept as source, although the path
    // stays valid and keeps its duration.
    NiPointer<NiFloatInterpolator> notATransform = new NiFloatInterpolator(2.0f);
    PathInterpolatorPtr path = new PathInterpolator(4.0f, Matrix3x3::IDENTITY, NiPoint3(5, 5, 5), notATransform);
    EXPECT_TRUE(path->valid);
    EXPECT_EQ(path->sourceInterpolator, nullptr);
    EXPECT_EQ(path->duration, 4.0f);
    path->Evaluate(2.0f);
    // The placement at (5, 5, 5) is not applied either: without a sample the position stays zero,
    // and the time does not advance.
    EXPECT_EQ(path->currentPosition, NiPoint3::ZERO);
    EXPECT_EQ(path->endPosition, NiPoint3::ZERO);
    EXPECT_EQ(path->currentTime, 0.0f);

    // A null source differs from an unsuitable one: the path is invalid and the given duration is
    // not taken over.
    PathInterpolatorPtr none = new PathInterpolator(4.0f, Matrix3x3::IDENTITY, NiPoint3(5, 5, 5), nullptr);
    EXPECT_FALSE(none->valid);
    EXPECT_EQ(none->duration, 0.0f);
    EXPECT_EQ(none->placementRotation.m[0][0], 0.0f) << "a zero placement until built with a source";
}

TEST(PathInterpolatorTest, ACopySamplesOnItsOwn)
{
    PathInterpolatorPtr path = new PathInterpolator(4.0f, Matrix3x3::IDENTITY, NiPoint3::ZERO, Walk(true));
    path->Evaluate(1.0f);
    PathInterpolatorPtr copy = path->Copy();
    // One reference, held by the local pointer: the copy must not inherit the count of the
    // original.
    EXPECT_EQ(copy->GetRefCount(), 1u);
    EXPECT_NE(copy->sourceInterpolator.Get(), path->sourceInterpolator.Get());
    EXPECT_EQ(copy->currentTime, 1.0f);
    EXPECT_EQ(copy->currentPosition, path->currentPosition);
    EXPECT_EQ(copy->endPosition, path->endPosition);
    // Moving the copy to its end must leave the original at one second, where x is 1 + 2 * 1 = 3.
    copy->Evaluate(4.0f);
    ExpectNear(copy->currentPosition, NiPoint3(9, 2, 3));
    ExpectNear(path->currentPosition, NiPoint3(3, 2, 3));
}

TEST(SplinePathTest, TheRegistryStartsEmptyAndPathsEvaluateClampedIntoTheWorld)
{
    SplinePathManager* manager = SplinePathManager::Instance();
    EXPECT_EQ(manager, SplinePathManager::Instance());
    EXPECT_TRUE(manager->paths.empty());
    // count is used because operator[] on a map would insert the missing id.
    EXPECT_EQ(manager->paths.count(0), 0u);
    EXPECT_EQ(manager->paths.count(4711), 0u);

    SplinePath path;
    path.controlPoints = {{NiPoint3(0, 0, 0), 0.0f}, {NiPoint3(10, 0, 0), 0.5f}, {NiPoint3(10, 10, 0), 1.0f}};
    path.placement.m_Translate = NiPoint3(1, 2, 3);
    // Scale comes before translation: the point (10, 0, 0) becomes (20, 0, 0) and then (21, 2, 3).
    path.placement.m_fScale = 2.0f;
    struct Case
    {
        float u;
        NiPoint3 expected;
    };
    // Parameters below 0 or above 1 give the end points, and NaN gives the start.
    const Case cases[] = {{-1.0f, NiPoint3(1, 2, 3)},  {0.0f, NiPoint3(1, 2, 3)},
                          {0.5f, NiPoint3(21, 2, 3)},  {1.0f, NiPoint3(21, 22, 3)},
                          {7.0f, NiPoint3(21, 22, 3)}, {std::numeric_limits<float>::quiet_NaN(), NiPoint3(1, 2, 3)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.u);
        NiPoint3 out;
        SplinePath::EvaluateWorld(path, out, c.u);
        ExpectNear(out, c.expected);
    }
    // Between points the curve passes smoothly, inside the hull of its neighbours.
    NiPoint3 quarter;
    // A quarter lies between the first two points, whose x values in the world are 1 and 21.
    SplinePath::EvaluateWorld(path, quarter, 0.25f);
    EXPECT_GT(quarter.x, 1.0f);
    EXPECT_LT(quarter.x, 21.0f);

    // The map owns its paths through unique_ptr, so Clear also destroys them.
    manager->paths[7] = std::make_unique<SplinePath>();
    manager->Clear();
    EXPECT_TRUE(manager->paths.empty());
    DeleteSingleton<SplinePathManager>();
}
