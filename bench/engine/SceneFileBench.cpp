// Loading, saving and updating a scene of 20,000 nodes.
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiValueExtraData.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
// Times saving, loading, updating and property refresh on a generated scene of a root, its groups
// and their leaves. BuildScene makes the leaves plain nodes for the two stream benchmarks and
// BoundedLeaf objects for the other two. Building the scene, and for loading also saving it to
// memory, happens ahead of the timed loops.
constexpr int Groups = 100;
constexpr int LeavesPerGroup = 199;

// A leaf with a bound of its own, so the update pass has spheres to merge.
class BoundedLeaf : public NiAVObject
{
public:
    // The sphere sits at the leaf's world position with the world scale as radius, so it follows
    // the transform and is not empty at a scale above 0.
    void RecomputeWorldBound() override { m_kWorldBound.Set(m_kWorld.m_Translate, m_kWorld.m_fScale); }
};

// 1 root + 100 groups + 19,900 leaves = 20,001 scene objects.
NiNodePtr BuildScene(bool streamableLeaves)
{
    RegisterEngineLibraries();
    LibraryLifecycleRegistry::RunInits();
    NiNodePtr root = new NiNode;
    root->SetName("root");
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    // The one property in the tree sits at the root, so a refresh has to carry it down through
    // both levels.
    root->AttachProperty(material);
    for (int g = 0; g < Groups; ++g)
    {
        auto* group = new NiNode(LeavesPerGroup);
        group->SetName(("group" + std::to_string(g)).c_str());
        group->SetTranslate(NiPoint3(static_cast<float>(g), 0.0f, 0.0f));
        group->AddExtraData(new NiIntegerExtraData(g));
        root->AttachChild(group);
        for (int l = 0; l < LeavesPerGroup; ++l)
        {
            // BoundedLeaf adds no streaming code of its own, so scenes meant for saving get NiNode
            // leaves. The cast gives both branches a common type.
            NiAVObject* leaf = streamableLeaves ? static_cast<NiAVObject*>(new NiNode) : new BoundedLeaf;
            leaf->SetName(("leaf" + std::to_string(l)).c_str());
            Matrix3x3 rotation;
            rotation.SetRotationAboutZ(0.01f * static_cast<float>(l));
            leaf->SetRotate(rotation);
            leaf->SetTranslate(NiPoint3(0.0f, static_cast<float>(l), 1.0f));
            group->AttachChild(leaf);
        }
    }
    return root;
}

std::vector<char> SaveScene(NiNode* root)
{
    NiStream stream;
    stream.InsertTopObject(root);
    char* buffer = nullptr;
    std::uint32_t size = 0;
    stream.SaveToBuffer(buffer, size);
    // The caller owns the buffer that SaveToBuffer returns; copying it into a vector allows it to
    // be freed right here.
    std::vector<char> bytes(buffer, buffer + size);
    delete[] buffer;
    return bytes;
}

void BM_SaveScene20k(benchmark::State& state)
{
    NiNodePtr root = BuildScene(true);
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        NiStream stream;
        stream.InsertTopObject(root);
        char* buffer = nullptr;
        std::uint32_t size = 0;
        stream.SaveToBuffer(buffer, size);
        benchmark::DoNotOptimize(buffer);
        // The scene does not change between passes, so the size of the last save can stand for all
        // of them in the byte rate below.
        bytes = size;
        delete[] buffer;
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SaveScene20k)->Unit(benchmark::kMillisecond);

void BM_LoadScene20k(benchmark::State& state)
{
    // The scene is a temporary that goes with this statement, so the loop runs with only the saved
    // bytes in memory.
    const std::vector<char> file = SaveScene(BuildScene(true));
    for (auto _ : state)
    {
        NiStream stream;
        const bool loaded = stream.LoadFromBuffer(file.data(), static_cast<std::uint32_t>(file.size()));
        benchmark::DoNotOptimize(loaded);
        if (!loaded)
        {
            state.SkipWithError("load failed");
            // SkipWithError marks the run as failed but does not leave the loop by itself.
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_LoadScene20k)->Unit(benchmark::kMillisecond);

void BM_UpdateScene20k(benchmark::State& state)
{
    NiNodePtr root = BuildScene(false);
    float time = 0.0f;
    for (auto _ : state)
    {
        root->UpdateTree(time);
        // Moves the time on in each pass, so no two updates in a row are given the same one.
        time += 0.016f;
        benchmark::DoNotOptimize(root->GetWorldBound().m_fRadius);
    }
    // Counts scene objects and not passes, so the rate reads as objects updated per second.
    state.SetItemsProcessed(state.iterations() * (1 + Groups + Groups * LeavesPerGroup));
}
BENCHMARK(BM_UpdateScene20k)->Unit(benchmark::kMillisecond);

void BM_RefreshPropertyStates20k(benchmark::State& state)
{
    NiNodePtr root = BuildScene(false);
    for (auto _ : state)
    {
        root->RefreshPropertyStates();
    }
}
BENCHMARK(BM_RefreshPropertyStates20k)->Unit(benchmark::kMillisecond);
} // namespace
