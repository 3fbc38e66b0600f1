// The skinned lion loads back bound to its own bones, stands in its bind pose as built, and
// bends at the neck when the neck bone turns.
#include "TempFolder.h"

#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "tools/scenegen/SceneBuilders.h"
#include "tools/scenegen/SceneWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Each test starts from a lion that was written to a temporary cast folder and read back, so the
// checks apply to the loaded objects, not the built ones. SetUp keeps raw pointers to the root,
// the skin shape and its skin instance, which rely on the stream member to hold the loaded tree.
// One test examines the links, weights and partition; the other two call Deformed and compare its
// result with the stored mesh vertex by vertex, first with the bones untouched and then with the
// neck turned.
class LionSceneTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
    }
    static void TearDownTestSuite() { LibraryLifecycleRegistry::RunShutdowns(); }

    void SetUp() override
    {
        SceneWriteReport report;
        std::string error;
        // A fatal failure in SetUp makes the test framework skip the test body, which is why the
        // tests use the three pointers without checking them again.
        ASSERT_TRUE(WriteScene(BuildLionScene(), m_kFolder.Path() / "cast", report, error)) << error;
        ASSERT_TRUE(m_kStream.LoadFile((m_kFolder.Path() / "cast/animal/lion.nif").string().c_str()))
            << m_kStream.GetLastErrorMessage();
        m_pkRoot = NiDynamicCast<NiNode>(m_kStream.GetObjectAt(0));
        ASSERT_NE(m_pkRoot, nullptr);
        m_pkSkin = NiDynamicCast<NiTriShape>(m_pkRoot->FindObjectByName("skin"));
        ASSERT_NE(m_pkSkin, nullptr);
        m_pkInstance = m_pkSkin->GetSkinInstance();
        ASSERT_NE(m_pkInstance, nullptr);
    }

    // The skinned positions for the bones' current pose.
    std::vector<NiPoint3> Deformed()
    {
        // The update must come before Deform: a rotation set on a bone changes its local
        // transform, and the skin follows the world transforms computed from it.
        m_pkRoot->UpdateTree(0.0f);
        const NiGeometryData* data = m_pkSkin->GetModelData();
        std::vector<NiPoint3> out(data->GetVertexCount());
        // Positions alone are requested, so the other arrays are null; the last argument is the
        // spacing of the elements in out.
        m_pkInstance->Deform(data->GetVertices(), nullptr, data->GetVertexCount(), out.data(), nullptr, nullptr,
                             nullptr, sizeof(NiPoint3));
        return out;
    }

    // Declared before the stream and therefore destroyed after it, so the folder outlives the
    // stream that read from it.
    testsupport::TempFolder m_kFolder;
    NiStream m_kStream;
    NiNode* m_pkRoot = nullptr;
    NiTriShape* m_pkSkin = nullptr;
    NiSkinInstance* m_pkInstance = nullptr;
};
} // namespace

TEST_F(LionSceneTest, SkinIsBoundToTheFilesOwnBones)
{
    EXPECT_EQ(m_pkInstance->GetRootParent(), m_pkRoot);
    // Fatal, because the checks below index both bones.
    ASSERT_EQ(m_pkInstance->GetBoneCount(), 2u);
    EXPECT_EQ(m_pkInstance->GetBones()[0], m_pkRoot->FindObjectByName("body"));
    EXPECT_EQ(m_pkInstance->GetBones()[1], m_pkRoot->FindObjectByName("neck"));
    // The bones hang below the node the actor files move, the neck below the body.
    NiAVObject* base = m_pkRoot->FindObjectByName("base");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(m_pkInstance->GetBones()[0]->GetParent(), base);
    EXPECT_EQ(m_pkInstance->GetBones()[1]->GetParent(), m_pkInstance->GetBones()[0]);

    // Every vertex is weighted, and its weights add up to one.
    const NiSkinData* data = m_pkInstance->GetSkinData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->HasWeights());
    // Weights are stored per bone, so the totals per vertex are gathered across bones. A vertex
    // split 0.25 to 0.75 reaches 1, while one that no bone names stays at 0 and fails.
    std::vector<float> sums(m_pkSkin->GetModelData()->GetVertexCount(), 0.0f);
    for (std::uint32_t b = 0; b < data->GetBoneCount(); ++b)
    {
        const SkinBoneRecord& bone = data->GetBone(b);
        EXPECT_GT(bone.m_kBoneBound.m_fRadius, 0.0f);
        for (std::uint16_t w = 0; w < bone.m_usWeightCount; ++w)
        {
            // Must stop the test before the next line uses the index to write into sums.
            ASSERT_LT(bone.m_pkWeights[w].m_usVertex, sums.size());
            sums[bone.m_pkWeights[w].m_usVertex] += bone.m_pkWeights[w].m_fWeight;
        }
    }
    for (std::size_t v = 0; v < sums.size(); ++v)
    {
        EXPECT_FLOAT_EQ(sums[v], 1.0f) << "vertex " << v;
    }

    // One hardware piece covers every triangle.
    const NiSkinPartition* partition = m_pkInstance->GetSkinPartition();
    ASSERT_NE(partition, nullptr);
    ASSERT_EQ(partition->GetPartitionCount(), 1u);
    EXPECT_EQ(partition->GetPartitions()[0].m_usTriangleCount, m_pkSkin->GetTriangleCount());
    // Equal counts show that the partition neither drops nor repeats a vertex.
    EXPECT_EQ(partition->GetPartitions()[0].m_usVertexCount, m_pkSkin->GetModelData()->GetVertexCount());
}

TEST_F(LionSceneTest, BindPoseReproducesTheMesh)
{
    // With the bones as loaded, each bone's placement has to cancel against its stored bind
    // offset, giving back the original positions.
    const std::vector<NiPoint3> skinned = Deformed();
    const NiPoint3* bind = m_pkSkin->GetModelData()->GetVertices();
    for (std::size_t v = 0; v < skinned.size(); ++v)
    {
        EXPECT_NEAR(skinned[v].x, bind[v].x, 1e-3f) << "vertex " << v;
        EXPECT_NEAR(skinned[v].y, bind[v].y, 1e-3f) << "vertex " << v;
        EXPECT_NEAR(skinned[v].z, bind[v].z, 1e-3f) << "vertex " << v;
    }
    // The skinned bound holds the whole figure.
    m_pkRoot->UpdateTree(0.0f);
    BoundSphere bound;
    m_pkInstance->UpdateModelBound(bound);
    for (const NiPoint3& p : skinned)
    {
        // The slack has a relative and an absolute part: a radius of 100 allows 100.011.
        EXPECT_LE((p - bound.m_kCenter).Length(), bound.m_fRadius * 1.0001f + 1e-3f);
    }
}

TEST_F(LionSceneTest, TurningTheNeckMovesTheHeadOnly)
{
    NiAVObject* neck = m_pkRoot->FindObjectByName("neck");
    ASSERT_NE(neck, nullptr);
    Matrix3x3 nod;
    nod.SetRotationAboutY(0.5f);
    neck->SetRotate(nod);
    const std::vector<NiPoint3> skinned = Deformed();
    const NiPoint3* bind = m_pkSkin->GetModelData()->GetVertices();
    int moved = 0;
    int kept = 0;
    for (std::size_t v = 0; v < skinned.size(); ++v)
    {
        // Vertices within 0.01 of x = 50 are on the seam and fall in neither branch: 49.995 is
        // skipped, 49.9 counts as body and 50.1 as head.
        const float shift = (skinned[v] - bind[v]).Length();
        // The head starts 50 units in front of the root.
        if (bind[v].x < 50.0f - 1e-2f)
        {
            EXPECT_LT(shift, 1e-3f) << "vertex " << v << " of the body moved";
            ++kept;
        }
        else if (bind[v].x > 50.0f + 1e-2f)
        {
            EXPECT_GT(shift, 0.1f) << "vertex " << v << " of the head stayed";
            ++moved;
        }
    }
    // Without these two counts, a mesh lying wholly on one side of the seam would pass with half
    // of the claim untested.
    EXPECT_GT(kept, 0);
    EXPECT_GT(moved, 0);
}
