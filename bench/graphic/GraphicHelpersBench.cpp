// The triangle collector over 64 ground tiles, wrapping 5,000 characters, and a colour-pick
// round trip over 500 objects on a headless renderer.
#include "CollectorScene.h"

#include "base/graphic/utilities/ColorPicker.h"
#include "base/graphic/utilities/TriangleCollector.h"
#include "base/gui/drawing/TextMeasurer.h"
#include "base/gui/drawing/WrapText.h"
#include "bench/support/OffscreenRenderer.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/scene/NiStencilProperty.h"
#include "engine/main/scene/NiVertexColorProperty.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Times three pieces of graphics code on inputs built here: triangle collection over a tiled
// ground, text wrapping, and picking by colour. For the collection, a TriangleCollector subclass
// does nothing with a triangle but count it, so little besides the collector's own work is timed;
// the counts are read once the passes are over. The wrapping measures text with a font of fixed
// width. The pick needs a renderer and is skipped with a reason if none can be made.
class CountingCollector : public TriangleCollector
{
public:
    using TriangleCollector::TriangleCollector;
    // The shared counter is a plain integer that would lose counts if two threads raised it at
    // once, so that branch relies on the lock being held. The other needs no lock because each
    // slot has its own counter; slot must stay below 8, the size of perSlot.
    void AcceptTriangle(const Triangle&, std::uint32_t slot) override
    {
        if (multiThreaded)
        {
            ++accepted;
        }
        else
        {
            ++perSlot[slot].count;
        }
    }
    // Adds both kinds of counter, so the result holds in either mode: the kind not in use stays at
    // 0. The reads are unsynchronised, so call it between passes only.
    std::uint64_t Accepted() const
    {
        std::uint64_t total = accepted;
        for (const Counter& counter : perSlot)
        {
            total += counter.count;
        }
        return total;
    }
    void Reset()
    {
        accepted = 0;
        for (Counter& counter : perSlot)
        {
            counter.count = 0;
        }
    }
    // Per thread slot, each on its own cache line.
    struct alignas(64) Counter
    {
        std::uint64_t count = 0;
    };
    std::uint64_t accepted = 0;
    Counter perSlot[8];
};

// 64 tiles of 31 x 31 cells (1,922 triangles each) seen by a projection over a quarter of them,
// on the caller alone or with one worker (two cores); accepted triangles counted under the lock
// or per thread slot without it.
void CollectGroundTiles(benchmark::State& run)
{
    NiPointer<NiNode> ground = MakeGround(8, 31);
    // The ground spans 248 x 248; the projection covers 124 x 124 of it.
    NiPointer<NiCamera> camera = MakeCameraLookingDown(62.0f, 62.0f, 300.0f, 62.0f, 62.0f);
    ThreadManager pool;
    pool.Start(static_cast<std::uint32_t>(run.range(0)));
    CountingCollector collector(camera, &pool);
    collector.multiThreaded = run.range(1) != 0;
    for (auto _ : run)
    {
        // Resetting inside the loop makes the final count that of the last pass alone.
        collector.Reset();
        collector.Collect(ground);
        benchmark::DoNotOptimize(collector.accepted);
    }
    run.counters["jobs"] = static_cast<double>(collector.GetJobs().size());
    run.counters["accepted"] = static_cast<double>(collector.Accepted());
    pool.Stop();
}
BENCHMARK(CollectGroundTiles)
    ->ArgNames({"workers", "locked"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

class FixedWidthFont : public TextMeasurer
{
public:
    std::int32_t MeasureWidth(std::wstring_view text) override { return 8 * static_cast<std::int32_t>(text.size()); }
};

void WrapFiveThousandCharacters(benchmark::State& run)
{
    std::wstring text;
    const std::wstring words[] = {L"zebra ", L"giraffe ", L"lion ", L"ice cream ", L"enclosure ", L"visitors\n"};
    for (std::size_t i = 0; text.size() < 5000; ++i)
    {
        // 7 leaves remainder 1 when divided by 6, so the words come in their listed order. A cycle
        // has 48 characters; 104 cycles give 4,992, zebra makes 4,998 and giraffe 5,006, which the
        // resize cuts back to 5,000.
        text += words[(i * 7) % 6];
    }
    text.resize(5000);
    FixedWidthFont font;
    for (auto _ : run)
    {
        // Wrapping changes the string in place, so each iteration needs a fresh copy, whose cost
        // is timed too. At 8 units a character, the width of 240 holds 30 characters.
        std::wstring wrapped = text;
        WrapText(wrapped, 240, font);
        benchmark::DoNotOptimize(wrapped.data());
    }
}
BENCHMARK(WrapFiveThousandCharacters)->Unit(benchmark::kMicrosecond);

NiTriShape* MakeQuad(float x, float y, float size, float depth)
{
    const NiColorA white(1, 1, 1, 1);
    auto* positions =
        new NiPoint3[4]{{x, y + size, depth}, {x + size, y + size, depth}, {x, y, depth}, {x + size, y, depth}};
    auto* colors = new NiColorA[4]{white, white, white, white};
    auto* triangles = new std::uint16_t[6]{0, 1, 2, 2, 1, 3};
    auto* shape = new NiTriShape(new NiTriShapeData(4, positions, nullptr, colors, nullptr, 0, 0, 2, triangles));
    shape->GetModelData()->SetConsistency(NiGeometryData::CONSISTENCY_PER_DRAW);
    shape->UpdateTree(0.0f);
    return shape;
}

// BeginPick, 500 objects given their colours and drawn, EndPick and the read-back.
void PickAmongFiveHundredObjects(benchmark::State& run)
{
    const char* reason = "";
    NiDX9RendererPtr renderer = bench::CreateOffscreenRenderer(reason);
    if (!renderer)
    {
        run.SkipWithError(reason);
        return;
    }
    NiPointer<NiPropertyState> properties = new NiPropertyState;
    auto* vertexColors = new NiVertexColorProperty;
    vertexColors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    vertexColors->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    properties->SetProperty(vertexColors);
    auto* stencil = new NiStencilProperty;
    stencil->SetDrawMode(NiStencilProperty::DRAW_BOTH);
    properties->SetProperty(stencil);
    renderer->SetCurrentPropertyState(properties);

    std::vector<NiPointer<NiTriShape>> objects;
    for (int i = 0; i < 500; ++i)
    {
        // 25 columns and 20 rows, stepped wider than the quads so that they do not overlap. The
        // last one, i = 499, reaches x = 9.9 and y = 7.45, just inside the 10 and 7.5 that the
        // frustum below spans to each side at depth 10.
        objects.emplace_back(MakeQuad(-10.0f + (i % 25) * 0.8f, -7.5f + (i / 25) * 0.75f, 0.7f, 10.0f + i * 0.01f));
    }
    NiPointer<NiCamera> camera = new NiCamera;
    Matrix3x3 rotate;
    rotate.SetColumns(NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(-1.0f, 0.0f, 0.0f));
    camera->SetRotate(rotate);
    camera->SetViewFrustum(Frustum(-1.0f, 1.0f, 0.75f, -0.75f, 1.0f, 100.0f, false));
    camera->UpdateTree(0.0f);
    ColorPickerPtr picker = new ColorPicker(renderer, false);
    std::uint32_t found = 0;
    for (auto _ : run)
    {
        if (!picker->BeginPick(camera, 500, 370))
        {
            run.SkipWithError("the pick did not start");
            break;
        }
        for (NiTriShape* object : objects)
        {
            const NiColorA colour = picker->AssignColor(object);
            NiGeometryData* data = object->GetModelData();
            for (std::uint16_t v = 0; v < 4; ++v)
            {
                // All four corners get the same colour, since blending between different ones
                // would give colours that belong to no object.
                data->GetColors()[v] = colour;
            }
            data->MarkChanged(NiGeometryData::DIRTY_COLOR);
            renderer->DrawTriShape(object);
        }
        NiPoint3 point;
        found += picker->EndPick(point) ? 1 : 0;
    }
    run.counters["found"] = static_cast<double>(found);
    // Detaches the properties while they are still held here; locals are released in reverse
    // order, so properties goes before renderer.
    renderer->SetCurrentPropertyState(nullptr);
}
BENCHMARK(PickAmongFiveHundredObjects)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
