/*
 * Checks how a skinned mesh is split into partitions that each use a limited number of bones. A
 * test describes its mesh vertex by vertex in Mesh, which turns it into geometry data and a skin;
 * Build passes both to MakePartitions, and the helpers translate partition-local vertices and bone
 * slots back to mesh vertices and bone numbers. The first tests follow small meshes by hand
 * through trimming, merging, padding and refusal. The last one builds many generated meshes under
 * several limits and checks rules that must hold for each partition, then sends the result through
 * a stream and compares it.
 */
#include "EngineTestSupport.h"

#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/skinning/NiSkinData.h"
#include "engine/main/skinning/NiSkinPartition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace
{
using Triangle = std::array<std::uint16_t, 3>;
using Influences = std::vector<std::pair<std::uint16_t, float>>;

// A mesh under construction. Vertices go in through AddVertex, which keeps positions and
// influences in step and the bone count high enough; triangles are then written straight to the
// list using the indices it returned. Counts are narrowed to 16 bits later, so a mesh must stay
// below 65536 vertices and triangles.
struct Mesh
{
    std::vector<NiPoint3> m_kPositions;
    std::vector<Triangle> m_kTriangles;
    // Per vertex, (bone, weight) pairs.
    std::vector<Influences> m_kInfluences;
    std::uint32_t m_uiBones = 0;

    NiPointer<NiTriShapeData> Data() const
    {
        const auto vertices = static_cast<std::uint16_t>(m_kPositions.size());
        auto* positions = new NiPoint3[vertices];
        std::copy(m_kPositions.begin(), m_kPositions.end(), positions);
        // The triangles are laid end to end, triangle t at entries 3t to 3t + 2. Nothing here
        // deletes this array or the positions, as both are handed over to the NiTriShapeData.
        auto* list = new std::uint16_t[3 * m_kTriangles.size()];
        for (std::size_t t = 0; t < m_kTriangles.size(); ++t)
        {
            std::copy(m_kTriangles[t].begin(), m_kTriangles[t].end(), list + 3 * t);
        }
        return new NiTriShapeData(vertices, positions, nullptr, nullptr, nullptr, 0, 0,
                                  static_cast<std::uint16_t>(m_kTriangles.size()), list);
    }

    NiSkinDataPtr Skin() const
    {
        // The skin stores weights by bone while the mesh stores them by vertex, so the lists are
        // turned round. Vertex 2 with {1, 0.5} and {2, 0.5} becomes an entry for vertex 2 in the
        // list of bone 1 and another in that of bone 2. A bone that no vertex uses ends up with a
        // count of 0.
        std::vector<std::vector<SkinVertexWeight>> perBone(m_uiBones);
        for (std::size_t v = 0; v < m_kInfluences.size(); ++v)
        {
            for (const auto& [bone, weight] : m_kInfluences[v])
            {
                perBone[bone].push_back({static_cast<std::uint16_t>(v), weight});
            }
        }
        NiSkinDataPtr skin = new NiSkinData(m_uiBones, Transform().SetIdentity());
        for (std::uint32_t b = 0; b < m_uiBones; ++b)
        {
            skin->SetBone(b, Transform().SetIdentity(), BoundSphere(), perBone[b].data(),
                          static_cast<std::uint16_t>(perBone[b].size()));
        }
        return skin;
    }

    // Each vertex at its own spot unless placed otherwise.
    std::uint16_t AddVertex(Influences influences, NiPoint3 position = NiPoint3(-1.0f, -1.0f, -1.0f))
    {
        // The default argument doubles as the mark for "not placed", so a vertex cannot be put at
        // exactly that point. Unplaced vertices line up along x at their own index. Distinct spots
        // matter because the builder treats vertices at one position with the same bones as twins.
        if (position == NiPoint3(-1.0f, -1.0f, -1.0f))
        {
            position = NiPoint3(static_cast<float>(m_kPositions.size()), 0.0f, 0.0f);
        }
        for (const auto& influence : influences)
        {
            // Bone numbers start at 0, so an influence on bone 5 needs six bones. Skin() indexes
            // its lists by bone number and relies on this count being large enough.
            m_uiBones = std::max<std::uint32_t>(m_uiBones, influence.first + 1u);
        }
        m_kPositions.push_back(position);
        m_kInfluences.push_back(std::move(influences));
        return static_cast<std::uint16_t>(m_kPositions.size() - 1);
    }
};

struct Built
{
    bool m_bResult = false;
    NiSkinPartitionPtr m_spPartition;
};

// The partition object is returned even when the build fails, so that a test can check that it
// stayed empty. Geometry and skin are temporaries that end with the call, which means that
// whatever the tests read afterwards belongs to the partition itself.
Built Build(const Mesh& mesh, std::uint8_t bonesPerPartition, std::uint8_t bonesPerVertex, bool identity = false)
{
    Built built;
    built.m_spPartition = new NiSkinPartition;
    built.m_bResult =
        built.m_spPartition->MakePartitions(*mesh.Data(), *mesh.Skin(), bonesPerPartition, bonesPerVertex, identity);
    return built;
}

// The list includes padding entries, so a partition that uses only bone 5 can give {5, 0, 0, 0}.
std::vector<std::uint16_t> BonesOf(const NiSkinPartition::Partition& p)
{
    return std::vector<std::uint16_t>(p.m_pusBones.get(), p.m_pusBones.get() + p.m_usBoneCount);
}

// The weights (bone -> weight, zeros left out) a partition gives its vertex.
std::map<std::uint16_t, float> WeightsOf(const NiSkinPartition::Partition& p, std::uint16_t local)
{
    std::map<std::uint16_t, float> out;
    for (std::uint16_t j = 0; j < p.m_usBonesPerVertex; ++j)
    {
        const float weight = p.m_pfWeights[local * p.m_usBonesPerVertex + j];
        // Weights lie in rows of m_usBonesPerVertex, so with 4 per vertex, local vertex 1 owns
        // entries 4 to 7. A palette names the bone slot of each weight; without one, weight j
        // belongs to slot j. Either way the slot still has to go through m_pusBones to become a
        // bone number of the skin.
        const std::uint16_t slot = p.m_pucBonePalette ? p.m_pucBonePalette[local * p.m_usBonesPerVertex + j] : j;
        if (weight != 0.0f)
        {
            // Weights are added up because two slots may name the same bone.
            out[p.m_pusBones[slot]] += weight;
        }
    }
    return out;
}

// Finds the partition and local index of a geometry vertex.
std::map<std::uint16_t, float> WeightsOfVertex(const NiSkinPartition& partition, std::uint16_t vertex)
{
    // The first partition that holds the vertex answers for it. That is enough because a vertex
    // carries the same weights wherever it appears, which the random test checks.
    for (std::uint32_t k = 0; k < partition.GetPartitionCount(); ++k)
    {
        const NiSkinPartition::Partition& p = partition.GetPartitions()[k];
        for (std::uint16_t v = 0; v < p.m_usVertexCount; ++v)
        {
            if (p.m_pusVertexMap[v] == vertex)
            {
                return WeightsOf(p, v);
            }
        }
    }
    ADD_FAILURE() << "vertex " << vertex << " is in no partition";
    return {};
}

void ExpectWeights(const std::map<std::uint16_t, float>& actual, const std::map<std::uint16_t, float>& expected,
                   const char* what)
{
    // Comparing the sizes first catches a surplus bone, which the loop over the expected bones
    // would not see.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (const auto& [bone, weight] : expected)
    {
        ASSERT_TRUE(actual.count(bone)) << what << ": bone " << bone;
        EXPECT_NEAR(actual.at(bone), weight, 1e-5f) << what << ": bone " << bone;
    }
}

bool Degenerate(const Triangle& t)
{
    // Degenerate means a repeated index. Two different vertices at the same position still make a
    // proper triangle here.
    return t[0] == t[1] || t[1] == t[2] || t[0] == t[2];
}
} // namespace

TEST(SkinPartitionBuilder, VertexKeepsItsStrongestWeightsStrongestFirst)
{
    Mesh mesh;
    // With four weights allowed, 0.06 on bone 2 and 0.04 on bone 0 are cut. The remaining 0.3,
    // 0.25, 0.2 and 0.15 add up to 0.9, by which each is divided.
    const auto v0 = mesh.AddVertex({{0, 0.04f}, {1, 0.3f}, {2, 0.06f}, {3, 0.25f}, {4, 0.2f}, {5, 0.15f}});
    const auto v1 = mesh.AddVertex({{1, 2.0f}});
    const auto v2 = mesh.AddVertex({{1, 1.0f}});
    mesh.m_kTriangles = {{v0, v1, v2}};
    Built built = Build(mesh, 8, 4);
    ASSERT_TRUE(built.m_bResult);
    ASSERT_EQ(built.m_spPartition->GetPartitionCount(), 1u);
    const NiSkinPartition::Partition& p = built.m_spPartition->GetPartitions()[0];
    EXPECT_EQ(BonesOf(p), (std::vector<std::uint16_t>{1, 3, 4, 5}));
    EXPECT_EQ(p.m_usBonesPerVertex, 4u);
    ASSERT_NE(p.m_pucBonePalette, nullptr);
    // Vertex 0 is met first, so it is partition vertex 0: bones 1, 3, 4, 5 strongest first.
    const float expected[] = {0.3f / 0.9f, 0.25f / 0.9f, 0.2f / 0.9f, 0.15f / 0.9f};
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_NEAR(p.m_pfWeights[j], expected[j], 1e-6f) << j;
        // The slots read 0, 1, 2, 3 only because strongest first happens to be ascending bone
        // order for this vertex. The partition's bone list itself is sorted by number.
        EXPECT_EQ(p.m_pucBonePalette[j], j);
    }
    // A vertex with one bone: weight 1 first, padding with bone slot 0 and weight 0.
    EXPECT_EQ(p.m_pfWeights[4], 1.0f);
    EXPECT_EQ(p.m_pfWeights[5], 0.0f);
    EXPECT_EQ(p.m_pucBonePalette[5], 0u);
    EXPECT_EQ(p.m_usTriangleCount, 1u);
    EXPECT_EQ(p.m_usStripCount, 0u);
    EXPECT_EQ(p.m_pusStripSizes, nullptr);
}

TEST(SkinPartitionBuilder, TriangleOverTheLimitLosesItsWeakestBonesOnCornersAndTwins)
{
    Mesh mesh;
    const NiPoint3 shared(9.0f, 9.0f, 9.0f);
    // Five bones meet in triangle 0 with P = 3; the largest weights per bone are 0: .6, 1: .5,
    // 2: .4, 3: .2, 4: .1, so bones 4 and then 3 go.
    const auto v0 = mesh.AddVertex({{0, 0.5f}, {1, 0.3f}, {3, 0.2f}}, shared);
    const auto v1 = mesh.AddVertex({{0, 0.6f}, {2, 0.3f}, {4, 0.1f}});
    const auto v2 = mesh.AddVertex({{1, 0.5f}, {2, 0.4f}, {3, 0.1f}});
    // At vertex 0's position: a twin with the same bones (it loses bone 3 too), and one with
    // other bones (it keeps bone 3).
    const auto twin = mesh.AddVertex({{0, 0.2f}, {1, 0.2f}, {3, 0.6f}}, shared);
    const auto other = mesh.AddVertex({{0, 0.5f}, {3, 0.5f}}, shared);
    const auto a = mesh.AddVertex({{0, 1.0f}});
    const auto b = mesh.AddVertex({{0, 1.0f}});
    // The extra triangles bring the twin and the other vertex into a partition, where
    // WeightsOfVertex can find them. Their corners a and b use bone 0 alone, so neither triangle
    // goes over the limit by itself.
    mesh.m_kTriangles = {{v0, v1, v2}, {twin, a, b}, {other, a, b}};
    Built built = Build(mesh, 3, 3);
    ASSERT_TRUE(built.m_bResult);
    const NiSkinPartition& partition = *built.m_spPartition;
    ExpectWeights(WeightsOfVertex(partition, v0), {{0, 0.5f / 0.8f}, {1, 0.3f / 0.8f}}, "corner 0");
    ExpectWeights(WeightsOfVertex(partition, v1), {{0, 0.6f / 0.9f}, {2, 0.3f / 0.9f}}, "corner 1");
    ExpectWeights(WeightsOfVertex(partition, v2), {{1, 0.5f / 0.9f}, {2, 0.4f / 0.9f}}, "corner 2");
    // The twin loses bone 3 although that is its strongest at 0.6, because the cut was decided by
    // triangle 0. What is left, 0.2 and 0.2, becomes 0.5 each.
    ExpectWeights(WeightsOfVertex(partition, twin), {{0, 0.5f}, {1, 0.5f}}, "twin");
    ExpectWeights(WeightsOfVertex(partition, other), {{0, 0.5f}, {3, 0.5f}}, "same place, other bones");
}

TEST(SkinPartitionBuilder, SetsMergeIntoPalettesOnlyWhenTheLimitAllows)
{
    Mesh mesh;
    const auto v0 = mesh.AddVertex({{1, 1.0f}});
    const auto v1 = mesh.AddVertex({{2, 1.0f}});
    const auto v2 = mesh.AddVertex({{1, 0.5f}, {2, 0.5f}});
    const auto v3 = mesh.AddVertex({{3, 1.0f}});
    const auto v4 = mesh.AddVertex({{2, 0.25f}, {3, 0.75f}});
    // Bone sets {1, 2} and {2, 3}.
    mesh.m_kTriangles = {{v0, v1, v2}, {v1, v3, v4}};

    // The union {1, 2, 3} just fits three bones, so one partition results and v1, a corner of both
    // triangles, is stored once: five vertices for six corners. With a limit of two the sets must
    // stay apart and v1 is stored in each.
    Built merged = Build(mesh, 3, 2);
    ASSERT_TRUE(merged.m_bResult);
    ASSERT_EQ(merged.m_spPartition->GetPartitionCount(), 1u);
    const NiSkinPartition::Partition& one = merged.m_spPartition->GetPartitions()[0];
    EXPECT_EQ(BonesOf(one), (std::vector<std::uint16_t>{1, 2, 3}));
    EXPECT_EQ(one.m_usBonesPerVertex, 2u);
    EXPECT_NE(one.m_pucBonePalette, nullptr);
    EXPECT_EQ(one.m_usTriangleCount, 2u);
    EXPECT_EQ(one.m_usVertexCount, 5u);

    Built apart = Build(mesh, 2, 2);
    ASSERT_TRUE(apart.m_bResult);
    ASSERT_EQ(apart.m_spPartition->GetPartitionCount(), 2u);
    const NiSkinPartition::Partition& first = apart.m_spPartition->GetPartitions()[0];
    const NiSkinPartition::Partition& second = apart.m_spPartition->GetPartitions()[1];
    EXPECT_EQ(BonesOf(first), (std::vector<std::uint16_t>{1, 2}));
    EXPECT_EQ(BonesOf(second), (std::vector<std::uint16_t>{2, 3}));
    for (const auto* p : {&first, &second})
    {
        // No palette is needed when the bones per partition equal the weights per vertex, because
        // each weight then has a fixed bone slot. The weights stand in bone order in that case,
        // not strongest first.
        EXPECT_EQ(p->m_pucBonePalette, nullptr);
        EXPECT_EQ(p->m_usBonesPerVertex, 2u);
    }
    // One weight per partition bone in bone order: v4 is (2: .25, 3: .75) in the second piece.
    EXPECT_EQ(second.m_pusVertexMap[2], v4);
    // Vertex v4 is local vertex 2 and each row holds two weights, so its row starts at entry 4.
    EXPECT_EQ(second.m_pfWeights[4], 0.25f);
    EXPECT_EQ(second.m_pfWeights[5], 0.75f);
    // Triangle corners become partition-local indices in the order met.
    EXPECT_EQ(std::vector<std::uint16_t>(second.m_pusIndexList.get(), second.m_pusIndexList.get() + 3),
              (std::vector<std::uint16_t>{0, 1, 2}));

    Built identity = Build(mesh, 2, 2, true);
    ASSERT_TRUE(identity.m_bResult);
    const NiSkinPartition::Partition& withPalette = identity.m_spPartition->GetPartitions()[0];
    ASSERT_NE(withPalette.m_pucBonePalette, nullptr);
    for (std::uint32_t i = 0; i < 2u * withPalette.m_usVertexCount; ++i)
    {
        // The last argument of Build asks for a palette even where the slots are fixed, and it
        // then simply counts 0, 1 for each vertex.
        EXPECT_EQ(withPalette.m_pucBonePalette[i], i % 2);
    }
}

TEST(SkinPartitionBuilder, PartitionsPadTheirBonesToTheWeightsPerVertex)
{
    Mesh mesh;
    const auto v0 = mesh.AddVertex({{5, 1.0f}});
    const auto v1 = mesh.AddVertex({{5, 1.0f}});
    const auto v2 = mesh.AddVertex({{5, 1.0f}});
    mesh.m_kTriangles = {{v0, v1, v2}};
    Built built = Build(mesh, 4, 4);
    ASSERT_TRUE(built.m_bResult);
    const NiSkinPartition::Partition& p = built.m_spPartition->GetPartitions()[0];
    // The three added entries name bone 0, which no vertex uses. They do no harm because the
    // weights in those slots are 0.
    EXPECT_EQ(BonesOf(p), (std::vector<std::uint16_t>{5, 0, 0, 0}));
    EXPECT_EQ(p.m_usBonesPerVertex, 4u);
    EXPECT_EQ(std::vector<float>(p.m_pfWeights.get(), p.m_pfWeights.get() + 4),
              (std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f}));
}

TEST(SkinPartitionBuilder, DegenerateAndImpossibleMeshes)
{
    // Only degenerate triangles: no partitions, and that is a success.
    {
        Mesh mesh;
        const auto v0 = mesh.AddVertex({{0, 1.0f}});
        const auto v1 = mesh.AddVertex({{1, 1.0f}});
        mesh.m_kTriangles = {{v0, v0, v1}, {v1, v0, v1}, {v0, v0, v0}};
        Built built = Build(mesh, 4, 4);
        EXPECT_TRUE(built.m_bResult);
        EXPECT_EQ(built.m_spPartition->GetPartitionCount(), 0u);
    }
    // Three single-bone corners cannot fit two bones: the build fails and makes nothing.
    {
        Mesh mesh;
        const auto v0 = mesh.AddVertex({{0, 1.0f}});
        const auto v1 = mesh.AddVertex({{1, 1.0f}});
        const auto v2 = mesh.AddVertex({{2, 1.0f}});
        // Each corner must keep at least one bone, so nothing can be dropped to get from three
        // bones down to two.
        mesh.m_kTriangles = {{v0, v1, v2}};
        Built built = Build(mesh, 2, 2);
        EXPECT_FALSE(built.m_bResult);
        EXPECT_EQ(built.m_spPartition->GetPartitionCount(), 0u);
    }
    // Inputs that do not fit each other are refused rather than read out of range.
    {
        Mesh mesh;
        const auto v0 = mesh.AddVertex({{0, 1.0f}});
        const auto v1 = mesh.AddVertex({{0, 1.0f}});
        const auto v2 = mesh.AddVertex({{0, 1.0f}});
        mesh.m_kTriangles = {{v0, v1, v2}};
        NiSkinDataPtr skin = mesh.Skin();
        // The mesh has vertices 0 to 2, so a weight for vertex 7 points past its end.
        const SkinVertexWeight outside[] = {{7, 1.0f}};
        skin->SetBone(0, Transform().SetIdentity(), BoundSphere(), outside, 1);
        NiSkinPartitionPtr partition = new NiSkinPartition;
        EXPECT_FALSE(partition->MakePartitions(*mesh.Data(), *skin, 4, 4, false)) << "weight beyond the vertices";
        EXPECT_FALSE(partition->MakePartitions(*mesh.Data(), *mesh.Skin(), 0, 4, false)) << "no bones allowed";
        EXPECT_FALSE(partition->MakePartitions(*mesh.Data(), *mesh.Skin(), 4, 0, false)) << "no weights allowed";
        NiSkinDataPtr freed = mesh.Skin();
        freed->FreeVertexWeights();
        EXPECT_FALSE(partition->MakePartitions(*mesh.Data(), *freed, 4, 4, false)) << "weights freed";
        // The same partition object went through all four refused calls, and none of them left
        // anything in it.
        EXPECT_EQ(partition->GetPartitionCount(), 0u);
    }
    // Weights that add up to nothing are shared out evenly instead of becoming non-finite.
    {
        Mesh mesh;
        const auto v0 = mesh.AddVertex({{0, 0.0f}, {1, 0.0f}});
        const auto v1 = mesh.AddVertex({{0, 1.0f}});
        const auto v2 = mesh.AddVertex({{1, 1.0f}});
        mesh.m_kTriangles = {{v0, v1, v2}};
        Built built = Build(mesh, 4, 4);
        ASSERT_TRUE(built.m_bResult);
        // Dividing by the sum would be 0 / 0 here. Both bones get 1 / 2 instead, so the vertex
        // still follows its bones.
        ExpectWeights(WeightsOfVertex(*built.m_spPartition, v0), {{0, 0.5f}, {1, 0.5f}}, "zero-sum vertex");
    }
}

TEST(SkinPartitionBuilder, UnusedSetIsDroppedAndTheLastSetTakesItsSlot)
{
    // Bone sets that merge (P = 5) into {1,3,4,5,7}, {1,4,5,6,7} and {2,4,5,6,7}; every triangle
    // fits the first or the third, so the second stays unused and the third moves into its slot
    // together with its triangles.
    const std::vector<std::vector<std::uint16_t>> sets = {{3, 5, 7},    {2}, {1, 4, 5, 7}, {1, 3, 4, 7},
                                                          {4, 5, 6, 7}, {3}, {2, 5, 6},    {2, 4, 6, 7}};
    // The first corner of each triangle carries the whole bone set with equal weights, and the
    // other two corners only its first bone, so the triangle's set is exactly the row above. No
    // row has more than four bones, so the limit of four weights cuts nothing.
    Mesh mesh;
    for (const auto& bones : sets)
    {
        Influences all;
        for (std::uint16_t bone : bones)
        {
            all.emplace_back(bone, 1.0f);
        }
        const auto v0 = mesh.AddVertex(all);
        const auto v1 = mesh.AddVertex({{bones[0], 1.0f}});
        const auto v2 = mesh.AddVertex({{bones[0], 1.0f}});
        mesh.m_kTriangles.push_back({v0, v1, v2});
    }
    Built built = Build(mesh, 5, 4);
    ASSERT_TRUE(built.m_bResult);
    ASSERT_EQ(built.m_spPartition->GetPartitionCount(), 2u);
    const NiSkinPartition::Partition& first = built.m_spPartition->GetPartitions()[0];
    const NiSkinPartition::Partition& moved = built.m_spPartition->GetPartitions()[1];
    EXPECT_EQ(BonesOf(first), (std::vector<std::uint16_t>{1, 3, 4, 5, 7}));
    EXPECT_EQ(BonesOf(moved), (std::vector<std::uint16_t>{2, 4, 5, 6, 7}));
    auto firstCorners = [](const NiSkinPartition::Partition& p)
    {
        std::vector<std::uint16_t> out;
        for (std::uint16_t t = 0; t < p.m_usTriangleCount; ++t)
        {
            // The index list gives a local vertex, which the vertex map turns back into the mesh
            // vertex. Since triangle t starts at 3t, the corners 0, 6, 9, 15 stand for triangles
            // 0, 2, 3 and 5.
            out.push_back(p.m_pusVertexMap[p.m_pusIndexList[3 * t]]);
        }
        return out;
    };
    // Triangle t starts at vertex 3t.
    EXPECT_EQ(firstCorners(first), (std::vector<std::uint16_t>{0, 6, 9, 15}));
    EXPECT_EQ(firstCorners(moved), (std::vector<std::uint16_t>{3, 12, 18, 21}));
}

// Random meshes with many bones: every build keeps its limits and places every triangle once.
TEST(SkinPartitionBuilder, RandomMeshesRespectLimitsAndCoverEveryTriangleOnce)
{
    std::mt19937 engine(20261213);
    // The seed is fixed and the engine's raw output is used with a remainder. The C++ standard
    // fixes that output but not the results of its distributions, so the meshes come out alike
    // with different libraries.
    auto random = [&engine]() { return static_cast<std::uint32_t>(engine()); };
    struct Limits
    {
        std::uint8_t m_ucP;
        std::uint8_t m_ucK;
    };
    // P is at least 3 in each row, so the three corners of a triangle can keep one bone each and
    // no build has to fail. Rows with P equal to K use fixed slots, the others a palette.
    const Limits limits[] = {{4, 4}, {6, 3}, {8, 4}, {12, 2}, {20, 4}, {3, 1}, {16, 16}};
    std::uint32_t builds = 0;
    std::uint32_t partitions = 0;
    std::uint32_t fullPartitions = 0;
    for (int round = 0; round < 40; ++round)
    {
        Mesh mesh;
        const std::uint32_t vertices = 60 + random() % 200;
        const std::uint32_t bones = 20 + random() % 60;
        for (std::uint32_t v = 0; v < vertices; ++v)
        {
            // Bones near the vertex's place along the mesh, as on a limb; some vertices share a spot.
            const std::uint32_t centre = v * bones / vertices;
            Influences influences;
            const std::uint32_t count = 1 + random() % 6;
            std::set<std::uint16_t> used;
            for (std::uint32_t i = 0; i < count; ++i)
            {
                // Vertex 10 of 100 with 50 bones has its centre at 5 and draws from bones 5 to 9,
                // capped at the last bone. Repeated draws are skipped, so a vertex ends up with
                // one to five influences.
                const auto bone = static_cast<std::uint16_t>(std::min(bones - 1, centre + random() % 5));
                if (used.insert(bone).second)
                {
                    // The weight lies between 0.05 and 1.04. It is never zero, which matters
                    // because WeightsOf leaves zeros out.
                    influences.emplace_back(bone, 0.05f + static_cast<float>(random() % 100) / 100.0f);
                }
            }
            const bool twin = v > 0 && random() % 8 == 0;
            mesh.AddVertex(influences, twin ? mesh.m_kPositions[v - 1] : NiPoint3(static_cast<float>(v), 0.0f, 0.0f));
        }
        // The highest bones may have been drawn by no vertex. Raising the count keeps them in the
        // skin as bones without weights.
        mesh.m_uiBones = std::max(mesh.m_uiBones, bones);
        const std::uint32_t triangles = vertices + random() % vertices;
        for (std::uint32_t t = 0; t < triangles; ++t)
        {
            // The base is at most vertices - 5 and a corner adds up to 4, so the highest index is
            // the last vertex. Corners can coincide, which mixes degenerate triangles into the
            // mesh.
            const std::uint32_t base = random() % (vertices - 4);
            Triangle triangle;
            for (auto& corner : triangle)
            {
                corner = static_cast<std::uint16_t>(base + random() % 5);
            }
            mesh.m_kTriangles.push_back(triangle);
        }

        for (const Limits& limit : limits)
        {
            SCOPED_TRACE(testing::Message()
                         << "round " << round << ", P " << int(limit.m_ucP) << ", K " << int(limit.m_ucK));
            Built built = Build(mesh, limit.m_ucP, limit.m_ucK);
            ASSERT_TRUE(built.m_bResult);
            const std::uint32_t maxBones = std::max(limit.m_ucP, limit.m_ucK);
            ++builds;
            partitions += built.m_spPartition->GetPartitionCount();
            // A multiset, because the generator may produce the same triangle twice and both
            // copies must then be placed.
            std::multiset<Triangle> placed;
            std::map<std::uint16_t, std::map<std::uint16_t, float>> seen;
            for (std::uint32_t k = 0; k < built.m_spPartition->GetPartitionCount(); ++k)
            {
                const NiSkinPartition::Partition& p = built.m_spPartition->GetPartitions()[k];
                ASSERT_LE(p.m_usBoneCount, maxBones);
                fullPartitions += p.m_usBoneCount == maxBones ? 1 : 0;
                // With a palette each vertex has K weights. Without one it has a weight for each
                // bone of the partition.
                ASSERT_EQ(p.m_usBonesPerVertex, limit.m_ucP != limit.m_ucK ? limit.m_ucK : p.m_usBoneCount);
                for (std::uint16_t v = 0; v < p.m_usVertexCount; ++v)
                {
                    const std::uint16_t vertex = p.m_pusVertexMap[v];
                    // Checked first, since the vertex is used below to index the influences of the
                    // mesh.
                    ASSERT_LT(vertex, vertices);
                    const auto weights = WeightsOf(p, v);
                    ASSERT_LE(weights.size(), limit.m_ucK);
                    ASSERT_FALSE(weights.empty());
                    float sum = 0.0f;
                    for (const auto& [bone, weight] : weights)
                    {
                        sum += weight;
                        const Influences& original = mesh.m_kInfluences[vertex];
                        ASSERT_TRUE(std::any_of(original.begin(), original.end(),
                                                [bone = bone](const auto& i) { return i.first == bone; }));
                    }
                    ASSERT_NEAR(sum, 1.0f, 1e-4f);
                    // A vertex in several partitions carries the same weights in each.
                    auto [at, fresh] = seen.emplace(vertex, weights);
                    if (!fresh)
                    {
                        // This comparison is exact, not within a tolerance. A vertex shared by two
                        // partitions must get identical weights in both, or the surface could open
                        // along the border between them.
                        ASSERT_EQ(at->second, weights);
                    }
                }
                for (std::uint32_t t = 0; t < p.m_usTriangleCount; ++t)
                {
                    Triangle triangle;
                    for (int c = 0; c < 3; ++c)
                    {
                        const std::uint16_t local = p.m_pusIndexList[3 * t + c];
                        ASSERT_LT(local, p.m_usVertexCount);
                        triangle[c] = p.m_pusVertexMap[local];
                    }
                    // The corners go in as stored, without sorting, so a triangle whose corners
                    // were reordered would count as missing.
                    placed.insert(triangle);
                }
            }
            std::multiset<Triangle> expected;
            for (const Triangle& triangle : mesh.m_kTriangles)
            {
                if (!Degenerate(triangle))
                {
                    expected.insert(triangle);
                }
            }
            // Degenerate triangles are left out of the expected set, so this also proves that the
            // builder dropped them.
            ASSERT_EQ(placed, expected);

            // Every built partition also streams.
            const std::vector<std::uint8_t> bytes = SaveToBytes({built.m_spPartition});
            NiStream stream;
            ASSERT_TRUE(stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::uint32_t>(bytes.size())));
            // Reading the bytes back must give an equal object, which covers partitions with and
            // without a palette.
            ASSERT_TRUE(built.m_spPartition->IsEqualTo(stream.GetObjectAt(0)));
        }
    }
    // The meshes must need several, mostly full partitions, or the limits were never tested.
    EXPECT_GT(partitions, 4 * builds);
    EXPECT_GT(fullPartitions, partitions / 2);
}
