// Oriented-box trees: building checked by brute force on random meshes, the pair, contact and
// ray queries, the swept box and triangle routines, and bad meshes.
#include "VolumeTestSupport.h"

#include "engine/collision/CollisionContact.h"
#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/collision/NiOBBLeaf.h"
#include "engine/collision/NiOBBRoot.h"
#include "engine/collision/NiPick.h"
#include "engine/collision/RayTests.h"
#include "engine/collision/TriangleSweep.h"
#include "engine/main/math/Transform.h"
#include "engine/main/scene/NiNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

using OBBTreeTest = VolumeTest;

namespace obb_tree_test
{
// A triangle soup: three vertices of its own per triangle, and the world copy the leaves point
// into.
struct Mesh
{
    std::vector<NiPoint3> m_kModel;
    // Leaves keep pointers into this array, so the mesh must outlive any tree built from it, and
    // the array must not be reallocated meanwhile. Placing again with the same vertex count
    // rewrites it where it is.
    std::vector<NiPoint3> m_kWorld;
    std::vector<std::uint16_t> m_kIndices;

    std::uint32_t TriangleCount() const { return static_cast<std::uint32_t>(m_kIndices.size() / 3); }
    void Place(const Transform& transform)
    {
        m_kWorld.resize(m_kModel.size());
        for (std::size_t i = 0; i < m_kModel.size(); ++i)
        {
            m_kWorld[i] = transform.Apply(m_kModel[i]);
        }
    }
    // The world copy is filled with the identity placement only when its size differs from the
    // model's. A mesh that needs another placement must call Place first; a change to vertex
    // values alone is not noticed here.
    std::unique_ptr<NiOBBRoot> Build(std::uint32_t leafSize)
    {
        if (m_kWorld.size() != m_kModel.size())
        {
            Place(Transform().SetIdentity());
        }
        return NiOBBRoot::Create(TriangleCount(), m_kIndices.data(), static_cast<std::uint32_t>(m_kModel.size()),
                                 m_kModel.data(), m_kWorld.data(), leafSize);
    }
    // Vertices are never shared, so triangle t owns vertices 3t to 3t + 2, which Walk and the
    // brute-force loops rely on. The 16-bit indices limit a mesh built this way to 21,845
    // triangles.
    void Add(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c)
    {
        for (const NiPoint3& p : {a, b, c})
        {
            m_kIndices.push_back(static_cast<std::uint16_t>(m_kModel.size()));
            m_kModel.push_back(p);
        }
    }
};

// Corners are scattered around a centre of their own, so the ratio of size to extent sets how
// large the triangles are compared with the space between them.
Mesh RandomMesh(RandomVolumes& random, int triangles, float extent, float size)
{
    Mesh mesh;
    for (int t = 0; t < triangles; ++t)
    {
        const NiPoint3 center = random.Point(extent);
        mesh.Add(center + random.Point(size), center + random.Point(size), center + random.Point(size));
    }
    return mesh;
}

struct TreeWalk
{
    std::vector<std::uint32_t> m_kLeafTriangles;
    // Counts nodes that are not leaves yet have no children. They stand for several triangles at
    // once, and those triangles do not appear in the list of leaf triangles.
    std::uint32_t m_uiUnsplit = 0;
    std::uint32_t m_uiOneChild = 0;
    bool m_bBoxesHoldTheirTriangles = true;
};

// Measures the offset from the centre along each axis, which gives a distance because the axes are
// unit vectors. The 1e-4 allowance absorbs float rounding for vertices that lie exactly on a face.
bool Contains(const OrientedBox& box, const NiPoint3& p)
{
    const NiPoint3 d = p - box.m_kCenter;
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(d * box.m_akAxis[i]) > box.m_afExtent[i] + 1e-4f)
        {
            return false;
        }
    }
    return true;
}

// The triangles below the node (by the leaves' world-vertex pointers into the mesh); checks that
// every box holds the model vertices of the triangles below it.
std::vector<std::uint32_t> Walk(const NiOBBNode* node, const Mesh& mesh, TreeWalk& walk)
{
    std::vector<std::uint32_t> below;
    if (node->IsLeaf())
    {
        const auto* leaf = static_cast<const NiOBBLeaf*>(node);
        // The leaf points at world vertices, and triangle t owns three consecutive ones, so an
        // offset of 12 means triangle 4. This holds only for meshes made by Add, not for meshes
        // that share vertices.
        const std::uint32_t triangle =
            static_cast<std::uint32_t>(leaf->GetWorldVertices()[0] - mesh.m_kWorld.data()) / 3;
        walk.m_kLeafTriangles.push_back(triangle);
        below.push_back(triangle);
    }
    else
    {
        // An unsplit node adds nothing to the list, so neither its own box nor those above it are
        // checked against its triangles. That is why full coverage is asserted for leaf size 1
        // alone.
        if (!node->HasChildren())
        {
            ++walk.m_uiUnsplit;
        }
        else if (!node->GetChild(0) || !node->GetChild(1))
        {
            ++walk.m_uiOneChild;
        }
        for (int k = 0; k < 2; ++k)
        {
            if (const NiOBBNode* child = node->GetChild(k))
            {
                const std::vector<std::uint32_t> part = Walk(child, mesh, walk);
                below.insert(below.end(), part.begin(), part.end());
            }
        }
    }
    // Runs at every level on the whole list from below, so each triangle is checked against its
    // leaf and against all the boxes above it.
    for (std::uint32_t triangle : below)
    {
        for (int k = 0; k < 3; ++k)
        {
            if (!Contains(node->GetModelBox(), mesh.m_kModel[mesh.m_kIndices[3 * triangle + k]]))
            {
                walk.m_bBoxesHoldTheirTriangles = false;
            }
        }
    }
    return below;
}

// Static triangle-triangle overlap in double: the largest gap over the separating axes.
double TriangleGap(const NiPoint3* a, const NiPoint3* b)
{
    const D3 p[3] = {ToD3(a[0]), ToD3(a[1]), ToD3(a[2])};
    const D3 q[3] = {ToD3(b[0]), ToD3(b[1]), ToD3(b[2])};
    const D3 ea[3] = {p[1] - p[0], p[2] - p[1], p[0] - p[2]};
    const D3 eb[3] = {q[1] - q[0], q[2] - q[1], q[0] - q[2]};
    // The two face normals and the nine edge cross products make eleven axes. For coplanar
    // triangles these all lie along the shared normal, so the result is 0 and never negative, and
    // such a pair does not count as an overlap.
    std::vector<D3> axes = {Cross(ea[0], ea[1]), Cross(eb[0], eb[1])};
    for (const D3& x : ea)
    {
        for (const D3& y : eb)
        {
            axes.push_back(Cross(x, y));
        }
    }
    double best = -1e30;
    for (const D3& axis : axes)
    {
        const double length = Length(axis);
        // Parallel edges have a zero cross product, which gives no direction to test and would
        // lead to a division by almost zero below.
        if (length < 1e-9)
        {
            continue;
        }
        double lowA = 1e30;
        double highA = -1e30;
        double lowB = 1e30;
        double highB = -1e30;
        for (int k = 0; k < 3; ++k)
        {
            lowA = std::min(lowA, Dot(p[k], axis));
            highA = std::max(highA, Dot(p[k], axis));
            lowB = std::min(lowB, Dot(q[k], axis));
            highB = std::max(highB, Dot(q[k], axis));
        }
        // The axes are not unit length, so dividing by the length turns the gap into a real
        // distance. A positive result separates the triangles; a negative one tells how deep they
        // overlap on the best axis.
        best = std::max(best, std::max(lowB - highA, lowA - highB) / length);
    }
    return best;
}

// The tree update derives the world transform from the local one. Without it the queries, which
// read the world transform, would not see the placement.
NiPointer<NiNode> PlacedNode(const Transform& transform)
{
    NiPointer<NiNode> node = new NiNode;
    node->SetLocalTransform(transform);
    node->UpdateTree(0.0f);
    return node;
}

Transform Placement(const NiPoint3& translate, float angle, float scale)
{
    Transform transform;
    // The axis (0, 0.6, 0.8) is already unit length, since 0.36 + 0.64 = 1, and it is tilted so
    // that the rotation changes all three coordinates.
    transform.m_Rotate.SetRotationAboutAxis(angle, 0.0f, 0.6f, 0.8f);
    transform.m_Translate = translate;
    transform.m_fScale = scale;
    return transform;
}

// Records every contact reported to it and answers with the configured value.
struct ContactLog
{
    std::vector<CollisionContact> m_kContacts;
    std::int32_t m_iAnswer = 0;
};
// The callback is a plain function and cannot capture, so it finds its log here. A test must set
// this before searching and clear it afterwards, because the log is a local of the test.
ContactLog* s_pkLog = nullptr;
std::int32_t LogContact(CollisionContact* contact)
{
    // Stores a copy, so the log does not depend on how long the reported record lives or whether
    // it is changed later.
    s_pkLog->m_kContacts.push_back(*contact);
    return s_pkLog->m_iAnswer;
}
} // namespace obb_tree_test

using namespace obb_tree_test;

// Builds trees for several leaf sizes and triangle counts, including counts at or below the leaf
// size, and compares the tree's own statistics with an independent walk.
TEST_F(OBBTreeTest, BuiltTreesHoldEveryTriangleOnceInBoxesAroundThem)
{
    RandomVolumes random(7);
    for (const std::uint32_t leafSize : {1u, 3u, 8u})
    {
        for (const int count : {1, 2, 3, 17, 300})
        {
            Mesh mesh = RandomMesh(random, count, 10.0f, 1.5f);
            const std::unique_ptr<NiOBBRoot> root = mesh.Build(leafSize);
            ASSERT_TRUE(root);
            TreeWalk walk;
            const std::vector<std::uint32_t> all = Walk(root->GetTop(), mesh, walk);
            EXPECT_TRUE(walk.m_bBoxesHoldTheirTriangles) << count << " " << leafSize;
            // A split must leave something on both sides: a node with one child would add depth
            // without dividing anything.
            EXPECT_EQ(walk.m_uiOneChild, 0u);
            std::set<std::uint32_t> distinct(walk.m_kLeafTriangles.begin(), walk.m_kLeafTriangles.end());
            EXPECT_EQ(distinct.size(), walk.m_kLeafTriangles.size()) << "a triangle in two leaves";
            const NiOBBRoot::Statistics statistics = root->GetStatistics();
            EXPECT_EQ(statistics.m_uiLeaves, walk.m_kLeafTriangles.size());
            if (leafSize == 1)
            {
                // Every triangle in exactly one leaf; every other node split in two.
                EXPECT_EQ(distinct.size(), static_cast<std::size_t>(count));
                EXPECT_EQ(walk.m_uiUnsplit, 0u);
                // A binary tree with n leaves in which each other node has two children has 2n - 1
                // nodes, so 17 triangles give 33.
                EXPECT_EQ(statistics.m_uiNodes, 2u * count - 1u);
            }
            else if (count > static_cast<int>(leafSize))
            {
                EXPECT_GT(walk.m_uiUnsplit, 0u);
            }
            // Two triangles are the smallest case that can split: leaf size 1 gives a parent and
            // two leaves, while 3 and 8 keep them together in a single node.
            if (count == 2)
            {
                EXPECT_EQ(statistics.m_uiNodes, leafSize == 1 ? 3u : 1u);
            }
        }
    }
}

TEST_F(OBBTreeTest, BoxFitting)
{
    // Four coplanar triangles in a square: no thickness across the plane.
    Mesh square;
    const NiPoint3 c(0, 0, 0);
    square.Add(c, NiPoint3(1, 0, 0), NiPoint3(1, 1, 0));
    square.Add(c, NiPoint3(1, 1, 0), NiPoint3(0, 1, 0));
    square.Add(c, NiPoint3(0, 1, 0), NiPoint3(-1, 0, 0));
    // The third corner works out as (-1, 0, 0) + (0, -1, 0) = (-1, -1, 0), so this triangle is in
    // the plane z = 0 like the others.
    square.Add(c, NiPoint3(-1, 0, 0), NiPoint3(1, 0, 0) * -1.0f + NiPoint3(0, -1, 0));
    const std::unique_ptr<NiOBBRoot> root = square.Build(1);
    const OrientedBox& top = root->GetTop()->GetModelBox();
    const float thinnest = std::min({top.m_afExtent[0], top.m_afExtent[1], top.m_afExtent[2]});
    EXPECT_NEAR(thinnest, 0.0f, 1e-6f);
    // Boxes are right-handed.
    EXPECT_GT(top.m_akAxis[0].Cross(top.m_akAxis[1]) * top.m_akAxis[2], 0.0f);

    // A leaf's box is flat, and its normal anywhere is the triangle's face normal.
    const NiOBBNode* leaf = root->GetTop()->GetChild(0);
    // Built with leaf size 1, each node that is not a leaf has two children, so following the
    // first child always ends at a leaf.
    while (!leaf->IsLeaf())
    {
        leaf = leaf->GetChild(0);
    }
    // The query point is far from the triangle, which shows that a flat box ignores the point. The
    // sign depends on the winding, so the check compares the absolute value.
    const NiPoint3 normal = leaf->GetWorldBox().NormalAt(NiPoint3(5, 5, 5));
    EXPECT_NEAR(std::fabs(normal.z), 1.0f, 1e-6f);

    // Points in the plane z = 5: an axis-aligned box at their mean, 0.1 thick.
    const NiPoint3 points[] = {{0, 0, 5}, {2, 0, 5}, {2, 4, 5}, {0, 4, 5}, {1, 1, 5}};
    const OrientedBox flat = FitOrientedBoxToPoints(5, points);
    // The centre is the mean of the points, not the middle of their range: y is (0 + 0 + 4 + 4 +
    // 1) / 5 = 1.8, where the middle would be 2.
    EXPECT_NEAR((flat.m_kCenter - NiPoint3(1, 1.8f, 5)).Length(), 0.0f, 1e-6f);
    // The points have no spread in z, so the half size there comes out as 0.1 instead of zero.
    EXPECT_EQ(flat.m_afExtent[2], 0.1f);
    EXPECT_EQ(flat.m_afExtent[0], 1.0f);
    EXPECT_EQ(flat.m_akAxis[2], NiPoint3(0, 0, 1));
    EXPECT_TRUE(flat.IsEqual(flat));
    OrientedBox other = flat;
    // A difference of one millionth must already count, so equality has no tolerance that wide.
    other.m_afExtent[1] += 1e-6f;
    EXPECT_FALSE(flat.IsEqual(other));
}

// A world box is cached under a stamp and recomputed only when it is given another one. Whoever
// moves an object must therefore change the stamp, or the queries go on using the old boxes.
TEST_F(OBBTreeTest, WorldBoxesFollowTheStampOnly)
{
    RandomVolumes random(11);
    Mesh mesh = RandomMesh(random, 20, 4.0f, 1.0f);
    const std::unique_ptr<NiOBBRoot> root = mesh.Build(1);
    NiOBBNode* top = root->GetTop();
    EXPECT_EQ(top->GetStamp(), 0u);
    EXPECT_TRUE(top->GetWorldBox().IsEqual(top->GetModelBox()));
    NiPointer<NiNode> placing = PlacedNode(Placement(NiPoint3(5, 0, 0), 0.7f, 2.0f));
    top->UpdateWorldBox(placing, 1);
    OrientedBox expected;
    expected.UpdateWorld(top->GetModelBox(), placing->GetWorldTransform());
    EXPECT_TRUE(top->GetWorldBox().IsEqual(expected));
    // The placement has scale 2, so the half sizes double while the axes stay unit length.
    EXPECT_EQ(top->GetWorldBox().m_afExtent[0], 2.0f * top->GetModelBox().m_afExtent[0]);
    // Same stamp, another transform: nothing moves.
    NiPointer<NiNode> moved = PlacedNode(Placement(NiPoint3(-5, 0, 0), 0.1f, 1.0f));
    top->UpdateWorldBox(moved, 1);
    EXPECT_TRUE(top->GetWorldBox().IsEqual(expected));
    top->UpdateWorldBox(moved, 2);
    EXPECT_FALSE(top->GetWorldBox().IsEqual(expected));
    EXPECT_EQ(top->GetStamp(), 2u);
}

// Default boxes reach 1 unit from their centre along each axis, so a covers x from -1 to 1 and b
// covers 2 to 4. The gap of 1 closes at 0.5 with speed 2, and a step of 0.4 covers just 0.8 of it.
TEST_F(OBBTreeTest, SweptBoxes)
{
    OrientedBox a;
    OrientedBox b;
    b.m_kCenter = NiPoint3(3, 0, 0);
    const NiPoint3 towards(-2, 0, 0);
    EXPECT_TRUE(a.OverlapsSwept(b, towards, 1.0f));
    EXPECT_FALSE(a.OverlapsSwept(b, towards, 0.4f));
    float time = -1.0f;
    NiPoint3 point;
    ASSERT_TRUE(a.FindContactTime(b, NiPoint3::ZERO, towards, 1.0f, time, point));
    EXPECT_EQ(time, 0.5f);
    EXPECT_EQ(point, NiPoint3(1, 0, 0));
    EXPECT_FALSE(a.FindContactTime(b, NiPoint3::ZERO, towards, 0.4f, time, point));
    // Passing sideways: the axes of the boxes overlap at one end or the other, but the motion's
    // cross axes part them.
    OrientedBox passing;
    passing.m_kCenter = NiPoint3(-3, 2.5f, 0);
    EXPECT_FALSE(a.OverlapsSwept(passing, NiPoint3(6, 6, 0), 1.0f));
    // The centres come within the summed half sizes of 2 in y at t = 0.25, when x is -3 + 6 * 0.25
    // = -1.5 and also within 2, so the boxes meet on the way.
    EXPECT_TRUE(a.OverlapsSwept(passing, NiPoint3(6, -2, 0), 1.0f));

    // Rays: parallel to a face, outside its slab or inside it; behind the origin.
    EXPECT_FALSE(a.IntersectsRay(NiPoint3(-5, 1.5f, 0), NiPoint3(1, 0, 0)));
    EXPECT_TRUE(a.IntersectsRay(NiPoint3(-5, 0.5f, 0), NiPoint3(1, 0, 0)));
    EXPECT_FALSE(a.IntersectsRay(NiPoint3(5, 0, 0), NiPoint3(1, 0, 0)));
    // A ray that starts inside the box counts as a hit, unlike the one before, which starts beyond
    // the box and points away from it.
    EXPECT_TRUE(a.IntersectsRay(NiPoint3(0.5f, 0, 0), NiPoint3(1, 0, 0)));

    // The normal of a solid box follows its ellipsoid: on a face centre, that face's axis.
    EXPECT_EQ(a.NormalAt(NiPoint3(1, 0, 0)), NiPoint3(1, 0, 0));
}

namespace obb_tree_test
{
// The plain separating-axis test of two boxes over a step, every axis at both ends and then the
// six axes across the motion, against which the pair test's shortcuts are checked.
bool ReferenceOverlapsSwept(const OrientedBox& a, const OrientedBox& b, const NiPoint3& velocity, float step)
{
    const NiPoint3 d0 = b.m_kCenter - a.m_kCenter;
    const NiPoint3 d1 = d0 + step * velocity;
    // Half the length of a box's shadow on the axis. The axis need not be unit length, because the
    // distances it is compared with are scaled by the same factor.
    const auto radiusOn = [](const OrientedBox& box, const NiPoint3& axis)
    {
        return box.m_afExtent[0] * std::fabs(box.m_akAxis[0] * axis) +
               box.m_afExtent[1] * std::fabs(box.m_akAxis[1] * axis) +
               box.m_afExtent[2] * std::fabs(box.m_akAxis[2] * axis);
    };
    std::vector<NiPoint3> axes;
    // Adds the three axes of each box and their nine cross products. Parallel edges give a zero
    // axis, on which both sides of the strict comparison are 0, so it can never part the boxes.
    for (int i = 0; i < 3; ++i)
    {
        axes.push_back(a.m_akAxis[i]);
        axes.push_back(b.m_akAxis[i]);
        for (int j = 0; j < 3; ++j)
        {
            axes.push_back(a.m_akAxis[i].Cross(b.m_akAxis[j]));
        }
    }
    for (const NiPoint3& axis : axes)
    {
        const float radius = radiusOn(a, axis) + radiusOn(b, axis);
        const float s0 = axis * d0;
        const float s1 = axis * d1;
        // The boxes are parted on an axis only if they are on the same side of each other at both
        // ends. Changing sides during the step means that they passed through each other's range.
        if ((s0 > radius && s1 > radius) || (s0 < -radius && s1 < -radius))
        {
            return false;
        }
    }
    // At zero velocity the six axes below would be zero vectors and could part nothing, so the
    // fifteen axes already decide.
    if (velocity == NiPoint3::ZERO)
    {
        return true;
    }
    for (int k = 0; k < 6; ++k)
    {
        // This axis is perpendicular to the motion, so the distance along it stays the same for
        // the whole step and checking the start is enough.
        const NiPoint3 axis = (k < 3 ? a.m_akAxis[k] : b.m_akAxis[k - 3]).Cross(velocity);
        if (std::fabs(axis * d0) > radiusOn(a, axis) + radiusOn(b, axis))
        {
            return false;
        }
    }
    return true;
}

OrientedBox RandomBox(RandomVolumes& random, const NiPoint3& center)
{
    OrientedBox box;
    box.m_kCenter = center;
    // The second axis is made perpendicular by a cross product and then scaled to unit length. The
    // third is the product of two perpendicular unit vectors, so it needs no scaling and completes
    // a right-handed set.
    const NiPoint3 a0 = random.UnitVector();
    NiPoint3 a1 = a0.Cross(random.UnitVector());
    Point3Unitize(a1);
    box.m_akAxis[0] = a0;
    box.m_akAxis[1] = a1;
    box.m_akAxis[2] = a0.Cross(a1);
    for (float& extent : box.m_afExtent)
    {
        // Some flat boxes, as the leaves of triangles are.
        extent = random.Uniform(0.0f, 1.0f) < 0.2f ? 0.0f : random.Uniform(0.05f, 1.5f);
    }
    return box;
}
} // namespace obb_tree_test

// Pairs near touching, at rest and moving, flat and solid: the pair test answers as the plain
// fifteen-axis test does.
TEST_F(OBBTreeTest, SweptBoxesAgreeWithThePlainAxisTest)
{
    RandomVolumes random(29);
    int overlapping = 0;
    int apart = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const OrientedBox a = RandomBox(random, random.Point(5.0f));
        OrientedBox b = RandomBox(random, NiPoint3::ZERO);
        // The sum of the two half diagonals. Boxes at rest whose centres are further apart than
        // this cannot touch, so distances of 0.2 to 1.3 times this give both answers.
        const float reach = std::sqrt(a.m_afExtent[0] * a.m_afExtent[0] + a.m_afExtent[1] * a.m_afExtent[1] +
                                      a.m_afExtent[2] * a.m_afExtent[2]) +
                            std::sqrt(b.m_afExtent[0] * b.m_afExtent[0] + b.m_afExtent[1] * b.m_afExtent[1] +
                                      b.m_afExtent[2] * b.m_afExtent[2]);
        b.m_kCenter = a.m_kCenter + random.Uniform(0.2f, 1.3f) * reach * random.UnitVector();
        NiPoint3 velocity = NiPoint3::ZERO;
        float step = 1.0f;
        // The cases rotate through at rest, moving over a full step, moving with a step of zero,
        // and sent across the other box.
        switch (i % 4)
        {
        case 1:
            velocity = random.Point(3.0f);
            break;
        case 2:
            velocity = random.Point(3.0f);
            // With a step of zero the start and end coincide, so the answer must be that of the
            // boxes at rest although the velocity is not zero.
            step = 0.0f;
            break;
        case 3:
            // Sent across the other box's place, from up to three reaches away.
            velocity = (a.m_kCenter - b.m_kCenter) * random.Uniform(0.5f, 3.0f) + random.Point(0.5f);
            // Starting half the motion further back puts the box at its earlier, nearby place in
            // the middle of the step. A test that looked only at the two ends could miss the
            // crossing.
            b.m_kCenter = b.m_kCenter - 0.5f * velocity;
            break;
        default:
            break;
        }
        const bool expected = ReferenceOverlapsSwept(a, b, velocity, step);
        ASSERT_EQ(a.OverlapsSwept(b, velocity, step), expected) << "case " << i;
        (expected ? overlapping : apart) += 1;
    }
    // Both answers are well represented.
    EXPECT_GT(overlapping, 4000);
    EXPECT_GT(apart, 4000);
}

TEST_F(OBBTreeTest, SweptTriangles)
{
    const NiPoint3 f0(0, 0, 0);
    const NiPoint3 f1(4, 0, 0);
    const NiPoint3 f2(0, 4, 0);
    float weights[3];
    TriangleBarycentric(f0, f1, f2, f1, weights);
    EXPECT_EQ(weights[1], 1.0f);
    EXPECT_EQ(weights[0], 0.0f);
    // The point is a quarter of the way along both edges from f0, so the weights are 1 - 0.25 -
    // 0.25 = 0.5, 0.25 and 0.25.
    TriangleBarycentric(f0, f1, f2, NiPoint3(1, 1, 0), weights);
    EXPECT_FLOAT_EQ(weights[0], 0.5f);

    const NiPoint3 normal(0, 0, 1);
    float times[2];
    NiPoint3 points[2];
    // An edge falling through the plane: its two ends' paths cross at 0.5 and 0.75.
    ASSERT_TRUE(SweptEdgePlaneCrossings(NiPoint3(1, 1, 1), NiPoint3(2, 1, 1.5f), NiPoint3(0, 0, -2), 1.0f, normal, 0.0f,
                                        times, points));
    EXPECT_EQ(times[0], 0.5f);
    EXPECT_EQ(times[1], 0.75f);
    EXPECT_EQ(points[0], NiPoint3(1, 1, 0));
    EXPECT_EQ(points[1], NiPoint3(2, 1, 0));
    // An edge lying in the plane is returned whole; one that never reaches it gives nothing.
    ASSERT_TRUE(SweptEdgePlaneCrossings(NiPoint3(1, 1, 0), NiPoint3(2, 1, 0), NiPoint3(0, 0, -2), 1.0f, normal, 0.0f,
                                        times, points));
    EXPECT_EQ(times[0], 0.0f);
    EXPECT_EQ(points[1], NiPoint3(2, 1, 0));
    // The ends are 1 and 1.5 above the plane and the motion covers only 0.5, so both stay above
    // it.
    EXPECT_FALSE(SweptEdgePlaneCrossings(NiPoint3(1, 1, 1), NiPoint3(2, 1, 1.5f), NiPoint3(0, 0, -0.5f), 1.0f, normal,
                                         0.0f, times, points));

    // A small triangle dropping onto the fixed one first touches with its lowest corner.
    const NiPoint3 fixed[3] = {f0, f1, f2};
    const NiPoint3 moving[3] = {{1, 1, 1}, {2, 1, 1.5f}, {1, 2, 1.5f}};
    // The best time so far goes in as well as out, so it starts near the largest float, where any
    // real contact time improves on it.
    float best = 3.4e38f;
    NiPoint3 bestPoint;
    // The corner at (1, 1, 1) is the lowest, and it falls 1 unit at speed 2 onto a point inside
    // the fixed triangle, which gives time 0.5.
    ASSERT_TRUE(MovingTriangleVsTriangle(moving, fixed, NiPoint3(0, 0, -2), 1.0f, best, bestPoint));
    EXPECT_EQ(best, 0.5f);
    EXPECT_EQ(bestPoint, NiPoint3(1, 1, 0));
    // Dropping beside it, nothing.
    const NiPoint3 beside[3] = {{5, 5, 1}, {6, 5, 1.5f}, {5, 6, 1.5f}};
    // Without this reset the earlier result of 0.5 would still be the time to beat, and the miss
    // would not be tested on its own.
    best = 3.4e38f;
    EXPECT_FALSE(MovingTriangleVsTriangle(beside, fixed, NiPoint3(0, 0, -2), 1.0f, best, bestPoint));
}

namespace obb_tree_test
{
// The pair test walked in the fixed order, children of the first tree outermost, from the public
// parts of the nodes: the query may visit pairs in another order but must answer the same.
bool ReferencePairTest(NiOBBNode* node, NiOBBNode* other, NiAVObject* placing0, NiAVObject* placing1,
                       std::uint32_t stamp0, std::uint32_t stamp1, std::int32_t budget0, std::int32_t budget1)
{
    // A child slot can be empty. The second node may arrive here as null, while empty slots of the
    // first are skipped in the loop below.
    if (!other)
    {
        return false;
    }
    // The boxes are refreshed on the way down, so only the visited nodes are updated, and the
    // stamps spare those that are already current.
    node->UpdateWorldBox(placing0, stamp0);
    other->UpdateWorldBox(placing1, stamp1);
    NiOBBRoot* root0 = node->GetRoot();
    NiOBBRoot* root1 = other->GetRoot();
    // The second tree moves relative to the first, so the first box can be treated as standing
    // still. The time step comes from the first root alone.
    if (!node->GetWorldBox().OverlapsSwept(other->GetWorldBox(), root1->m_kVelocity - root0->m_kVelocity,
                                           root0->m_fTimeStep))
    {
        return false;
    }
    const bool otherStops = other->IsLeaf() || !other->HasChildren();
    // A leaf has nothing to descend into, so the walk goes on in the other tree alone and spends
    // only that tree's budget.
    if (node->IsLeaf())
    {
        if (otherStops || budget1 == 0)
        {
            return true;
        }
        for (int k = 0; k < 2; ++k)
        {
            if (ReferencePairTest(node, other->GetChild(k), placing0, placing1, stamp0, stamp1, budget0, budget1 - 1))
            {
                return true;
            }
        }
        return false;
    }
    // When either budget is used up, or the node is unsplit, overlapping boxes are the final
    // answer. A budget of -1 only moves further from zero as it is lowered, so it never ends the
    // walk.
    if (budget0 == 0 || budget1 == 0 || !node->HasChildren())
    {
        return true;
    }
    for (int i = 0; i < 2; ++i)
    {
        NiOBBNode* child = node->GetChild(i);
        if (!child)
        {
            continue;
        }
        // The second node cannot be divided further, so only the first tree descends and the
        // second budget is left as it is.
        if (otherStops)
        {
            if (ReferencePairTest(child, other, placing0, placing1, stamp0, stamp1, budget0 - 1, budget1))
            {
                return true;
            }
            continue;
        }
        // Both nodes can be divided: all four pairs of children are tried, at the cost of one
        // level from each budget.
        for (int j = 0; j < 2; ++j)
        {
            if (ReferencePairTest(child, other->GetChild(j), placing0, placing1, stamp0, stamp1, budget0 - 1,
                                  budget1 - 1))
            {
                return true;
            }
        }
    }
    return false;
}
} // namespace obb_tree_test

// Sparse meshes that meet in some rounds and graze or miss in others, at rest and moving, with
// leaf sizes 1 and 3 and budgets from none to unlimited: the same answers as the fixed-order walk.
TEST_F(OBBTreeTest, PairTestAnswersAsTheFixedOrderWalk)
{
    RandomVolumes random(41);
    // Depth budgets for the first and second tree: unlimited on both, none at all, and uneven
    // pairs in which one side runs out before the other.
    const std::int32_t budgets[][2] = {{-1, -1}, {0, 0}, {1, 2}, {3, -1}, {-1, 4}, {6, 6}};
    int meeting = 0;
    int apart = 0;
    for (int round = 0; round < 60; ++round)
    {
        Mesh first = RandomMesh(random, 60, 4.0f, 0.6f);
        Mesh second = RandomMesh(random, 60, 4.0f, 0.6f);
        const Transform placeA = Placement(random.Point(1.0f), random.Uniform(0, 3), 1.0f);
        const Transform placeB =
            Placement(NiPoint3(random.Uniform(7.0f, 10.0f), 0, 0) + random.Point(1.0f), random.Uniform(0, 3), 1.0f);
        // Placed before building, so Build finds a world copy of the right size and keeps it
        // instead of filling in the identity placement.
        first.Place(placeA);
        second.Place(placeB);
        std::unique_ptr<NiOBBRoot> a = first.Build(round % 2 == 0 ? 1u : 3u);
        std::unique_ptr<NiOBBRoot> b = second.Build(round % 3 == 0 ? 3u : 1u);
        NiPointer<NiNode> nodeA = PlacedNode(placeA);
        NiPointer<NiNode> nodeB = PlacedNode(placeB);
        if (round % 4 == 1)
        {
            a->m_kVelocity = NiPoint3(random.Uniform(0.0f, 3.0f), 0, 0);
            // Both the velocity and the step are set on the first tree, whose step is the one the
            // walk reads. The mesh moves along +x, towards the second one.
            a->m_fTimeStep = 1.0f;
        }
        for (const auto& budget : budgets)
        {
            // The trees are new in each round, and the stamp (51 in round 5, for example) differs
            // from the 0 of a new node, so the first walk computes the boxes. Later walks in the
            // round reuse them, as the placements do not change.
            const std::uint32_t stamp = static_cast<std::uint32_t>(round * 10) + 1;
            a->m_uiStamp = stamp;
            b->m_uiStamp = stamp;
            const bool expected =
                ReferencePairTest(a->GetTop(), b->GetTop(), nodeA, nodeB, stamp, stamp, budget[0], budget[1]);
            EXPECT_EQ(a->TestCollision(b.get(), nodeA, nodeB, budget[0], budget[1]), expected)
                << "round " << round << ", budgets " << budget[0] << " " << budget[1];
            // Only unlimited budgets are counted. A small budget stops at large boxes and reports
            // a meeting more readily, which would hide a lack of real misses.
            if (budget[0] < 0 && budget[1] < 0)
            {
                (expected ? meeting : apart) += 1;
            }
        }
    }
    EXPECT_GT(meeting, 10);
    EXPECT_GT(apart, 10);
}

// The tree test compares boxes, so it may report a meeting where no triangles overlap, but it must
// never miss a real one. The check therefore runs in one direction only, from a brute-force
// overlap to the tree's answer.
TEST_F(OBBTreeTest, PairTestFindsEveryOverlapOfTriangles)
{
    RandomVolumes random(19);
    int overlapping = 0;
    for (int round = 0; round < 12; ++round)
    {
        Mesh first = RandomMesh(random, 150, 5.0f, 1.0f);
        Mesh second = RandomMesh(random, 150, 5.0f, 1.0f);
        const Transform placeA = Placement(random.Point(1.0f), random.Uniform(0, 3), random.Uniform(0.5f, 1.5f));
        const Transform placeB = Placement(random.Point(2.0f), random.Uniform(0, 3), random.Uniform(0.5f, 1.5f));
        first.Place(placeA);
        second.Place(placeB);
        const std::uint32_t leafSize = round % 3 == 2 ? 4u : 1u;
        std::unique_ptr<NiOBBRoot> a = first.Build(leafSize);
        std::unique_ptr<NiOBBRoot> b = second.Build(1);
        NiPointer<NiNode> nodeA = PlacedNode(placeA);
        NiPointer<NiNode> nodeB = PlacedNode(placeB);
        a->m_uiStamp = 1;
        b->m_uiStamp = 1;
        bool brute = false;
        for (std::uint32_t i = 0; i < first.TriangleCount() && !brute; ++i)
        {
            for (std::uint32_t j = 0; j < second.TriangleCount() && !brute; ++j)
            {
                // Triangles must overlap by more than 1e-5 to count, so that mere touching, where
                // rounding could decide either way, demands nothing of the tree.
                brute = TriangleGap(&first.m_kWorld[3 * i], &second.m_kWorld[3 * j]) < -1e-5;
            }
        }
        overlapping += brute ? 1 : 0;
        if (brute)
        {
            EXPECT_TRUE(a->TestCollision(b.get(), nodeA, nodeB, -1, -1)) << round;
            EXPECT_TRUE(b->TestCollision(a.get(), nodeB, nodeA, -1, -1)) << round;
        }
        // A tree tested against itself answers false, although its boxes plainly overlap
        // themselves.
        EXPECT_FALSE(a->TestCollision(a.get(), nodeA, nodeA, -1, -1));
        // Far apart, nothing.
        NiPointer<NiNode> far = PlacedNode(Placement(NiPoint3(100, 0, 0), 0.0f, 1.0f));
        // The new stamp makes the second tree recompute its boxes from the distant node. With the
        // old one it would still be tested at its earlier place.
        b->m_uiStamp = 2;
        EXPECT_FALSE(a->TestCollision(b.get(), nodeA, far, -1, -1));
    }
    EXPECT_GT(overlapping, 6);
}

// Compares the recorded distances with a brute-force ray test over each triangle. Equality is
// exact, so the tree has to run the same float arithmetic on the same world vertices and lose no
// hit through a box that rejects too much.
TEST_F(OBBTreeTest, PickRayRecordsEveryTriangleTheRayHits)
{
    RandomVolumes random(23);
    Mesh mesh = RandomMesh(random, 400, 4.0f, 1.5f);
    const Transform place = Placement(NiPoint3(1, 2, 3), 0.4f, 1.5f);
    mesh.Place(place);
    std::unique_ptr<NiOBBRoot> root = mesh.Build(1);
    NiPointer<NiNode> node = PlacedNode(place);
    int hits = 0;
    for (int ray = 0; ray < 60; ++ray)
    {
        const NiPoint3 origin = NiPoint3(1, 2, 3) + random.UnitVector() * 20.0f;
        // The direction is the full offset from the origin to a target near the mesh centre, so it
        // is about 20 long and not unit length.
        const NiPoint3 direction = (NiPoint3(1, 2, 3) + random.Point(4.0f)) - origin;
        for (const bool frontOnly : {true, false})
        {
            NiPick picker;
            picker.m_bFrontFacesOnly = frontOnly;
            picker.m_bWantNormal = true;
            bool hit = false;
            EXPECT_EQ(root->PickRay(origin, direction, picker, hit, node, 1), 0u);
            // A multiset keeps equal distances apart, so a triangle that was recorded twice or
            // left out changes the result.
            std::multiset<float> expected;
            for (std::uint32_t t = 0; t < mesh.TriangleCount(); ++t)
            {
                NiPoint3 point;
                float distance = 0.0f;
                float u = 0.0f;
                float v = 0.0f;
                if (RayTriangleIntersect(origin, direction, mesh.m_kWorld[3 * t], mesh.m_kWorld[3 * t + 1],
                                         mesh.m_kWorld[3 * t + 2], frontOnly, point, distance, u, v))
                {
                    expected.insert(distance);
                }
            }
            std::multiset<float> found;
            for (std::uint32_t i = 0; i < picker.m_kResults.GetSize(); ++i)
            {
                const NiPick::Record* record = picker.m_kResults.GetAt(i);
                ASSERT_TRUE(record);
                EXPECT_EQ(record->m_spObject, node);
                EXPECT_NEAR(record->m_kNormal.Length(), 1.0f, 1e-5f);
                found.insert(record->m_fDistance);
            }
            EXPECT_EQ(found, expected) << ray;
            hits += static_cast<int>(expected.size());
        }
    }
    EXPECT_GT(hits, 40);
}

// Runs the contact search with no budget and with an unlimited one, and shows how the callback's
// answer steers it: 0 carries on, 1 stops with 1, and 2 stops with 2.
TEST_F(OBBTreeTest, ContactSearchBudgetsAndCallbacks)
{
    // Two resting meshes crossing each other, each placed by a node whose collision data logs.
    RandomVolumes random(31);
    Mesh first = RandomMesh(random, 40, 2.0f, 1.0f);
    Mesh second = RandomMesh(random, 40, 2.0f, 1.0f);
    std::unique_ptr<NiOBBRoot> a = first.Build(1);
    std::unique_ptr<NiOBBRoot> b = second.Build(1);
    NiPointer<NiNode> nodeA = PlacedNode(Transform().SetIdentity());
    NiPointer<NiNode> nodeB = PlacedNode(Transform().SetIdentity());
    NiPointer<NiCollisionData> dataA = new NiCollisionData(nodeA);
    NiPointer<NiCollisionData> dataB = new NiCollisionData(nodeB);
    ContactLog log;
    s_pkLog = &log;
    // Only the first object gets a callback, so each contact is logged once and the answer of that
    // callback alone decides how the search continues.
    dataA->SetCollisionCallback(&LogContact, &log);

    // Budgets (0, 0) stop at the tops: one box contact at the midpoint of the top boxes.
    std::uint8_t found = 0;
    EXPECT_EQ(a->FindContacts(b.get(), nodeA, nodeB, nodeA, nodeB, 0, 0, found), 0u);
    ASSERT_EQ(log.m_kContacts.size(), 1u);
    EXPECT_EQ(found, 1);
    const CollisionContact& top = log.m_kContacts[0];
    EXPECT_EQ(top.m_fTime, 0.0f);
    EXPECT_EQ(top.m_kPoint, (a->GetTop()->GetWorldBox().m_kCenter + b->GetTop()->GetWorldBox().m_kCenter) * 0.5f);
    // Null triangle pointers mark a contact between boxes; contacts between triangles fill in
    // both.
    EXPECT_EQ(top.m_ppkTriangle0, nullptr);
    EXPECT_EQ(top.m_pkObject0, nodeA);

    // Budgets (-1, -1) reach the triangles; answering 0 lets the search report every contact.
    log.m_kContacts.clear();
    // The caller clears this flag before a search, which sets it to 1 when something is found.
    found = 0;
    a->m_kVelocity = NiPoint3(0.5f, 0, 0);
    a->m_fTimeStep = 1.0f;
    EXPECT_EQ(a->FindContacts(b.get(), nodeA, nodeB, nodeA, nodeB, -1, -1, found), 0u);
    const std::size_t all = log.m_kContacts.size();
    ASSERT_GT(all, 1u);
    EXPECT_EQ(found, 1);
    for (const CollisionContact& contact : log.m_kContacts)
    {
        ASSERT_NE(contact.m_ppkTriangle0, nullptr);
        ASSERT_NE(contact.m_ppkTriangle1, nullptr);
        EXPECT_GE(contact.m_fTime, 0.0f);
        EXPECT_LE(contact.m_fTime, 1.0f);
    }
    // Answering 1 ends the search at the first contact; 2 comes back as 2.
    for (const std::int32_t answer : {1, 2})
    {
        log.m_kContacts.clear();
        log.m_iAnswer = answer;
        EXPECT_EQ(a->FindContacts(b.get(), nodeA, nodeB, nodeA, nodeB, -1, -1, found),
                  static_cast<std::uint32_t>(answer));
        EXPECT_EQ(log.m_kContacts.size(), 1u);
    }
    // As with the pair test, searching a tree against itself reports nothing.
    EXPECT_EQ(a->FindContacts(a.get(), nodeA, nodeA, nodeA, nodeA, -1, -1, found), 0u);
    // The log goes out of scope with the test, so the pointer must not outlive it.
    s_pkLog = nullptr;
    nodeA->SetCollisionObject(nullptr);
    nodeB->SetCollisionObject(nullptr);
}

// Each side's callback sees itself as object 0 with its own normal. To do this the record is
// exchanged between the two calls and not put back afterwards.
TEST_F(OBBTreeTest, ReportContactCallsBothSidesWithTheirOwnView)
{
    NiPointer<NiNode> first = PlacedNode(Transform().SetIdentity());
    NiPointer<NiNode> placing = PlacedNode(Transform().SetIdentity());
    NiPointer<NiNode> second = PlacedNode(Transform().SetIdentity());
    NiPointer<NiCollisionData> firstData = new NiCollisionData(first);
    // The second object has no collision data: its placing object's stands in.
    NiPointer<NiCollisionData> placingData = new NiCollisionData(placing);
    struct Seen
    {
        NiAVObject* m_pkObject0;
        NiPoint3 m_kNormal0;
    };
    // Static, because lambdas passed as plain function pointers cannot capture but can still use
    // static locals. The contents would survive into another run of the test, so they are cleared.
    static std::vector<Seen> seen;
    static std::int32_t answers[2];
    seen.clear();
    firstData->SetCollisionCallback(
        [](CollisionContact* c)
        {
            seen.push_back({c->m_pkObject0, c->m_kNormal0});
            return answers[0];
        },
        nullptr);
    placingData->SetCollisionCallback(
        [](CollisionContact* c)
        {
            seen.push_back({c->m_pkObject0, c->m_kNormal0});
            return answers[1];
        },
        nullptr);
    struct Case
    {
        std::int32_t first;
        std::int32_t second;
        std::uint32_t result;
    };
    // The cases give the rule: 2 if either side answers 2, otherwise 1 if either answer is not
    // zero, and 0 if both are. An answer of 3 therefore counts as 1.
    for (const Case& c : {Case{0, 0, 0}, Case{0, 1, 1}, Case{3, 0, 1}, Case{1, 2, 2}, Case{2, 0, 2}})
    {
        answers[0] = c.first;
        answers[1] = c.second;
        seen.clear();
        CollisionContact contact;
        contact.m_pkObject0 = first;
        contact.m_pkObject1 = second;
        contact.m_pkPlacing0 = first;
        contact.m_pkPlacing1 = placing;
        contact.m_kNormal0 = NiPoint3(1, 0, 0);
        contact.m_kNormal1 = NiPoint3(-1, 0, 0);
        EXPECT_EQ(ReportContact(contact), c.result);
        // Both callbacks run in each case, even after the first has answered 2, so an early stop
        // never hides the contact from the second side.
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].m_pkObject0, first);
        EXPECT_EQ(seen[0].m_kNormal0, NiPoint3(1, 0, 0));
        EXPECT_EQ(seen[1].m_pkObject0, second);
        EXPECT_EQ(seen[1].m_kNormal0, NiPoint3(-1, 0, 0));
        // The record stays exchanged; the placing objects keep their places.
        EXPECT_EQ(contact.m_pkObject0, second);
        // Callers that read the record after reporting find the objects exchanged but the placing
        // objects not, so the two pairs no longer correspond.
        EXPECT_EQ(contact.m_pkPlacing0, first);
    }
    first->SetCollisionObject(nullptr);
    placing->SetCollisionObject(nullptr);
}

TEST_F(OBBTreeTest, UnsplitNodesAnswerWithTheirBoxes)
{
    // A tree of 3 triangles with leaf size 4 is one unsplit node; the other tree is split down
    // to single triangles. Both orders meet, and the search reports box contacts.
    RandomVolumes random(41);
    Mesh small = RandomMesh(random, 3, 1.0f, 1.0f);
    Mesh large = RandomMesh(random, 60, 2.0f, 1.0f);
    std::unique_ptr<NiOBBRoot> unsplit = small.Build(4);
    std::unique_ptr<NiOBBRoot> split = large.Build(1);
    // Such a node is neither a leaf nor a parent: it has a box but cannot name a triangle, which
    // is why the contacts below have null triangle pointers.
    ASSERT_FALSE(unsplit->GetTop()->HasChildren());
    ASSERT_FALSE(unsplit->GetTop()->IsLeaf());
    NiPointer<NiNode> node = PlacedNode(Transform().SetIdentity());
    EXPECT_TRUE(split->TestCollision(unsplit.get(), node, node, -1, -1));
    EXPECT_TRUE(unsplit->TestCollision(split.get(), node, node, -1, -1));
    NiPointer<NiCollisionData> data = new NiCollisionData(node);
    ContactLog log;
    s_pkLog = &log;
    data->SetCollisionCallback(&LogContact, nullptr);
    std::uint8_t found = 0;
    split->FindContacts(unsplit.get(), node, node, node, node, -1, -1, found);
    EXPECT_EQ(found, 1);
    ASSERT_FALSE(log.m_kContacts.empty());
    for (const CollisionContact& contact : log.m_kContacts)
    {
        EXPECT_EQ(contact.m_ppkTriangle0, nullptr);
    }
    // The same pair is searched again with the unsplit tree first, because the walk treats its
    // first and second node differently.
    log.m_kContacts.clear();
    unsplit->FindContacts(split.get(), node, node, node, node, -1, -1, found);
    EXPECT_FALSE(log.m_kContacts.empty());
    s_pkLog = nullptr;
    node->SetCollisionObject(nullptr);
}

TEST_F(OBBTreeTest, BadMeshes)
{
    RandomVolumes random(47);
    // Indices past the vertex array: those triangles are left out.
    Mesh mesh = RandomMesh(random, 10, 3.0f, 1.0f);
    // Corner 1 of triangle 4 gets an index far past the 30 vertices, and corner 2 of triangle 7
    // gets 30, the first value out of range. Two of the ten triangles drop out, which leaves 8
    // leaves.
    mesh.m_kIndices[3 * 4 + 1] = 999;
    mesh.m_kIndices[3 * 7 + 2] = static_cast<std::uint16_t>(mesh.m_kModel.size());
    std::unique_ptr<NiOBBRoot> root = mesh.Build(1);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetStatistics().m_uiLeaves, 8u);
    // Nothing usable, or nothing at all: no tree.
    Mesh broken = RandomMesh(random, 2, 3.0f, 1.0f);
    // Index 0 belongs to triangle 0 and index 5 to triangle 1, so neither triangle is usable and
    // no tree is returned.
    broken.m_kIndices[0] = 500;
    broken.m_kIndices[5] = 600;
    EXPECT_FALSE(broken.Build(1));
    EXPECT_FALSE(NiOBBRoot::Create(0, nullptr, 0, nullptr, nullptr, 1));
    // A non-finite vertex drops its triangle.
    Mesh nan = RandomMesh(random, 3, 3.0f, 1.0f);
    // Vertex 4 belongs to triangle 1, so the other two triangles remain. The value is changed
    // before Build, which copies it into the world vertices too.
    nan.m_kModel[4].y = std::nanf("");
    EXPECT_EQ(nan.Build(1)->GetStatistics().m_uiLeaves, 2u);

    // Zero-area triangles only (all on one line): a tree with finite boxes.
    Mesh line;
    // Triangles on one line have no face normal and no spread in two directions, so neither can be
    // used to orient a box without a fallback.
    for (int t = 0; t < 12; ++t)
    {
        const float x = static_cast<float>(t);
        line.Add(NiPoint3(x, 0, 0), NiPoint3(x + 0.5f, 0, 0), NiPoint3(x + 1.0f, 0, 0));
    }
    std::unique_ptr<NiOBBRoot> flat = line.Build(1);
    ASSERT_TRUE(flat);
    TreeWalk walk;
    Walk(flat->GetTop(), line, walk);
    EXPECT_EQ(walk.m_kLeafTriangles.size(), 12u);
    EXPECT_TRUE(walk.m_bBoxesHoldTheirTriangles);
    const OrientedBox& top = flat->GetTop()->GetModelBox();
    EXPECT_TRUE(std::isfinite(top.m_kCenter.x) && std::isfinite(top.m_afExtent[0]));

    // A lopsided mesh (each triangle 2.05 times as far out as the last) splits one triangle off
    // at every level (60 deep unbounded); the depth stays bounded all the same.
    Mesh lopsided;
    for (int t = 0; t < 60; ++t)
    {
        // The last triangle is about 2.5e18 from the origin, still well inside the float range.
        const float x = std::pow(2.05f, static_cast<float>(t));
        lopsided.Add(NiPoint3(x, 0, 0), NiPoint3(x + 1.0f, 0.2f, 0), NiPoint3(x, 0.5f, 0.3f));
    }
    std::unique_ptr<NiOBBRoot> deep = lopsided.Build(1);
    const NiOBBRoot::Statistics statistics = deep->GetStatistics();
    EXPECT_EQ(statistics.m_uiLeaves, 60u);
    // The allowance of 8 levels leaves room for halving whatever remains below the guided depth:
    // even 60 triangles take only 6 halvings.
    EXPECT_LE(statistics.m_uiDepth, NiOBBRoot::MaxGuidedDepth + 8u);
}

TEST_F(OBBTreeTest, MoreTrianglesThanSixteenBitPositionsCover)
{
    // 30,000 triangles: positions in the index list go past 65,535.
    // Triangle t is (2t, 2t + 1, 2t + 2) over a strip of 60,000 vertices, the last wrapping to 0.
    Mesh mesh;
    // Each step adds two vertices on a grid 200 columns wide and 150 rows deep, 60,000 in total,
    // so each vertex can still be reached with a 16-bit index.
    for (int k = 0; k < 30000; ++k)
    {
        const float x = static_cast<float>(k % 200);
        const float y = static_cast<float>(k / 200);
        mesh.m_kModel.insert(mesh.m_kModel.end(), {NiPoint3(x, y, 0), NiPoint3(x + 1, y, 0.5f)});
    }
    for (std::uint32_t t = 0; t < 30000; ++t)
    {
        for (std::uint32_t k = 0; k < 3; ++k)
        {
            // Neighbouring triangles share a vertex. The last one, t = 29,999, uses 59,998, 59,999
            // and 60,000, which wraps to 0.
            mesh.m_kIndices.push_back(static_cast<std::uint16_t>((2 * t + k) % 60000));
        }
    }
    mesh.Place(Transform().SetIdentity());
    std::unique_ptr<NiOBBRoot> root = mesh.Build(1);
    ASSERT_TRUE(root);
    TreeWalk walk;
    // A std::function, because a lambda can call itself only through a variable that it captures.
    // It pushes a placeholder since only the number of leaves matters; Walk cannot be used, as it
    // expects three separate vertices per triangle.
    std::function<void(const NiOBBNode*)> collect = [&](const NiOBBNode* node)
    {
        if (node->IsLeaf())
        {
            walk.m_kLeafTriangles.push_back(0);
            return;
        }
        collect(node->GetChild(0));
        collect(node->GetChild(1));
    };
    collect(root->GetTop());
    EXPECT_EQ(walk.m_kLeafTriangles.size(), 30000u);
    // Every leaf's box holds its own triangle, whatever its position in the list.
    std::map<const NiPoint3*, int> firstCorners;
    // Collects the address of each leaf's first world vertex. From triangle 21,846 on, the
    // position 3t exceeds 16 bits; a position cut short would lead back to vertices of earlier
    // triangles and leave fewer distinct addresses.
    std::function<void(const NiOBBNode*)> check = [&](const NiOBBNode* node)
    {
        if (node->IsLeaf())
        {
            const auto* leaf = static_cast<const NiOBBLeaf*>(node);
            ++firstCorners[leaf->GetWorldVertices()[0]];
            return;
        }
        check(node->GetChild(0));
        check(node->GetChild(1));
    };
    check(root->GetTop());
    // Triangle t starts at vertex 2t: 30,000 different first corners.
    EXPECT_EQ(firstCorners.size(), 30000u);
}
