/*
 * Exercises the collision data attached to a scene object: its modes, its model and world volumes,
 * its world vertices and its tree of boxes. Constructing the data with an object links the two
 * both ways, and updating the object's tree then moves the world volume and marks the world
 * vertices stale. Vertices and trees are made when asked for, from the triangles of shapes or
 * strips. Further tests cover the conversion of older propagation values, saving, loading and
 * cloning, with scene bytes written by hand where an old version is needed.
 */
#include "VolumeTestSupport.h"

#include "EngineTestSupport.h"
#include "engine/collision/CollisionSummaryText.h"
#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/collision/NiOBBRoot.h"
#include "engine/collision/NiSphereBV.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriStrips.h"
#include "engine/main/scene/NiNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using CollisionDataTest = VolumeTest;

namespace collision_data_test
{
// Copies the list into an array from new[]. The tests pass the result straight to geometry
// constructors and never delete it themselves. The pointer carries no length, so the counts passed
// beside it must match the list.
template <class T> T* NewArray(std::initializer_list<T> values)
{
    auto* out = new T[values.size()];
    std::copy(values.begin(), values.end(), out);
    return out;
}

// Builds a unit square in the plane z = 0 from four vertices and the triangles (0 1 2) and (1 3
// 2), which share the edge between 1 and 2. Vertex 3 at (1, 1, 0) is the one later tests follow
// into world space.
NiTriShape* MakeShape()
{
    auto* data = new NiTriShapeData(
        4, NewArray<NiPoint3>({NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(1, 1, 0)}), nullptr,
        nullptr, nullptr, 0, 0, 2, NewArray<std::uint16_t>({0, 1, 2, 1, 3, 2}));
    return new NiTriShape(data);
}

bool HasLine(const NiViewerStringsArray& strings, const std::string& line)
{
    // Compares whole lines, so a line with extra text around the wanted words does not count.
    return std::find(strings.begin(), strings.end(), line) != strings.end();
}
} // namespace collision_data_test

using namespace collision_data_test;

TEST_F(CollisionDataTest, DefaultsAndViewerWords)
{
    // No scene object is given, so the viewer strings have to work on data that stands alone.
    NiPointer<NiCollisionData> data = new NiCollisionData;
    NiViewerStringsArray strings;
    data->AddViewerStrings(strings);
    EXPECT_TRUE(HasLine(strings, "m_ePropagationMode = PROPAGATE_ALWAYS"));
    EXPECT_TRUE(HasLine(strings, "m_eCollisionMode = NOTEST"));
    data->SetModelABV(new NiSphereBV(2.0f, NiPoint3(0, 0, 0)));
    // The value 9 has no name among the modes; the text must fall back to a fixed word rather than
    // index past a name table.
    data->SetPropagationMode(static_cast<NiCollisionData::PropagationMode>(9));
    // Without this, lines left from the first call could satisfy the checks that follow.
    strings.clear();
    data->AddViewerStrings(strings);
    EXPECT_TRUE(HasLine(strings, "m_ePropagationMode = UNKNOWN!!!"));
    EXPECT_TRUE(HasLine(strings, "m_pkModelABV->Type = SPHERE_BV"));
}

TEST_F(CollisionDataTest, VolumesFollowTheSceneObject)
{
    NiPointer<NiNode> node = new NiNode;
    node->SetTranslate(NiPoint3(5, 0, 0));
    // The node's world transform has to be current before the data is attached, because the world
    // volume below is expected without another update.
    node->UpdateTree(0.0f);
    NiPointer<NiCollisionData> data = new NiCollisionData(node);
    EXPECT_EQ(node->GetCollisionObject(), data);
    EXPECT_EQ(data->GetSceneObject(), node);

    data->SetModelABV(new NiSphereBV(1.0f, NiPoint3(1, 0, 0)));
    ASSERT_TRUE(data->GetWorldABV());
    // Setting the model volume places the world volume at once: the centre 1 plus the node's
    // translation 5 gives x = 6. After the move to (0, 2, 0) it takes the next tree update to
    // bring it to (1, 2, 0).
    EXPECT_TRUE(data->GetWorldABV()->IsEqual(NiSphereBV(1.0f, NiPoint3(6, 0, 0))));
    node->SetTranslate(NiPoint3(0, 2, 0));
    node->UpdateTree(0.0f);
    EXPECT_TRUE(data->GetWorldABV()->IsEqual(NiSphereBV(1.0f, NiPoint3(1, 2, 0))));

    // Clearing the model volume drops the world volume with it. The update that follows then runs
    // with no volume to move, and the vertices must still be reported stale.
    data->SetModelABV(nullptr);
    EXPECT_FALSE(data->GetModelABV());
    EXPECT_FALSE(data->GetWorldABV());
    node->UpdateTree(0.0f);
    EXPECT_TRUE(data->AreWorldVerticesStale());
    node->SetCollisionObject(nullptr);
}

TEST_F(CollisionDataTest, WorldVerticesAreMadeOnDemandAndRefreshedWhenStale)
{
    NiPointer<NiTriShape> shape = MakeShape();
    shape->SetTranslate(NiPoint3(0, 0, 10));
    shape->UpdateTree(0.0f);
    NiPointer<NiCollisionData> data = new NiCollisionData(shape);
    EXPECT_EQ(data->GetWorldVertices(), nullptr);
    // This makes the array and its counts but does not place the vertices, so they start out stale
    // and their positions mean nothing until UpdateWorldVertices has run.
    data->CreateWorldVertices();
    ASSERT_NE(data->GetWorldVertices(), nullptr);
    EXPECT_EQ(data->GetWorldVertexCount(), 4u);
    EXPECT_EQ(data->GetWorldTriangleCount(), 2u);
    EXPECT_TRUE(data->AreWorldVerticesStale());
    data->UpdateWorldVertices();
    EXPECT_FALSE(data->AreWorldVerticesStale());
    // Vertex 3 is (1, 1, 0) in the model and the shape stands at z = 10.
    EXPECT_EQ(data->GetWorldVertices()[3], NiPoint3(1, 1, 10));
    shape->SetTranslate(NiPoint3(0, 0, 20));
    shape->UpdateTree(0.0f);
    EXPECT_TRUE(data->AreWorldVerticesStale());
    // A tree update marks the vertices stale and leaves the old positions in place, so z is still
    // 10 although the shape is at 20. Readers must check for staleness and refresh first.
    EXPECT_EQ(data->GetWorldVertices()[3], NiPoint3(1, 1, 10));
    data->UpdateWorldVertices();
    EXPECT_EQ(data->GetWorldVertices()[3], NiPoint3(1, 1, 20));
    std::vector<std::uint16_t> indices;
    // The list holds three vertex indices for each triangle, in the order of the shape's own list.
    ASSERT_TRUE(data->CollectTreeTriangles(indices));
    EXPECT_EQ(indices, (std::vector<std::uint16_t>{0, 1, 2, 1, 3, 2}));
    shape->SetCollisionObject(nullptr);
}

TEST_F(CollisionDataTest, StripTrianglesThatRepeatAnIndexAreLeftOutOfTheTree)
{
    // One strip 0 1 2 2 3 4: triangles (0 1 2), (1 2 2), (2 2 3), (2 3 4).
    auto* stripData = new NiTriStripsData(5,
                                          NewArray<NiPoint3>({NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                                                              NiPoint3(1, 1, 0), NiPoint3(2, 1, 0)}),
                                          nullptr, nullptr, nullptr, 0, 0, 4, 1, NewArray<std::uint16_t>({6}),
                                          NewArray<std::uint16_t>({0, 1, 2, 2, 3, 4}));
    NiPointer<NiTriStrips> strips = new NiTriStrips(stripData);
    NiPointer<NiCollisionData> data = new NiCollisionData(strips);
    std::vector<std::uint16_t> indices;
    ASSERT_TRUE(data->CollectTreeTriangles(indices));
    // Two of the four triangles name three different vertices, and 2 * 3 = 6 indices remain. A
    // triangle with a repeated index has no area and would give the tree a useless leaf.
    EXPECT_EQ(indices.size(), 6u);
    NiPointer<NiNode> node = new NiNode;
    NiPointer<NiCollisionData> other = new NiCollisionData(node);
    // A node has no triangles of its own, so collecting fails even though the vector still holds
    // the strip's indices.
    EXPECT_FALSE(other->CollectTreeTriangles(indices));
    strips->SetCollisionObject(nullptr);
    node->SetCollisionObject(nullptr);
}

TEST_F(CollisionDataTest, CollisionModesFlagTheGeometryToKeepItsTriangles)
{
    NiPointer<NiTriShape> shape = MakeShape();
    NiGeometryData* model = shape->GetModelData();
    // A flag set beforehand shows whether the mode change adds to the flags or overwrites them.
    model->SetKeepFlags(0x04);
    NiPointer<NiCollisionData> data = new NiCollisionData(shape);
    data->SetCollisionMode(NiCollisionData::USE_ABV);
    EXPECT_EQ(model->GetKeepFlags(), 0x04);
    data->SetCollisionMode(NiCollisionData::USE_TRI);
    // Testing by triangle adds 0x33 to what was there: 0x04 | 0x33 = 0x37. Testing by volume needs
    // no triangles and left the flags alone.
    EXPECT_EQ(model->GetKeepFlags(), 0x37);
    shape->SetCollisionObject(nullptr);
}

TEST_F(CollisionDataTest, OldPropagationValuesAreConvertedOnce)
{
    const std::uint32_t old = NiStream::Version(10, 0, 1, 5);
    struct Case
    {
        std::int32_t legacy;
        bool volume;
        std::uint32_t version;
        NiCollisionData::PropagationMode propagation;
        NiCollisionData::CollisionMode collision;
        std::uint8_t keepFlags;
    };
    // An old value stands for both modes at once. For 2 the result also depends on the volume:
    // with one the mode is USE_ABV, without one it is USE_OBB, and then the geometry must keep its
    // triangles, hence 0x33. The last row has the newer version, so nothing may change.
    const Case cases[] = {
        {2, true, old, NiCollisionData::PROPAGATE_ON_SUCCESS, NiCollisionData::USE_ABV, 0x00},
        {2, false, old, NiCollisionData::PROPAGATE_ON_SUCCESS, NiCollisionData::USE_OBB, 0x33},
        {0, false, old, NiCollisionData::PROPAGATE_NEVER, NiCollisionData::USE_OBB, 0x33},
        {1, false, old, NiCollisionData::PROPAGATE_NEVER, NiCollisionData::NOTEST, 0x00},
        {3, true, old, NiCollisionData::PROPAGATE_ALWAYS, NiCollisionData::USE_ABV, 0x00},
        {4, true, old, NiCollisionData::PROPAGATE_ALWAYS, NiCollisionData::NOTEST, 0x00},
        {2, true, NiStream::Version(10, 0, 1, 6), NiCollisionData::PROPAGATE_ALWAYS, NiCollisionData::NOTEST, 0x00},
    };
    for (const Case& c : cases)
    {
        NiPointer<NiTriShape> shape = MakeShape();
        NiPointer<NiCollisionData> data = new NiCollisionData(shape);
        data->SetPropagationMode(static_cast<NiCollisionData::PropagationMode>(c.legacy));
        // The volume has to be in place before the conversion, which looks at whether there is
        // one. A default sphere will do, since its size plays no part.
        if (c.volume)
        {
            data->SetModelABV(new NiSphereBV);
        }
        data->ConvertAfterLoad(c.version, 0);
        // For the newer version the expected mode is the raw value itself, not the table's
        // propagation column. Converting such a value again would give it another meaning, because
        // an old 2 becomes PROPAGATE_ON_SUCCESS.
        const auto expectedPropagation = c.version >= NiStream::Version(10, 0, 1, 6)
                                             ? static_cast<NiCollisionData::PropagationMode>(c.legacy)
                                             : c.propagation;
        EXPECT_EQ(data->GetPropagationMode(), expectedPropagation) << c.legacy;
        EXPECT_EQ(data->GetCollisionMode(), c.collision) << c.legacy;
        EXPECT_EQ(shape->GetModelData()->GetKeepFlags(), c.keepFlags) << c.legacy;
        shape->SetCollisionObject(nullptr);
    }
}

TEST_F(CollisionDataTest, EqualityComparesModesAndVolumeKindsOnly)
{
    // The scene objects are held here: collision data points back at its object without owning it.
    NiPointer<NiNode> nodeA = new NiNode;
    NiPointer<NiNode> nodeB = new NiNode;
    NiPointer<NiCollisionData> a = new NiCollisionData(nodeA);
    NiPointer<NiCollisionData> b = new NiCollisionData(nodeB);
    a->SetModelABV(new NiSphereBV(1.0f, NiPoint3(0, 0, 0)));
    b->SetModelABV(new NiSphereBV(7.0f, NiPoint3(1, 2, 3)));
    // Different radii, centres and scene objects still compare equal, because both volumes are
    // spheres. Code that needs the same shape has to compare the volumes themselves.
    EXPECT_TRUE(a->IsEqualTo(b));
    b->SetModelABV(new NiBoxBV);
    EXPECT_FALSE(a->IsEqualTo(b));
    b->SetModelABV(nullptr);
    // A volume on one side alone counts as a difference, while two missing volumes below count as
    // equal.
    EXPECT_FALSE(a->IsEqualTo(b));
    a->SetModelABV(nullptr);
    EXPECT_TRUE(a->IsEqualTo(b));
    b->SetCollisionMode(NiCollisionData::USE_ABV);
    EXPECT_FALSE(a->IsEqualTo(b));
    nodeA->SetCollisionObject(nullptr);
    nodeB->SetCollisionObject(nullptr);
}

TEST_F(CollisionDataTest, SceneFilesAndClonesCarryTheData)
{
    NiPointer<NiNode> node = new NiNode;
    NiPointer<NiCollisionData> data = new NiCollisionData(node);
    data->SetPropagationMode(NiCollisionData::PROPAGATE_ON_FAILURE);
    data->SetCollisionMode(NiCollisionData::USE_ABV);
    data->SetModelABV(
        new NiBoxBV(NiPoint3(1, 2, 3), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1)));
    const std::vector<std::uint8_t> bytes = SaveToBytes({node});
    NiStream stream;
    ASSERT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())))
        << stream.GetLastErrorMessage();
    auto* loaded = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
    ASSERT_TRUE(loaded);
    auto* loadedData = NiDynamicCast<NiCollisionData>(loaded->GetCollisionObject());
    ASSERT_TRUE(loadedData);
    // The back pointer must name the loaded node, not the one that was saved.
    EXPECT_EQ(loadedData->GetSceneObject(), loaded);
    EXPECT_EQ(loadedData->GetPropagationMode(), NiCollisionData::PROPAGATE_ON_FAILURE);
    EXPECT_EQ(loadedData->GetCollisionMode(), NiCollisionData::USE_ABV);
    // The world volume is there right after loading, with no tree update from the test.
    ASSERT_TRUE(loadedData->GetModelABV() && loadedData->GetWorldABV());
    EXPECT_TRUE(loadedData->GetModelABV()->IsEqual(*data->GetModelABV()));
    EXPECT_EQ(loadedData->GetWorldABV()->GetType(), NiBoundingVolume::BOX_BV);

    NiObjectPtr copy = node->CloneObject();
    auto* copyData = NiDynamicCast<NiCollisionData>(static_cast<NiNode*>(copy.Get())->GetCollisionObject());
    ASSERT_TRUE(copyData);
    // The clone gets collision data of its own that points at the copied node. Sharing the
    // original's would leave the back pointer on the wrong object.
    EXPECT_NE(copyData, data);
    EXPECT_EQ(copyData->GetSceneObject(), copy.Get());
    // The exact volume is checked separately because IsEqualTo below looks at its kind and not its
    // numbers.
    EXPECT_TRUE(copyData->GetModelABV()->IsEqual(*data->GetModelABV()));
    EXPECT_TRUE(copyData->IsEqualTo(data));
    node->SetCollisionObject(nullptr);
    static_cast<NiNode*>(copy.Get())->SetCollisionObject(nullptr);
    loaded->SetCollisionObject(nullptr);
}

namespace collision_data_files
{
// A file of the given version holding a node (object 0) whose collision data (object 1) has the
// propagation value, for files from 10.0.1.6 on the collision mode, and optionally a sphere.
SceneBytes NodeWithCollisionData(std::uint32_t version, std::uint32_t propagation, bool sphere)
{
    SceneBytes b;
    b.Header(version, 2);
    // Two type names come first, then one type index for each object: object 0 is a NiNode and
    // object 1 a NiCollisionData. The links further down use these object numbers, so the node
    // names 1 and the data names 0.
    b.U16(2).String("NiNode").String("NiCollisionData").U16(0).U16(1);
    b.U32(0); // groups
    // The node: group id, no name, extra data or controller; flags, transform, no properties,
    // collision object 1, no children or effects.
    b.U32(0).U32(0).U32(0).U32(NiStream::NullLink);
    b.U16(0).F32(0).F32(0).F32(0).Identity().F32(1.0f).U32(0).U32(1);
    b.U32(0).U32(0);
    // The collision data: group id, scene object 0, the modes, the volume.
    b.U32(0).U32(0).U32(propagation);
    // Fields have no tags, so the reader goes by order alone. Writing the mode into an older file
    // would make its first byte pass for the volume flag.
    if (version >= NiStream::Version(10, 0, 1, 6))
    {
        b.U32(NiCollisionData::USE_TRI);
    }
    // One byte says whether a volume follows; without it the data ends here.
    b.U8(sphere ? 1 : 0);
    if (sphere)
    {
        // The volume's type comes first, then the centre (1, 2, 3) and the radius 0.5, matching
        // the sphere the loading test compares with.
        b.U32(0).F32(1).F32(2).F32(3).F32(0.5f);
    }
    b.U32(1).U32(0); // one top object: the node
    return b;
}
} // namespace collision_data_files

TEST_F(CollisionDataTest, FilesBeforeTheCollisionModeConvertTheirPropagationValue)
{
    struct Case
    {
        std::uint32_t version;
        bool sphere;
        NiCollisionData::PropagationMode propagation;
        NiCollisionData::CollisionMode collision;
    };
    const Case cases[] = {
        {NiStream::Version(10, 0, 1, 5), true, NiCollisionData::PROPAGATE_ON_SUCCESS, NiCollisionData::USE_ABV},
        {NiStream::Version(10, 0, 1, 5), false, NiCollisionData::PROPAGATE_ON_SUCCESS, NiCollisionData::USE_OBB},
        {NiStream::Version(10, 0, 1, 6), true, NiCollisionData::PROPAGATE_ALWAYS, NiCollisionData::USE_TRI},
    };
    for (const Case& c : cases)
    {
        const SceneBytes bytes = collision_data_files::NodeWithCollisionData(c.version, 2, c.sphere);
        NiStream stream;
        ASSERT_TRUE(stream.LoadFromBuffer(bytes.Data(), bytes.Size())) << stream.GetLastErrorMessage();
        auto* node = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
        ASSERT_NE(node, nullptr);
        auto* data = NiDynamicCast<NiCollisionData>(node->GetCollisionObject());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetSceneObject(), node);
        EXPECT_EQ(data->GetPropagationMode(), c.propagation) << c.version << " " << c.sphere;
        EXPECT_EQ(data->GetCollisionMode(), c.collision) << c.version << " " << c.sphere;
        if (c.sphere)
        {
            ASSERT_NE(data->GetModelABV(), nullptr);
            EXPECT_TRUE(data->GetModelABV()->IsEqual(NiSphereBV(0.5f, NiPoint3(1, 2, 3))));
        }
    }
}

TEST_F(CollisionDataTest, BoxTreesOverShapesAndStrips)
{
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiTriShape> shape = MakeShape();
    shape->SetName("panel");
    shape->SetTranslate(NiPoint3(0, 0, 20));
    root->AttachChild(shape);
    // The shape has to have its world position before the tree is built, since the vertices are
    // placed from it during CreateOBB.
    root->UpdateTree(0.0f);
    NiPointer<NiCollisionData> data = new NiCollisionData(shape);
    data->SetCollisionMode(NiCollisionData::USE_OBB);
    data->CreateOBB(1);
    NiOBBRoot* tree = data->GetOBBTree();
    ASSERT_TRUE(tree);
    // Each of the square's two triangles ends in its own leaf. With the root above them that makes
    // the 3 nodes and depth 2 the summary reports.
    EXPECT_EQ(tree->GetStatistics().m_uiLeaves, 2u);
    // The world vertices were made and placed for the leaves.
    ASSERT_TRUE(data->GetWorldVertices());
    EXPECT_EQ(data->GetWorldVertices()[3], NiPoint3(1, 1, 20));
    data->CreateOBB(1);
    // A second call keeps the existing tree, so pointers to it stay valid.
    EXPECT_EQ(data->GetOBBTree(), tree);

    std::ostringstream summary;
    // The count is 1 because the root carries no collision data; the walk still has to go down to
    // its child.
    EXPECT_EQ(WriteCollisionSummary(root, summary), 1u);
    EXPECT_NE(summary.str().find("NiTriShape \"panel\": PROPAGATE_ALWAYS, USE_OBB"), std::string::npos)
        << summary.str();
    EXPECT_NE(summary.str().find("box tree: 2 leaves, 3 nodes (0 unsplit), depth 2"), std::string::npos)
        << summary.str();

    // One strip 0 1 2 2 3 4: the two triangles that repeat an index are left out.
    auto* stripData = new NiTriStripsData(5,
                                          NewArray<NiPoint3>({NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                                                              NiPoint3(1, 1, 0), NiPoint3(2, 1, 0)}),
                                          nullptr, nullptr, nullptr, 0, 0, 4, 1, NewArray<std::uint16_t>({6}),
                                          NewArray<std::uint16_t>({0, 1, 2, 2, 3, 4}));
    NiPointer<NiTriStrips> strips = new NiTriStrips(stripData);
    NiPointer<NiCollisionData> stripCollision = new NiCollisionData(strips);
    // No collision mode was set here, so building a tree does not depend on USE_OBB.
    stripCollision->CreateOBB(1);
    ASSERT_TRUE(stripCollision->GetOBBTree());
    EXPECT_EQ(stripCollision->GetOBBTree()->GetStatistics().m_uiLeaves, 2u);

    // A shape whose list names a vertex past its array: a tree over the other triangle.
    auto* badData = new NiTriShapeData(3, NewArray<NiPoint3>({NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)}),
                                       nullptr, nullptr, nullptr, 0, 0, 2, NewArray<std::uint16_t>({0, 1, 2, 1, 7, 2}));
    NiPointer<NiTriShape> bad = new NiTriShape(badData);
    NiPointer<NiCollisionData> badCollision = new NiCollisionData(bad);
    badCollision->CreateOBB(1);
    ASSERT_TRUE(badCollision->GetOBBTree());
    // The triangle (1 7 2) is dropped since the array ends at vertex 2; a leaf made from it would
    // read past the three positions. One bad triangle does not cost the shape its tree.
    EXPECT_EQ(badCollision->GetOBBTree()->GetStatistics().m_uiLeaves, 1u);

    // Other objects get no tree.
    NiPointer<NiNode> node = new NiNode;
    NiPointer<NiCollisionData> nodeCollision = new NiCollisionData(node);
    nodeCollision->CreateOBB(1);
    EXPECT_FALSE(nodeCollision->GetOBBTree());

    // The casts give the list one common element type, which the loop needs because the pointers
    // are of different classes.
    for (NiAVObject* object : {static_cast<NiAVObject*>(shape), static_cast<NiAVObject*>(strips),
                               static_cast<NiAVObject*>(bad), static_cast<NiAVObject*>(node)})
    {
        object->SetCollisionObject(nullptr);
    }
}
