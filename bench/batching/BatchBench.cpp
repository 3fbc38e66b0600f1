// The batcher over copies of one fence model made in memory: the per-frame update of 3,000
// unchanged copies, welding 1,000 copies of a 60-vertex model into one mesh, and the draw calls
// of 3,000 copies with full batching against batching without welding.
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/BatchObject.h"
#include "base/graphic/system/BatchSwitches.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "bench/support/OffscreenRenderer.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Measures the batcher on identical fence models built in memory, so no model file is read. Fences
// makes the copies, gives each its place and batching fields and adds them to one BatchObject. The
// benchmarks then time an Update with nothing changed, the welding of one mesh, and the drawing of
// the opaque groups with welding on or off. BatchSwitches is shared by all of them, so each
// benchmark resets it before it builds its fences.
class FenceCopy : public GraphicObject
{
public:
    FenceCopy() : GraphicObject(L"deco", L"fence") {}
    // The model is attached by hand in Fences, so there is nothing to load.
    bool LoadFromEntry(GraphicDataEntry*, const std::wstring&) override { return false; }
};

// A fence segment of 60 vertices and 20 triangles.
NiTriShape* MakeFence()
{
    // 20 triangles of 3 corners use 60 vertices, so no vertex is shared between triangles.
    constexpr std::uint16_t kVertices = 60;
    constexpr std::uint16_t kTriangles = 20;
    auto* positions = new NiPoint3[kVertices];
    auto* normals = new NiPoint3[kVertices];
    for (std::uint16_t v = 0; v < kVertices; ++v)
    {
        // Vertices come in pairs, one at the bottom and one 100 higher: v = 4 gives (2, 0, 0) and
        // v = 5 gives (2, 0, 100). The integer division keeps both at the same x.
        positions[v] = NiPoint3(static_cast<float>(v / 2), 0.0f, static_cast<float>(v % 2) * 100.0f);
        normals[v] = NiPoint3(0.0f, 1.0f, 0.0f);
    }
    auto* list = new std::uint16_t[kTriangles * 3];
    for (std::uint16_t t = 0; t < kTriangles; ++t)
    {
        // Triangle t takes vertices 3t to 3t + 2; the last one, t = 19, ends at 59, the highest
        // valid index.
        list[3 * t] = static_cast<std::uint16_t>(3 * t);
        list[3 * t + 1] = static_cast<std::uint16_t>(3 * t + 1);
        list[3 * t + 2] = static_cast<std::uint16_t>(3 * t + 2);
    }
    // The arrays are handed over to the shape; nothing here frees them.
    return new NiTriShape(kVertices, positions, normals, nullptr, nullptr, 0, 0, kTriangles, list);
}

struct Fences
{
    // Sets the graphic system's pass and batch limit before the first copy is added, then prepares
    // each copy completely before AddGraphic sees it.
    explicit Fences(std::size_t count)
    {
        GRAPHICSYSTEM()->pass = RenderPass::Normal;
        GRAPHICSYSTEM()->maxBatchGeometries = 10;
        for (std::size_t i = 0; i < count; ++i)
        {
            NiPointer<FenceCopy> copy = new FenceCopy;
            copy->root = new NiNode;
            copy->root->AttachChild(MakeFence());
            // Rows of 100 copies, 40 apart both ways: i = 250 stands at (2000, 80). A fence is 29
            // long, so neighbours do not overlap.
            copy->root->SetTranslate(
                NiPoint3(static_cast<float>(i % 100) * 40.0f, static_cast<float>(i / 100) * 40.0f, 0));
            // After SetTranslate, so that the world transforms include the new position.
            copy->root->UpdateTree(0.0f);
            copy->root->RefreshPropertyStates();
            // Kind, data number, flags and pass bits are the same for each copy; only the id and
            // the position differ. Ids start at 1, so none is 0.
            copy->entryKind = 5;
            copy->graphicDataNumber = 1;
            copy->objectId = static_cast<std::int32_t>(i + 1);
            copy->objectFlags = 0;
            copy->passBits = 0x0F;
            copies.push_back(copy);
            batch.AddGraphic(copy);
        }
    }
    // Declared before the batch, so the batch is destroyed first, while these pointers still hold
    // the copies.
    std::vector<NiPointer<FenceCopy>> copies;
    BatchObject batch;
};

void UpdateThreeThousandUnchangedFences(benchmark::State& run)
{
    BatchSwitches::Reset();
    Fences fences(3000);
    // The first update takes in the newly added copies; outside the loop, it leaves only the
    // unchanged case to be timed.
    fences.batch.Update(false);
    for (auto _ : run)
    {
        fences.batch.Update(false);
    }
    const std::vector<BatchGroup*> groups = fences.batch.Groups();
    run.counters["meshes"] = groups.empty() ? 0.0 : static_cast<double>(groups.front()->weldedMeshes.size());
}
BENCHMARK(UpdateThreeThousandUnchangedFences)->Unit(benchmark::kMicrosecond);

void WeldThousandCopiesOfSixtyVertices(benchmark::State& run)
{
    BatchSwitches::Reset();
    Fences fences(1000);
    // Taken without an Update, so it relies on AddGraphic having made a group already. The
    // reference is to the group itself, not to the list that Groups returns.
    BatchGroup& group = *fences.batch.Groups().front();
    bool built = false;
    for (auto _ : run)
    {
        built = group.BuildMesh(0, 0);
    }
    if (!built || group.weldedMeshes.empty() || !group.weldedMeshes[0])
    {
        run.SkipWithError("no mesh was welded");
        return;
    }
    // Shows how much was really welded: all 1,000 copies of 60 vertices in mesh 0 give 60,000,
    // which 16-bit indices can still address.
    run.counters["vertices"] = group.weldedMeshes[0]->GetModelData()->GetVertexCount();
}
BENCHMARK(WeldThousandCopiesOfSixtyVertices)->Unit(benchmark::kMillisecond);

// Draw calls of one frame's opaque groups; arg 1 full batching, 0 without welding (every copy its
// own draw, as without batching).
void DrawThreeThousandFences(benchmark::State& run)
{
    const char* reason = "";
    NiDX9RendererPtr renderer = bench::CreateOffscreenRenderer(reason);
    if (!renderer)
    {
        run.SkipWithError(reason);
        return;
    }
    // Made current before the fences are built, and cleared at the end while the local pointer
    // still holds it. Declared first, the renderer also outlives the fences and the camera.
    NiRenderer::SetCurrent(renderer);
    BatchSwitches::Reset();
    // Must follow Reset, which would otherwise undo it, and precede the Update that prepares the
    // groups.
    BatchSwitches::weldingEnabled = run.range(0) != 0;
    Fences fences(3000);
    fences.batch.Update(false);
    NiCameraPtr camera = new NiCamera;
    std::uint32_t calls = 0;
    for (auto _ : run)
    {
        renderer->OpenFrame();
        calls = fences.batch.DrawOpaqueGroups(renderer, camera);
        renderer->CloseFrame();
    }
    run.counters["draw calls"] = calls;
    // The switches outlive this function, so the unwelded run must not leave its setting to
    // whatever runs next.
    BatchSwitches::Reset();
    NiRenderer::SetCurrent(nullptr);
}
// Wall-clock time is used because a frame can wait on work that the CPU time of this thread does
// not show.
BENCHMARK(DrawThreeThousandFences)->ArgName("welding")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
