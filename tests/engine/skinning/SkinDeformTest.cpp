/*
 * Checks software skinning on a small figure, a root with two bones and a skinned mesh, against
 * results worked out by hand. The deformation tests pose the figure, update the tree so that the
 * world transforms follow, run Deform on the mesh's vertices and compare the output, including the
 * bytes and vertices it must leave alone. Further tests cover the bounds taken from the bones, the
 * choice of consistency, and how a skin instance deals with the renderer, with cloning and with
 * the viewer. The current renderer is shared state, so tests that replace it hold the old one and
 * set it back at the end.
 */
#include "EngineTestSupport.h"
#include "SkinTestFigure.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/math/EngineMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Bone 1 turned a quarter about Z and doubled in size.
void BendBone1(SkinTestFigure& figure)
{
    Matrix3x3 quarter;
    quarter.SetRotationAboutZ(1.5707964f);
    figure.m_pkBone1->SetRotate(quarter);
    figure.m_pkBone1->SetScale(2.0f);
    // Deform works from the bones' world transforms, so the new rotation and scale count only once
    // the tree has been updated. The same update refreshes the bounds that
    // ModelBoundEnclosesTheBoneBounds reads.
    figure.m_spRoot->UpdateTree(0.0f);
}

// A tolerance of 0 demands exact equality, which the tests use for values that must not have been
// touched or must be plain zero. A miss is reported with the given label and the test carries on.
void ExpectPoint(const NiPoint3& actual, const NiPoint3& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}
} // namespace

TEST(SkinDeform, TwoBonesByHand)
{
    SkinTestFigure figure = MakeSkinTestFigure();
    BendBone1(figure);
    const NiGeometryData* data = figure.m_pkShape->GetModelData();

    // Bone 0 maps skin space to itself. Bone 1 (world: quarter turn, (1, 2, 0), scale 2; root
    // (1, 0, 0); bind offset (0, -2, 0)) maps p to 2 * Rz * p + (-4, 2, 0), where Rz sends
    // (1, 0, 0) to (0, -1, 0) and (0, 1, 0) to (1, 0, 0).
    // Vertex 0 (0, 3, 0): 0.25 * (0, 3, 0) + 0.75 * (2, 2, 0) = (1.5, 2.25, 0).
    // Vertex 2 (0, 1, 0): 0.5 * (0, 1, 0) + 0.5 * (-2, 2, 0) = (-1, 1.5, 0).
    // Normals (1, 0, 0): bone 1 turns them to (0, -1, 0), its scale does not apply.
    NiPoint3 positions[4];
    NiPoint3 normals[4];
    figure.m_pkSkin->Deform(data->GetVertices(), data->GetNormals(), 4, positions, normals, nullptr, nullptr, 12);
    ExpectPoint(positions[0], {1.5f, 2.25f, 0.0f}, 1e-5f, "vertex 0");
    // Vertex 1 hangs on bone 0 alone, so the bend leaves it in place. Any share of bone 1 would
    // pull it towards 2 * (0, -1, 0) + (-4, 2, 0) = (-4, 0, 0).
    ExpectPoint(positions[1], {1.0f, 0.0f, 0.0f}, 1e-5f, "vertex 1");
    ExpectPoint(positions[2], {-1.0f, 1.5f, 0.0f}, 1e-5f, "vertex 2");
    ExpectPoint(positions[3], {0.0f, 0.0f, 0.0f}, 0.0f, "unweighted vertex stays at zero");
    // The blended normal is 0.25 * (1, 0, 0) + 0.75 * (0, -1, 0) = (0.25, -0.75, 0), whose length
    // is about 0.79. Scaled back to length 1 it is about (0.316, -0.949, 0).
    const float len0 = std::sqrt(0.25f * 0.25f + 0.75f * 0.75f);
    ExpectPoint(normals[0], {0.25f / len0, -0.75f / len0, 0.0f}, 0.01f, "normal 0 renormalised");
    ExpectPoint(normals[1], {1.0f, 0.0f, 0.0f}, 0.01f, "normal 1");
    ExpectPoint(normals[2], {0.7071f, -0.7071f, 0.0f}, 0.01f, "normal 2");
    // A vertex without weights sums to a normal of length zero. Dividing by that length would give
    // non-finite values, so the exact zero also shows that the renormalising step leaves such a
    // normal alone.
    ExpectPoint(normals[3], {0.0f, 0.0f, 0.0f}, 0.0f, "unweighted normal stays zero");

    // Deforming again starts from cleared outputs rather than adding to the last result.
    figure.m_pkSkin->Deform(data->GetVertices(), nullptr, 4, positions, normals, nullptr, nullptr, 12);
    // Had the second call added to the first, vertex 0 would come out at (3, 4.5, 0).
    ExpectPoint(positions[0], {1.5f, 2.25f, 0.0f}, 1e-5f, "second deformation");
}

TEST(SkinDeform, BindPoseReproducesTheMesh)
{
    SkinTestFigure figure = MakeSkinTestFigure();
    const NiGeometryData* data = figure.m_pkShape->GetModelData();
    NiPoint3 positions[4];
    figure.m_pkSkin->Deform(data->GetVertices(), nullptr, 4, positions, nullptr, nullptr, nullptr, 12);
    // The loop stops before vertex 3, which has no weights and therefore lands on zero whatever
    // its source position is.
    for (int v = 0; v < 3; ++v)
    {
        ExpectPoint(positions[v], data->GetVertices()[v], 1e-5f, "bind pose");
    }
}

TEST(SkinDeform, StrideWritesOnlyEachVertexsThreeFloats)
{
    SkinTestFigure figure = MakeSkinTestFigure();
    BendBone1(figure);
    // Deform takes one source array for the whole frame: entries 0 to 3 are normals, 4 to 7
    // binormals and 8 to 11 tangents. Each run has its own axis, so a mix-up between the runs
    // shows in the results.
    const NiGeometryData* data = figure.m_pkShape->GetModelData();
    // Source normals, binormals and tangents as three runs of four.
    std::vector<NiPoint3> frames(12, NiPoint3(1.0f, 0.0f, 0.0f));
    for (int v = 4; v < 8; ++v)
    {
        frames[v] = NiPoint3(0.0f, 1.0f, 0.0f);
    }
    for (int v = 8; v < 12; ++v)
    {
        frames[v] = NiPoint3(0.0f, 0.0f, 1.0f);
    }
    constexpr std::uint32_t Stride = 32;
    std::vector<unsigned char> buffers[4];
    for (auto& buffer : buffers)
    {
        // The filler makes stray writes visible. Vertex v owns bytes 32 * v to 32 * v + 11 of each
        // buffer, and the 20 bytes after them must still hold 0xAB when Deform is done.
        buffer.assign(Stride * 4, 0xAB);
    }
    auto array = [&](int i) { return reinterpret_cast<NiPoint3*>(buffers[i].data()); };
    auto at = [&](int i, int v)
    {
        NiPoint3 p;
        // The stride counts bytes, so vertex 3 starts at byte 96. Copying the bytes out avoids
        // reading the byte buffer through a pointer of another type.
        std::memcpy(&p, buffers[i].data() + v * Stride, sizeof p);
        return p;
    };
    figure.m_pkSkin->Deform(data->GetVertices(), frames.data(), 4, array(0), array(1), array(2), array(3), Stride);

    ExpectPoint(at(0, 0), {1.5f, 2.25f, 0.0f}, 1e-5f, "strided position");
    ExpectPoint(at(0, 3), {0.0f, 0.0f, 0.0f}, 0.0f, "strided unweighted position");
    // Binormals (0, 1, 0): bone 1 turns them to (1, 0, 0); vertex 0 blends 0.25 / 0.75.
    const float len = std::sqrt(0.25f * 0.25f + 0.75f * 0.75f);
    ExpectPoint(at(2, 0), {0.75f / len, 0.25f / len, 0.0f}, 0.01f, "binormal 0");
    // A turn about Z leaves (0, 0, 1) as it is, so both bones agree on the tangent and the blend
    // cannot change it.
    ExpectPoint(at(3, 0), {0.0f, 0.0f, 1.0f}, 0.01f, "tangent along the turning axis");
    for (const auto& buffer : buffers)
    {
        for (std::uint32_t v = 0; v < 4; ++v)
        {
            for (std::uint32_t byte = 12; byte < Stride; ++byte)
            {
                ASSERT_EQ(buffer[v * Stride + byte], 0xAB) << "byte " << byte << " of vertex " << v;
            }
        }
    }

    // Without both binormal and tangent outputs only positions and normals are written.
    buffers[2].assign(Stride * 4, 0xAB);
    figure.m_pkSkin->Deform(data->GetVertices(), frames.data(), 4, array(0), array(1), array(2), nullptr, Stride);
    // The buffer was refilled just before because the first call had written binormals into it.
    // With the tangent output null, the binormal output has to stay untouched even though a
    // pointer for it was given.
    EXPECT_EQ(buffers[2], std::vector<unsigned char>(Stride * 4, 0xAB));
}

TEST(SkinDeform, WeightsBeyondTheGivenVerticesAreSkipped)
{
    SkinTestFigure figure = MakeSkinTestFigure();
    const NiGeometryData* data = figure.m_pkShape->GetModelData();
    // Only two vertices handed over: the weights of vertices 2 and 3 must not be written.
    NiPoint3 positions[3] = {{}, {}, {7.0f, 7.0f, 7.0f}};
    figure.m_pkSkin->Deform(data->GetVertices(), nullptr, 2, positions, nullptr, nullptr, nullptr, 12);
    ExpectPoint(positions[1], {1.0f, 0.0f, 0.0f}, 1e-5f, "inside");
    // The third entry starts at 7 rather than zero, so the test notices both a blended result and
    // a mere clearing beyond the count of 2.
    ExpectPoint(positions[2], {7.0f, 7.0f, 7.0f}, 0.0f, "beyond the count");
}

TEST(SkinDeform, ModelBoundEnclosesTheBoneBounds)
{
    SkinTestFigure figure = MakeSkinTestFigure();
    NiSkinData* skin = figure.m_pkSkin->GetSkinData();
    BoundSphere unit;
    unit.Set(NiPoint3::ZERO, 1.0f);
    // Only the bound is replaced here; the transform, the weights and their count go back in as
    // they were. This has to come before BendBone1, whose tree update computes the world bound
    // checked further down.
    skin->SetBone(0, skin->GetBone(0).m_kSkinToBoneTransform, unit, skin->GetBone(0).m_pkWeights.get(),
                  skin->GetBone(0).m_usWeightCount);
    skin->SetBone(1, skin->GetBone(1).m_kSkinToBoneTransform, unit, skin->GetBone(1).m_pkWeights.get(),
                  skin->GetBone(1).m_usWeightCount);
    BendBone1(figure);
    // Bone 0's sphere (1, 0, 0) r 1 and bone 1's (1, 2, 0) r 2 meet in (1, 1.5, 0) r 2.5 in world
    // space; the root at (1, 0, 0) takes it to (0, 1.5, 0) in the skin's space.
    BoundSphere bound;
    figure.m_pkSkin->UpdateModelBound(bound);
    ExpectPoint(bound.m_kCenter, {0.0f, 1.5f, 0.0f}, 1e-5f, "model bound centre");
    // Along y the two spheres cover -1 to 1 and 0 to 4. Together that is -1 to 4, which gives the
    // centre 1.5 and the radius 2.5.
    EXPECT_NEAR(bound.m_fRadius, 2.5f, 1e-5f);

    // The geometry's world bound follows the skin through the scene update.
    const BoundSphere& world = figure.m_pkShape->GetWorldBound();
    ExpectPoint(world.m_kCenter, {1.0f, 1.5f, 0.0f}, 1e-5f, "world bound centre");
    EXPECT_NEAR(world.m_fRadius, 2.5f, 1e-5f);
    // UpdateModelBound above filled a local sphere, so the bound found in the model data was put
    // there by the scene update.
    ExpectPoint(figure.m_pkShape->GetModelData()->GetBound().m_kCenter, {0.0f, 1.5f, 0.0f}, 1e-5f,
                "model data bound rewritten");
}

TEST(SkinDeform, ConsistencyFollowsPartitionsAndDevice)
{
    struct FlagRenderer : TestRenderer
    {
        std::uint32_t QueryFeatureFlags() const override { return FEATURE_HARDWARE_SKINNING; }
    };
    SkinTestFigure figure = MakeSkinTestFigure();
    NiGeometryData* data = figure.m_pkShape->GetModelData();
    // The counted pointer keeps the former renderer alive while another one, or none, is current.
    NiRendererPtr keep = NiRenderer::GetCurrent();

    // With no current renderer, the argument alone decides whether hardware skinning is on offer.
    // The fixed choice needs that offer and a skin partition together, and the checks below take
    // away one of the two at a time.
    NiRenderer::SetCurrent(nullptr);
    figure.m_pkShape->ChooseConsistency(true);
    EXPECT_EQ(data->GetConsistency(), NiGeometryData::CONSISTENCY_PER_DRAW) << "hardware but no partition";

    figure.m_pkSkin->SetSkinPartition(new NiSkinPartition);
    figure.m_pkShape->ChooseConsistency(true);
    EXPECT_EQ(data->GetConsistency(), NiGeometryData::CONSISTENCY_FIXED) << "hardware with a partition";
    figure.m_pkShape->ChooseConsistency(false);
    EXPECT_EQ(data->GetConsistency(), NiGeometryData::CONSISTENCY_PER_DRAW) << "no renderer that skins";

    NiRendererPtr renderer = new FlagRenderer;
    NiRenderer::SetCurrent(renderer);
    figure.m_pkShape->ChooseConsistency(false);
    EXPECT_EQ(data->GetConsistency(), NiGeometryData::CONSISTENCY_FIXED) << "the renderer skins";
    NiRenderer::SetCurrent(keep);
}

TEST(SkinInstance, RendererHearsOfReleasedSkins)
{
    struct ReleaseRenderer : TestRenderer
    {
        void DropSkinInstanceData(NiSkinInstance* skin) override { m_kSkins.push_back(skin); }
        void DropSkinPartitionData(NiSkinPartition* partition) override { m_kPartitions.push_back(partition); }
        // The objects are gone by the last checks, so only their addresses are kept and compared,
        // never followed.
        std::vector<const void*> m_kSkins;
        std::vector<const void*> m_kPartitions;
    };
    NiPointer<ReleaseRenderer> renderer = new ReleaseRenderer;
    NiRendererPtr keep = NiRenderer::GetCurrent();
    // The renderer must be current before the figure dies, because destruction reports to
    // whichever renderer is current then, while ReleaseRendererData reports to the one it is
    // given.
    NiRenderer::SetCurrent(renderer);
    const void* skin = nullptr;
    const void* partition = nullptr;
    {
        SkinTestFigure figure = MakeSkinTestFigure();
        figure.m_pkSkin->SetSkinPartition(new NiSkinPartition);
        skin = figure.m_pkSkin;
        partition = figure.m_pkSkin->GetSkinPartition();
        figure.m_spRoot->ReleaseRendererData(renderer);
        EXPECT_EQ(renderer->m_kSkins, std::vector<const void*>{skin});
        EXPECT_EQ(renderer->m_kPartitions, std::vector<const void*>{partition});
    }
    // Destruction tells the current renderer once more for each.
    EXPECT_EQ(renderer->m_kSkins, (std::vector<const void*>{skin, skin}));
    EXPECT_EQ(renderer->m_kPartitions, (std::vector<const void*>{partition, partition}));
    NiRenderer::SetCurrent(keep);
}

TEST(SkinInstance, CloningFollowsClonedBones)
{
    SkinTestFigure figure = MakeSkinTestFigure();
    // A second mesh on the same skin.
    NiPointer<NiTriShape> second = new NiTriShape(static_cast<NiTriShapeData*>(figure.m_pkShape->GetModelData()));
    second->SetSkinInstance(figure.m_pkSkin);
    figure.m_spRoot->AttachChild(second);
    // Only the mesh: the bones have no clones, so the clone shares the instance.
    {
        // This context ends with the block, so the clone recorded in it cannot turn up when the
        // whole figure is cloned below.
        CloneContext context;
        NiPointer<NiObject> clone = figure.m_pkShape->Clone(context);
        EXPECT_EQ(static_cast<NiGeometry*>(clone.Get())->GetSkinInstance(), figure.m_pkSkin);
    }
    // The whole figure: the clone's skin follows the cloned bones and root, and shares the data.
    CloneContext context;
    NiPointer<NiObject> cloned = figure.m_spRoot->Clone(context);
    auto* root = static_cast<NiNode*>(cloned.Get());
    // The clone keeps the order of the children: the bones sit at 0 and 1, the figure's own mesh
    // at 2 and the mesh attached above at 3.
    auto* shape = NiDynamicCast<NiGeometry>(root->GetAt(2));
    ASSERT_NE(shape, nullptr);
    NiSkinInstance* skin = shape->GetSkinInstance();
    ASSERT_NE(skin, nullptr);
    EXPECT_NE(skin, figure.m_pkSkin);
    EXPECT_EQ(skin->GetSkinData(), figure.m_pkSkin->GetSkinData());
    EXPECT_EQ(skin->GetRootParent(), root);
    ASSERT_EQ(skin->GetBoneCount(), 2u);
    EXPECT_EQ(skin->GetBones()[0], root->GetAt(0));
    EXPECT_EQ(skin->GetBones()[1], root->GetAt(1));
    EXPECT_NE(skin->GetBones()[1], figure.m_pkBone1);
    // Meshes that shared a skin share its one clone.
    auto* secondClone = NiDynamicCast<NiGeometry>(root->GetAt(3));
    ASSERT_NE(secondClone, nullptr);
    // The instance must be cloned once per context and then found again. A clone per mesh would
    // pass the earlier checks and fail here.
    EXPECT_EQ(secondClone->GetSkinInstance(), skin);
}

TEST(SkinInstance, ViewerListsBonesSortedWithUnnamedLast)
{
    NiPointer<NiNode> b = new NiNode;
    b->SetName("b");
    NiPointer<NiNode> unnamed = new NiNode;
    NiPointer<NiNode> a = new NiNode;
    a->SetName("a");
    NiPointer<NiNode> root = new NiNode;
    root->SetName("hips");
    NiAVObject* bones[] = {b, unnamed, a};
    NiSkinInstancePtr skin = new NiSkinInstance(new NiSkinData(3, Transform().SetIdentity()), root, bones);
    NiViewerStringsArray lines;
    skin->AddViewerStrings(lines);
    // Base classes may put lines of their own in front, so only the last seven are compared: four
    // for the skin and one for each bone. The numbers printed before the names are places in the
    // sorted list, not indices into the bone array.
    const std::vector<std::string> tail(lines.end() - 7, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"--- NiSkinInstance ---", "Root Parent = hips", "Hardware partitions = 0",
                                              "Bone Count = 3", "    0 = a", "    1 = b", "    2 = <noname>"}));
}
