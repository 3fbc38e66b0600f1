// SetShaderOnSubtree over a model of 501 nodes: 100 inner nodes under the root, each holding four
// triangle shapes (400 geometries), the shader alternating so that every call really attaches.
// The factory stores the shader on the geometry, as the engine's does, without a device.
#include "base/graphic/shaders/SceneGraphVisitors.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/render/NiShader.h"
#include "engine/main/render/NiShaderFactory.h"
#include "engine/main/scene/NiNode.h"

#include <benchmark/benchmark.h>

namespace
{
class StoringFactory : public NiShaderFactory
{
public:
    bool AttachShaderToGeometry(NiGeometry* geometry, NiShader* shader) override
    {
        geometry->SetShader(shader);
        return true;
    }
};

NiNode* BuildModel(std::uint32_t& nodes)
{
    auto* root = new NiNode;
    nodes = 1;
    for (int branch = 0; branch < 100; ++branch)
    {
        auto* node = new NiNode;
        ++nodes;
        for (int leaf = 0; leaf < 4; ++leaf)
        {
            auto* positions = new NiPoint3[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
            auto* triangles = new std::uint16_t[3]{0, 1, 2};
            node->AttachChild(
                new NiTriShape(new NiTriShapeData(3, positions, nullptr, nullptr, nullptr, 0, 0, 1, triangles)));
            ++nodes;
        }
        root->AttachChild(node);
    }
    return root;
}

void BM_SetShaderOnSubtree(benchmark::State& state)
{
    StoringFactory factory;
    NiShaderFactory* previous = NiShaderFactory::GetInstance();
    NiShaderFactory::SetInstance(&factory);
    std::uint32_t nodes = 0;
    NiPointer<NiNode> model = BuildModel(nodes);
    NiShaderPtr shaders[2] = {new NiShader, new NiShader};
    const bool skipParticles = state.range(0) != 0;
    std::size_t round = 0;
    for (auto _ : state)
    {
        SetShaderOnSubtree(model, shaders[++round & 1], skipParticles);
    }
    state.counters["nodes"] = nodes;
    state.counters["nodes/s"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsIterationInvariantRate);
    model = nullptr;
    NiShaderFactory::SetInstance(previous);
}
BENCHMARK(BM_SetShaderOnSubtree)->Arg(0)->Arg(1)->ArgName("skipParticles");
} // namespace
