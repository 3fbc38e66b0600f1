// Software skinning of a 10,000-vertex mesh with four weights per vertex, and partitioning it.
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/skinning/NiSkinInstance.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// Measures how long a skin instance takes to deform one mesh in three output layouts, and how long
// the same mesh takes to split under two bone limits. The SkinnedSheet constructor builds
// geometry, bone chain and weights once; Sheet() hands that one object to the four benchmarks,
// which keep their results in buffers or partitions of their own. The skin data has to be complete
// before the skin instance is made from it, and the tree is updated after that, so the timed loops
// find a finished pose.
constexpr std::uint16_t Side = 100;
constexpr std::uint32_t Vertices = Side * Side;
constexpr std::uint32_t Bones = 32;
constexpr std::uint32_t WeightsPerVertex = 4;

// A 100 x 100 sheet along X hanging from a chain of 32 bones, each vertex weighted to the four
// bones nearest along the chain; the chain is bent so that every bone transform differs.
struct SkinnedSheet
{
    NiNodePtr m_spRoot;
    NiPointer<NiTriShapeData> m_spData;
    NiSkinInstancePtr m_spSkin;
    std::vector<NiPoint3> m_kNormals;

    SkinnedSheet()
    {
        // Registration comes first so that RunInits has the libraries to start, and both come
        // before the first engine object is made.
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
        m_spRoot = new NiNode;
        std::vector<NiAVObject*> chain;
        NiNode* parent = m_spRoot;
        for (std::uint32_t b = 0; b < Bones; ++b)
        {
            auto* bone = new NiNode;
            // Each bone hangs from the one before, so the bends add up: bone b is turned by 0.05 *
            // (b + 1) radians against the root, 1.6 for the last.
            bone->SetTranslate(NiPoint3(b == 0 ? 0.0f : 1.0f, 0.0f, 0.0f));
            Matrix3x3 bend;
            bend.SetRotationAboutZ(0.05f);
            bone->SetRotate(bend);
            parent->AttachChild(bone);
            chain.push_back(bone);
            parent = bone;
        }

        auto* positions = new NiPoint3[Vertices];
        for (std::uint32_t v = 0; v < Vertices; ++v)
        {
            // Spreads 100 columns over the length of the straight chain: x runs from 0 to 31,
            // about 0.313 per column. v / Side is a whole-number division and gives the row.
            positions[v] = NiPoint3(static_cast<float>(v % Side) * (Bones - 1) / (Side - 1),
                                    static_cast<float>(v / Side) * 0.1f, 0.0f);
        }
        // Passed on below as a 16-bit count: 2 * 99 * 99 = 19602 fits, and Side could grow to 182
        // (65522 triangles) before the cast cut it off.
        const std::uint32_t triangles = 2u * (Side - 1) * (Side - 1);
        auto* list = new std::uint16_t[3 * triangles];
        std::uint32_t at = 0;
        for (std::uint16_t y = 0; y + 1 < Side; ++y)
        {
            for (std::uint16_t x = 0; x + 1 < Side; ++x)
            {
                const auto v = static_cast<std::uint16_t>(y * Side + x);
                // For v = 0 this gives the triangles 0, 1, 100 and 1, 101, 100, which share an
                // edge and turn the same way.
                const std::uint16_t quad[6] = {v,
                                               static_cast<std::uint16_t>(v + 1),
                                               static_cast<std::uint16_t>(v + Side),
                                               static_cast<std::uint16_t>(v + 1),
                                               static_cast<std::uint16_t>(v + Side + 1),
                                               static_cast<std::uint16_t>(v + Side)};
                for (std::uint16_t index : quad)
                {
                    list[at++] = index;
                }
            }
        }
        m_spData = new NiTriShapeData(Vertices, positions, nullptr, nullptr, nullptr, 0, 0,
                                      static_cast<std::uint16_t>(triangles), list);

        std::vector<std::vector<SkinVertexWeight>> perBone(Bones);
        for (std::uint32_t v = 0; v < Vertices; ++v)
        {
            const float along = positions[v].x;
            // Taking off 1.5 before the cut to a whole number centres the window of four bones on
            // the vertex, and the clamp keeps it inside the chain. Column 50 lies at x = 15.66, so
            // first is 14 and bones 14 to 17 are used; column 99 at x = 31 is held at 28.
            const auto first = static_cast<std::uint32_t>(std::fmin(std::fmax(along - 1.5f, 0.0f), Bones - 4.0f));
            for (std::uint32_t i = 0; i < WeightsPerVertex; ++i)
            {
                const float distance = std::fabs(along - static_cast<float>(first + i));
                // At x = 15.66 bone 16 is 0.34 away and gets 0.74, bone 14 is 1.66 away and gets
                // 0.38. A vertex enters a bone's list at most once, so the list size fits the
                // 16-bit count given to SetBone.
                perBone[first + i].push_back({static_cast<std::uint16_t>(v), 1.0f / (1.0f + distance)});
            }
        }
        auto* skin = new NiSkinData(Bones, Transform().SetIdentity());
        for (std::uint32_t b = 0; b < Bones; ++b)
        {
            // Bind pose: the straight chain, bone b at (b, 0, 0).
            Transform toBone;
            toBone.m_Translate = NiPoint3(-static_cast<float>(b), 0.0f, 0.0f);
            skin->SetBone(b, toBone, BoundSphere(), perBone[b].data(), static_cast<std::uint16_t>(perBone[b].size()));
        }
        skin->ComputeBoneBounds(positions, Vertices);
        m_spSkin = new NiSkinInstance(skin, m_spRoot, chain.data());
        // Carries the local bends down the chain into world transforms. The benchmarks never move
        // the bones, so each pass deforms to the same pose.
        m_spRoot->UpdateTree(0.0f);
        // Normals, binormals and tangents as three runs.
        m_kNormals.assign(3 * Vertices, NiPoint3(0.0f, 0.0f, 1.0f));
        for (std::uint32_t v = Vertices; v < 3 * Vertices; ++v)
        {
            m_kNormals[v] = v < 2 * Vertices ? NiPoint3(0.0f, 1.0f, 0.0f) : NiPoint3(1.0f, 0.0f, 0.0f);
        }
    }
};

SkinnedSheet& Sheet()
{
    // Built at the first call, which the benchmarks make before their timed loops, so set-up is
    // not measured and repeated runs reuse it.
    static SkinnedSheet sheet;
    return sheet;
}

void BM_DeformPositions(benchmark::State& state)
{
    SkinnedSheet& sheet = Sheet();
    std::vector<NiPoint3> out(Vertices);
    for (auto _ : state)
    {
        sheet.m_spSkin->Deform(sheet.m_spData->GetVertices(), nullptr, Vertices, out.data(), nullptr, nullptr, nullptr,
                               sizeof(NiPoint3));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * Vertices);
}
BENCHMARK(BM_DeformPositions)->Unit(benchmark::kMicrosecond);

void BM_DeformPositionsAndNormals(benchmark::State& state)
{
    SkinnedSheet& sheet = Sheet();
    std::vector<NiPoint3> positions(Vertices);
    std::vector<NiPoint3> normals(Vertices);
    for (auto _ : state)
    {
        sheet.m_spSkin->Deform(sheet.m_spData->GetVertices(), sheet.m_kNormals.data(), Vertices, positions.data(),
                               normals.data(), nullptr, nullptr, sizeof(NiPoint3));
        benchmark::DoNotOptimize(normals.data());
    }
    state.SetItemsProcessed(state.iterations() * Vertices);
}
BENCHMARK(BM_DeformPositionsAndNormals)->Unit(benchmark::kMicrosecond);

// Positions, normals, binormals and tangents into one interleaved 48-byte vertex.
void BM_DeformInterleavedFrames(benchmark::State& state)
{
    SkinnedSheet& sheet = Sheet();
    std::vector<NiPoint3> vertices(4 * Vertices);
    NiPoint3* base = vertices.data();
    for (auto _ : state)
    {
        // Vertex v fills elements 4v to 4v + 3; the last tangent, for v = 9999, is element 39999,
        // the end of the buffer.
        sheet.m_spSkin->Deform(sheet.m_spData->GetVertices(), sheet.m_kNormals.data(), Vertices, base, base + 1,
                               base + 2, base + 3, 4 * sizeof(NiPoint3));
        benchmark::DoNotOptimize(base);
    }
    state.SetItemsProcessed(state.iterations() * Vertices);
}
BENCHMARK(BM_DeformInterleavedFrames)->Unit(benchmark::kMicrosecond);

void BM_MakePartitions(benchmark::State& state)
{
    SkinnedSheet& sheet = Sheet();
    const auto bonesPerPartition = static_cast<std::uint8_t>(state.range(0));
    std::uint32_t partitions = 0;
    for (auto _ : state)
    {
        // The partition is released at the end of the pass, so its destruction is timed too.
        NiSkinPartitionPtr partition = new NiSkinPartition;
        partition->MakePartitions(*sheet.m_spData, *sheet.m_spSkin->GetSkinData(), bonesPerPartition, 4, false);
        partitions = partition->GetPartitionCount();
    }
    state.counters["partitions"] = partitions;
}
// Columns 7 and 8 lie at x = 2.19 and 2.51 and start at bones 0 and 1, so a triangle between them
// touches five bones. That makes 4 the tight case and 20 the roomy one.
BENCHMARK(BM_MakePartitions)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);
} // namespace
