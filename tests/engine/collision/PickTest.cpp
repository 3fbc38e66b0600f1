/*
 * Casts rays into small scenes of flat squares and checks the records the pick leaves behind. Most
 * scenes put squares at known heights under a ray that starts at height 10 and points down, so an
 * expected distance is simply 10 minus the height. A scene is built, updated and set as root
 * before the cast, then the helpers flatten the result array into objects or distances for
 * comparison. The tests vary hit mode, order, depth, coordinate space, culling and face options,
 * and also cover appending casts, the references records hold, and the interpolated surface data.
 */
#include "PickTestScenes.h"

#include "engine/collision/NiPick.h"
#include "engine/collision/RayTests.h"
#include "engine/main/scene/NiSwitchNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The non-empty records in array order.
std::vector<NiPick::Record*> Records(const NiPick& pick)
{
    std::vector<NiPick::Record*> records;
    // The loop runs over slots and skips null ones, so the returned list is dense even where the
    // array has gaps. The pointers belong to the pick and are good only while it keeps its
    // records.
    for (std::uint32_t i = 0; i < pick.m_kResults.GetSize(); ++i)
    {
        if (NiPick::Record* record = pick.m_kResults.GetAt(i))
        {
            records.push_back(record);
        }
    }
    return records;
}

std::vector<const NiAVObject*> HitObjects(const NiPick& pick)
{
    // Raw pointers add no reference, so building this list does not disturb the reference counts a
    // test compares.
    std::vector<const NiAVObject*> objects;
    for (const NiPick::Record* record : Records(pick))
    {
        objects.push_back(record->m_spObject);
    }
    return objects;
}

std::vector<float> HitDistances(const NiPick& pick)
{
    std::vector<float> distances;
    for (const NiPick::Record* record : Records(pick))
    {
        distances.push_back(record->m_fDistance);
    }
    return distances;
}

// A at distance 3, B at distance 3, C at distance 1 from the ray down from height 10, found in
// that order.
class ThreeSquares : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_spA = MakeSquare(0, 0, 7);
        m_spB = MakeSquare(0.5f, 0, 7);
        m_spC = MakeSquare(0, 0.5f, 9);
        m_spRoot = MakeNode({m_spA, m_spB, m_spC});
        // World transforms and bounds have to be current before a cast, so the update comes after
        // all three squares are attached.
        m_spRoot->UpdateTree(0.0f);
        m_kPick.SetRoot(m_spRoot);
    }

    NiPointer<NiTriShape> m_spA;
    NiPointer<NiTriShape> m_spB;
    NiPointer<NiTriShape> m_spC;
    NiNodePtr m_spRoot;
    NiPick m_kPick;
};
} // namespace

TEST_F(ThreeSquares, SortedAllHitsEndNearestFirst)
{
    // The front-object pick: all hits, sorted, triangles, world space, front faces, texture
    // coordinates.
    m_kPick.m_bWantTexCoords = true;
    ASSERT_TRUE(m_kPick.CastRay(DownFrom(0.3f, 0.6f), Down));
    // A and B tie at distance 3 and were found as A, B, yet B comes out first. Ties follow no
    // fixed rule: with C left out, AppCulledSubtreesAreSkippedOnlyWhenAsked expects A before B. A
    // change to the sort can therefore alter these lists while the distances stay right.
    EXPECT_EQ(HitObjects(m_kPick), (std::vector<const NiAVObject*>{m_spC, m_spB, m_spA}));
    EXPECT_EQ(HitDistances(m_kPick), (std::vector<float>{1.0f, 3.0f, 3.0f}));
    EXPECT_EQ(m_kPick.m_kResults.GetAt(0)->m_spObject, m_spC);
    const NiPick::Record& nearest = *m_kPick.m_kResults.GetAt(0);
    EXPECT_EQ(nearest.m_kIntersect, NiPoint3(0.3f, 0.6f, 9.0f));
    // Without normals or colours asked for: zero normal, white.
    EXPECT_EQ(nearest.m_kNormal, NiPoint3::ZERO);
    EXPECT_EQ(nearest.m_kColor, NiColorA(1, 1, 1, 1));
}

TEST_F(ThreeSquares, FirstHitSortedKeepsTheNearestAndUnsortedTheFirstFound)
{
    // A is found first at distance 3, but with sorting on, the single record kept is C at distance
    // 1. First hit therefore means nearest hit here, and means first found only when unsorted.
    m_kPick.m_eHitMode = NiPick::FIRST_HIT;
    ASSERT_TRUE(m_kPick.CastRay(DownFrom(0.3f, 0.6f), Down));
    EXPECT_EQ(m_kPick.m_kResults.GetEffectiveSize(), 1u);
    ASSERT_NE(m_kPick.m_kResults.GetAt(0), nullptr);
    EXPECT_EQ(m_kPick.m_kResults.GetAt(0)->m_spObject, m_spC);

    m_kPick.m_eOrder = NiPick::UNSORTED;
    ASSERT_TRUE(m_kPick.CastRay(DownFrom(0.3f, 0.6f), Down));
    EXPECT_EQ(HitObjects(m_kPick), (std::vector<const NiAVObject*>{m_spA}));
    // With a single record, the last one added is also the one in slot 0.
    EXPECT_EQ(m_kPick.m_pkLastAdded, m_kPick.m_kResults.GetAt(0));
}

TEST_F(ThreeSquares, BoundsOnly)
{
    m_kPick.m_eDepth = NiPick::BOUNDS_ONLY;
    m_kPick.m_eHitMode = NiPick::FIRST_HIT;
    ASSERT_TRUE(m_kPick.CastRay(DownFrom(0.3f, 0.6f), Down));
    // The root's own bound is tested before any child's, so the one record names the node itself
    // rather than a square. Its colour is all zero, unlike the white a triangle hit reports when
    // no colour is asked for.
    EXPECT_EQ(HitObjects(m_kPick), (std::vector<const NiAVObject*>{m_spRoot}));
    const NiPick::Record& record = *m_kPick.m_kResults.GetAt(0);
    EXPECT_EQ(record.m_fDistance, 0.0f);
    EXPECT_EQ(record.m_kColor, NiColorA(0, 0, 0, 0));

    // All hits: one record per triangle geometry whose bound is hit, none for nodes, unsorted.
    NiNodePtr root = MakeNode({m_spA, MakeNode({m_spB}), m_spC});
    // B now sits one level deeper than A and C, so the expected A, B, C shows a depth-first walk
    // in child order, with the inner node adding no record of its own.
    root->UpdateTree(0.0f);
    m_kPick.SetRoot(root);
    m_kPick.m_eHitMode = NiPick::ALL_HITS;
    ASSERT_TRUE(m_kPick.CastRay(DownFrom(0.3f, 0.6f), Down));
    EXPECT_EQ(HitObjects(m_kPick), (std::vector<const NiAVObject*>{m_spA, m_spB, m_spC}));
}

TEST_F(ThreeSquares, AppendingCastThatMissesKeepsTheEarlierRecords)
{
    ASSERT_TRUE(m_kPick.CastRay(DownFrom(0.3f, 0.6f), Down));
    // The return value tells whether this cast hit something, not whether the array holds records:
    // it is false here although three remain.
    EXPECT_FALSE(m_kPick.CastRay(DownFrom(30.0f, 0.0f), Down, true));
    EXPECT_EQ(HitObjects(m_kPick), (std::vector<const NiAVObject*>{m_spC, m_spB, m_spA}));
    // An appending cast that hits (only A here) adds its record and sorts them all.
    ASSERT_TRUE(m_kPick.CastRay(DownFrom(-0.8f, -0.7f), Down, true));
    // Three old records and one new give four. A is now listed twice, since appending does not
    // merge records of the same object.
    EXPECT_EQ(HitDistances(m_kPick), (std::vector<float>{1.0f, 3.0f, 3.0f, 3.0f}));
    // Without append the records go.
    EXPECT_FALSE(m_kPick.CastRay(DownFrom(30.0f, 0.0f), Down));
    EXPECT_EQ(m_kPick.m_kResults.GetEffectiveSize(), 0u);
    // The last-added pointer is cleared with the records, so it does not point at one that has
    // been dropped.
    EXPECT_EQ(m_kPick.m_pkLastAdded, nullptr);
}

TEST_F(ThreeSquares, RecordsHoldTheirObjectsUntilDropped)
{
    // The fixture and the parent node already hold references, so the count is compared with this
    // starting value rather than a fixed number. One record adds exactly one.
    const std::uint32_t before = m_spC->GetRefCount();
    ASSERT_TRUE(m_kPick.CastRay(DownFrom(0.3f, 0.6f), Down));
    EXPECT_EQ(m_spC->GetRefCount(), before + 1);
    m_kPick.DropResults();
    EXPECT_EQ(m_spC->GetRefCount(), before);
    EXPECT_EQ(m_kPick.m_kResults.GetEffectiveSize(), 0u);
}

TEST_F(ThreeSquares, AppCulledSubtreesAreSkippedOnlyWhenAsked)
{
    m_spC->SetAppCulled(true);
    ASSERT_TRUE(m_kPick.CastRay(DownFrom(0.3f, 0.6f), Down));
    // The flag alone changes nothing: by default the culled square C is still picked.
    EXPECT_EQ(HitObjects(m_kPick).size(), 3u);
    m_kPick.m_bSkipAppCulled = true;
    ASSERT_TRUE(m_kPick.CastRay(DownFrom(0.3f, 0.6f), Down));
    EXPECT_EQ(HitObjects(m_kPick), (std::vector<const NiAVObject*>{m_spA, m_spB}));
    // A and B are not flagged themselves, but a culled root cuts off everything below it.
    m_spRoot->SetAppCulled(true);
    EXPECT_FALSE(m_kPick.CastRay(DownFrom(0.3f, 0.6f), Down));
}

TEST(Pick, RayStartingInsideABoundTestsTheTriangles)
{
    NiPointer<NiTriShape> square = MakeSquare(0, 0, 7);
    square->UpdateTree(0.0f);
    NiPick pick;
    pick.SetRoot(square);
    // Half a unit above the square, well inside its bound of radius sqrt(2).
    ASSERT_TRUE(pick.CastRay({0.2f, 0.1f, 7.5f}, Down));
    EXPECT_FLOAT_EQ(pick.m_kResults.GetAt(0)->m_fDistance, 0.5f);
    // Inside the bound but heading away: the triangles are tested and nothing is hit.
    EXPECT_FALSE(pick.CastRay({0.2f, 0.1f, 7.5f}, {0, 0, 1}));
}

TEST(Pick, SwitchNodesShowOnlyTheirActiveChild)
{
    NiPointer<NiTriShape> near = MakeSquare(0, 0, 9);
    NiPointer<NiTriShape> far = MakeSquare(0, 0, 5);
    NiPointer<NiSwitchNode> switchNode = new NiSwitchNode;
    switchNode->AttachChild(near);
    switchNode->AttachChild(far);
    NiNodePtr root = MakeNode({switchNode});
    root->UpdateTree(0.0f);
    NiPick pick;
    pick.SetRoot(root);
    // No index has been set yet, so neither child is active and the ray passes through both
    // squares.
    EXPECT_FALSE(pick.CastRay(DownFrom(0.2f, 0.1f), Down));
    // Indices follow attach order, so 1 is the far square. It is hit although the near one lies in
    // front of it, which shows that the inactive child is skipped and not merely sorted behind.
    switchNode->SetIndex(1);
    root->UpdateTree(0.0f);
    ASSERT_TRUE(pick.CastRay(DownFrom(0.2f, 0.1f), Down));
    EXPECT_EQ(HitObjects(pick), (std::vector<const NiAVObject*>{far}));
    switchNode->SetIndex(0);
    root->UpdateTree(0.0f);
    ASSERT_TRUE(pick.CastRay(DownFrom(0.2f, 0.1f), Down));
    EXPECT_EQ(HitObjects(pick), (std::vector<const NiAVObject*>{near}));
}

TEST(Pick, ScaledRotatedObjectInModelAndWorldSpace)
{
    NiPointer<NiTriShape> square = MakeSquare(0, 0, 0);
    Matrix3x3 rotation;
    rotation.ComposeFromAngles(0.4f, -0.7f, 1.1f);
    square->SetRotate(rotation);
    square->SetScale(2.5f);
    square->SetTranslate(NiPoint3(3.0f, -1.0f, 2.0f));
    NiNodePtr root = MakeNode({square});
    // The scales multiply down the tree: 0.8 times 2.5 gives the square a world scale of 2.
    root->SetScale(0.8f);
    root->UpdateTree(0.0f);
    const Transform& world = square->GetWorldTransform();

    // Aimed at the world image of model point (0.3, -0.2, 0) from outside, along the normal's side.
    const NiPoint3 target = world.Apply(NiPoint3(0.3f, -0.2f, 0.0f));
    const NiPoint3 up = world.m_Rotate * NiPoint3(0.0f, 0.0f, 1.0f);
    // The sideways part makes the ray slanted, so an error in rotating the direction shows up in
    // the hit point.
    const NiPoint3 origin = target + up * 6.0f + world.m_Rotate * NiPoint3(0.5f, 0.25f, 0.0f);
    // The direction is deliberately not of unit length. It covers half the way to the target, so
    // the hit lies at 2 direction lengths: about 6.03 units away with a direction about 3.01 long.
    const NiPoint3 direction = (target - origin) * 0.5f;

    // The world-space reference: the same triangle carried into the world.
    const NiPoint3* model = square->GetModelData()->GetVertices();
    NiPoint3 worldPoint;
    float worldT = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    ASSERT_TRUE(RayTriangleIntersect(origin, direction, world.Apply(model[0]), world.Apply(model[1]),
                                     world.Apply(model[2]), true, worldPoint, worldT, u, v));

    NiPick pick;
    pick.SetRoot(root);
    pick.m_bWantNormal = true;
    ASSERT_TRUE(pick.CastRay(origin, direction));
    const NiPick::Record& hit = *pick.m_kResults.GetAt(0);
    EXPECT_NEAR(hit.m_fDistance, worldT, 1e-4f);
    // Distance is counted in multiples of the direction vector, not in world units. A caller who
    // wants a length must pass a unit direction or multiply by its length.
    EXPECT_NEAR(hit.m_fDistance, 2.0f, 1e-4f);
    EXPECT_LT((hit.m_kIntersect - (origin + direction * hit.m_fDistance)).Length(), 1e-4f);
    EXPECT_LT((hit.m_kIntersect - target).Length(), 1e-4f);
    EXPECT_LT((hit.m_kNormal - up).Length(), 1e-5f);

    pick.m_eSpace = NiPick::MODEL_SPACE;
    ASSERT_TRUE(pick.CastRay(origin, direction));
    const NiPick::Record& model2 = *pick.m_kResults.GetAt(0);
    // The distance is the same in both spaces, because the ray parameter does not change when ray
    // and triangle go through the same transform. Only the point and the normal are given in model
    // space.
    EXPECT_NEAR(model2.m_fDistance, worldT, 1e-4f);
    EXPECT_LT((model2.m_kIntersect - NiPoint3(0.3f, -0.2f, 0.0f)).Length(), 1e-4f);
    EXPECT_EQ(model2.m_kNormal, NiPoint3(0.0f, 0.0f, 1.0f));
}

TEST(Pick, TextureCoordinatesNormalsAndColoursAreInterpolated)
{
    NiPointer<NiTriShape> square = MakeSquare(0, 0, 0);
    square->UpdateTree(0.0f);
    NiPick pick;
    pick.SetRoot(square);
    pick.m_bWantTexCoords = true;
    pick.m_bWantNormal = true;
    pick.m_bWantColor = true;
    // (0.5, -0.5) in triangle (0, 1, 2): weights 0.5 for corner 1 (u), 0.25 for corner 2 (v),
    // 0.25 for corner 0.
    ASSERT_TRUE(pick.CastRay(DownFrom(0.5f, -0.5f), Down));
    const NiPick::Record& hit = *pick.m_kResults.GetAt(0);
    EXPECT_EQ(hit.m_usTriangle, 0u);
    EXPECT_EQ(hit.m_ausVertex[0], 0u);
    EXPECT_EQ(hit.m_ausVertex[1], 1u);
    EXPECT_EQ(hit.m_ausVertex[2], 2u);
    // Corner 0 adds nothing to either coordinate, so u is 0.5 + 0.5 = 1 and v is 5 + 5 = 10.
    EXPECT_FLOAT_EQ(hit.m_kTexture.u, 0.5f * 1.0f + 0.25f * 2.0f);
    EXPECT_FLOAT_EQ(hit.m_kTexture.v, 0.5f * 10.0f + 0.25f * 20.0f);
    EXPECT_FLOAT_EQ(hit.m_kColor.r, 0.5f * 0.25f + 0.25f * 0.5f);
    EXPECT_FLOAT_EQ(hit.m_kColor.g, 1.0f);
    // The face normal, unit.
    EXPECT_EQ(hit.m_kNormal, NiPoint3(0.0f, 0.0f, 1.0f));
    // Smooth: the corner normals (k, 0, 1) interpolated, then made unit.
    pick.m_bSmoothNormal = true;
    ASSERT_TRUE(pick.CastRay(DownFrom(0.5f, -0.5f), Down));
    // With k equal to 0, 1 and 2 at the corners, the weighted sum is 0.5 * 1 + 0.25 * 2 = 1,
    // giving (1, 0, 1) before it is made unit.
    NiPoint3 expected(1.0f, 0.0f, 1.0f);
    Point3Unitize(expected);
    EXPECT_LT((pick.m_kResults.GetAt(0)->m_kNormal - expected).Length(), 1e-6f);
    // In the second triangle (0, 2, 3).
    ASSERT_TRUE(pick.CastRay(DownFrom(-0.5f, 0.5f), Down));
    EXPECT_EQ(pick.m_kResults.GetAt(0)->m_usTriangle, 1u);
    EXPECT_EQ(pick.m_kResults.GetAt(0)->m_ausVertex[2], 3u);
}

TEST(Pick, BackFacesAndStrips)
{
    NiPointer<NiTriShape> downward = MakeSquare(0, 0, 5, 1.0f, true);
    NiPointer<NiTriStrips> strip = MakeSquareStrip(0, 0, 3);
    NiNodePtr root = MakeNode({downward, strip});
    root->UpdateTree(0.0f);
    NiPick pick;
    pick.SetRoot(root);
    ASSERT_TRUE(pick.CastRay(DownFrom(0.5f, -0.5f), Down));
    // The square at height 5 is nearer but faces away from the ray, so by default the hit goes
    // through to the strip at height 3, at distance 7.
    EXPECT_EQ(HitObjects(pick), (std::vector<const NiAVObject*>{strip}));
    EXPECT_FLOAT_EQ(pick.m_kResults.GetAt(0)->m_fDistance, 7.0f);
    EXPECT_EQ(pick.m_kResults.GetAt(0)->m_ausVertex[0], 1u);
    pick.m_bFrontFacesOnly = false;
    ASSERT_TRUE(pick.CastRay(DownFrom(0.5f, -0.5f), Down));
    // With back faces allowed both squares are hit, and sorting puts the one at distance 5 first.
    EXPECT_EQ(HitObjects(pick), (std::vector<const NiAVObject*>{downward, strip}));
    EXPECT_FLOAT_EQ(pick.m_kResults.GetAt(0)->m_fDistance, 5.0f);
}

TEST(Pick, GroundPickSettings)
{
    // First hit, sorted, triangles, model space, front faces, app-culled skipped, root = ground.
    NiPointer<NiTriShape> ground = MakeSquare(0, 0, 0, 50.0f);
    // The ground reaches 50 units from its centre, covering x from 50 to 150. The ray at x = 110
    // lands at model x = 10, 20 - (-2) = 22 units down, while the one at x = 300 misses.
    ground->SetTranslate(NiPoint3(100.0f, 0.0f, -2.0f));
    ground->UpdateTree(0.0f);
    NiPick pick;
    pick.m_eHitMode = NiPick::FIRST_HIT;
    pick.m_eSpace = NiPick::MODEL_SPACE;
    pick.m_bSkipAppCulled = true;
    pick.SetRoot(ground);
    ASSERT_TRUE(pick.CastRay({110.0f, 5.0f, 20.0f}, Down));
    const NiPick::Record& hit = *pick.m_kResults.GetAt(0);
    EXPECT_EQ(hit.m_spObject, ground);
    EXPECT_EQ(hit.m_kIntersect, NiPoint3(10.0f, 5.0f, 0.0f));
    EXPECT_FLOAT_EQ(hit.m_fDistance, 22.0f);
    EXPECT_FALSE(pick.CastRay({300.0f, 5.0f, 20.0f}, Down));
}

TEST(Pick, NullRootAndOtherLeavesGiveNoHit)
{
    NiPick pick;
    // Without a root the cast reports a miss instead of failing.
    EXPECT_FALSE(pick.CastRay(DownFrom(0, 0), Down));
    NiNodePtr empty = new NiNode;
    BoundSphere bound;
    bound.Set(NiPoint3::ZERO, 5.0f);
    // An empty node has no geometry to give it a bound, so one is set by hand across the ray's
    // path. Passing through it still counts as no hit, because there are no triangles below it.
    empty->SetWorldBound(bound);
    pick.SetRoot(empty);
    EXPECT_FALSE(pick.CastRay(DownFrom(0, 0), Down));
}
