// Oriented-box trees and the box contact routines: building a tree over a 20,000-triangle
// ground, the pair test of two 5,000-triangle trees, a ray pick into the ground, and the
// box-box and box-triangle searches over random inputs.
#include "engine/collision/BoundingVolumeRoutines.h"
#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiOBBRoot.h"
#include "engine/collision/NiPick.h"
#include "engine/main/math/Transform.h"
#include "engine/main/scene/NiNode.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
struct Mesh
{
    std::vector<NiPoint3> m_kModel;
    std::vector<NiPoint3> m_kWorld;
    std::vector<std::uint16_t> m_kIndices;

    std::unique_ptr<NiOBBRoot> Build() const
    {
        return NiOBBRoot::Create(static_cast<std::uint32_t>(m_kIndices.size() / 3), m_kIndices.data(),
                                 static_cast<std::uint32_t>(m_kModel.size()), m_kModel.data(),
                                 const_cast<NiPoint3*>(m_kWorld.data()), 1);
    }
};

// A rolling ground of cells x cells quads (two triangles each), one unit per cell.
Mesh Ground(int cells, float offset)
{
    Mesh mesh;
    for (int y = 0; y <= cells; ++y)
    {
        for (int x = 0; x <= cells; ++x)
        {
            const float fx = static_cast<float>(x) - 0.5f * cells;
            const float fy = static_cast<float>(y) - 0.5f * cells;
            mesh.m_kModel.emplace_back(fx, fy, std::sin(fx * 0.3f) * std::cos(fy * 0.2f) * 2.0f + offset);
        }
    }
    const auto at = [cells](int x, int y) { return static_cast<std::uint16_t>(y * (cells + 1) + x); };
    for (int y = 0; y < cells; ++y)
    {
        for (int x = 0; x < cells; ++x)
        {
            mesh.m_kIndices.insert(mesh.m_kIndices.end(), {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y),
                                                           at(x + 1, y + 1), at(x, y + 1)});
        }
    }
    mesh.m_kWorld = mesh.m_kModel;
    return mesh;
}

// A ball of rings x segments quads around the centre.
Mesh Ball(int rings, int segments, const NiPoint3& center, float radius)
{
    Mesh mesh;
    for (int r = 0; r <= rings; ++r)
    {
        const float polar = 3.14159265f * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s)
        {
            const float azimuth = 6.2831853f * static_cast<float>(s) / static_cast<float>(segments);
            mesh.m_kModel.push_back(center + radius * NiPoint3(std::sin(polar) * std::cos(azimuth),
                                                               std::sin(polar) * std::sin(azimuth), std::cos(polar)));
        }
    }
    const auto at = [segments](int r, int s) { return static_cast<std::uint16_t>(r * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r)
    {
        for (int s = 0; s < segments; ++s)
        {
            mesh.m_kIndices.insert(mesh.m_kIndices.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s),
                                                           at(r + 1, s + 1), at(r, s + 1)});
        }
    }
    mesh.m_kWorld = mesh.m_kModel;
    return mesh;
}

// Argument 1 keeps freed memory in the process (as a game that loads scene after scene does), so
// the figure is the building itself; argument 0 lets every tree take fresh pages from the
// system, whose first touches cost more than the building on this virtual machine.
void BM_BuildTree20000(benchmark::State& state)
{
    const Mesh ground = Ground(100, 0.0f);
    if (state.range(0) == 1)
    {
        mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ground.Build());
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_BuildTree20000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// First argument 0: a ball sunk into the ground (the walk stops at the first meeting leaves); 1:
// the same ball hovering just above it, so every close pair of boxes is tried. Second argument 1:
// both trees get a new stamp every time, so the world boxes on the way are placed again; 0: the
// objects stand still and the boxes stay placed.
void BM_TestCollision5000(benchmark::State& state)
{
    const Mesh ground = Ground(50, 0.0f);
    const float lift = state.range(0) == 0 ? 0.0f : 2.6f;
    const std::uint32_t step = static_cast<std::uint32_t>(state.range(1));
    const Mesh ball = Ball(50, 50, NiPoint3(0.5f, 0.5f, lift + 1.0f), 3.0f);
    std::unique_ptr<NiOBBRoot> a = ground.Build();
    std::unique_ptr<NiOBBRoot> b = ball.Build();
    NiPointer<NiNode> placing = new NiNode;
    placing->UpdateTree(0.0f);
    std::uint32_t stamp = 1;
    for (auto _ : state)
    {
        a->m_uiStamp = stamp;
        b->m_uiStamp = stamp;
        stamp += step;
        benchmark::DoNotOptimize(a->TestCollision(b.get(), placing, placing, -1, -1));
    }
}
BENCHMARK(BM_TestCollision5000)->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0})->Unit(benchmark::kMicrosecond);

void BM_PickRay20000(benchmark::State& state)
{
    const Mesh ground = Ground(100, 0.0f);
    std::unique_ptr<NiOBBRoot> tree = ground.Build();
    NiPointer<NiNode> placing = new NiNode;
    placing->UpdateTree(0.0f);
    std::mt19937 engine(3);
    std::uniform_real_distribution<float> spread(-45.0f, 45.0f);
    std::vector<std::pair<NiPoint3, NiPoint3>> rays;
    for (int i = 0; i < 1024; ++i)
    {
        const NiPoint3 origin(spread(engine), spread(engine), 30.0f);
        const NiPoint3 target(spread(engine), spread(engine), 0.0f);
        rays.emplace_back(origin, target - origin);
    }
    std::size_t i = 0;
    NiPick picker;
    for (auto _ : state)
    {
        const auto& ray = rays[i++ & 1023];
        bool hit = false;
        tree->PickRay(ray.first, ray.second, picker, hit, placing, 1);
        benchmark::DoNotOptimize(hit);
        state.PauseTiming();
        picker.DropResults();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PickRay20000)->Unit(benchmark::kMicrosecond);

struct BoxPairInput
{
    std::unique_ptr<NiBoxBV> m_pkA;
    std::unique_ptr<NiBoxBV> m_pkB;
    NiPoint3 m_kVelocityA;
    NiPoint3 m_kVelocityB;
    NiPoint3 m_akTriangle[3];
};

std::vector<BoxPairInput> MakeBoxPairs(std::uint32_t seed)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> extent(0.3f, 1.5f);
    const auto point = [&](float size) { return NiPoint3(unit(engine), unit(engine), unit(engine)) * size; };
    const auto box = [&]()
    {
        NiPoint3 a0 = point(1.0f) + NiPoint3(0.01f, 0, 0);
        Point3Unitize(a0);
        NiPoint3 a1 = a0.Cross(point(1.0f) + NiPoint3(0, 0.01f, 0));
        Point3Unitize(a1);
        return std::make_unique<NiBoxBV>(NiPoint3(extent(engine), extent(engine), extent(engine)), point(4.0f), a0, a1,
                                         a0.Cross(a1));
    };
    std::vector<BoxPairInput> inputs;
    for (int i = 0; i < 16384; ++i)
    {
        BoxPairInput input{box(), box(), point(1.0f), point(4.0f), {}};
        for (NiPoint3& vertex : input.m_akTriangle)
        {
            vertex = point(4.0f);
        }
        inputs.push_back(std::move(input));
    }
    return inputs;
}

void BM_BoxBoxFind(benchmark::State& state)
{
    const std::vector<BoxPairInput> inputs = MakeBoxPairs(17);
    std::size_t i = 0;
    float time = 0.0f;
    NiPoint3 point;
    NiPoint3 na;
    NiPoint3 nb;
    for (auto _ : state)
    {
        const BoxPairInput& input = inputs[i++ & 16383];
        benchmark::DoNotOptimize(BoxBoxFind(1.0f, *input.m_pkA, input.m_kVelocityA, *input.m_pkB, input.m_kVelocityB,
                                            time, point, true, na, nb));
    }
}
BENCHMARK(BM_BoxBoxFind);

void BM_BoxTriangleFind(benchmark::State& state)
{
    const std::vector<BoxPairInput> inputs = MakeBoxPairs(19);
    std::size_t i = 0;
    float time = 0.0f;
    NiPoint3 point;
    NiPoint3 na;
    NiPoint3 nb;
    for (auto _ : state)
    {
        const BoxPairInput& input = inputs[i++ & 16383];
        const NiPoint3* v = input.m_akTriangle;
        benchmark::DoNotOptimize(BoxTriangleFind(1.0f, *input.m_pkA, input.m_kVelocityA, v[0], v[1], v[2],
                                                 input.m_kVelocityB, time, point, true, na, nb));
    }
}
BENCHMARK(BM_BoxTriangleFind);
} // namespace
