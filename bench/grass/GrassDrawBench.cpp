// One frame of grass over a 249 x 249 park of 200-unit cells (4 blades per cell, hide distance
// 3000) through the bundled effects "AnimatedGrass" and "Grass" on the offscreen device at
// 1024 x 768: the renderer's Update for a camera low over the park, then Render, finished on the
// device. The camera turns a little each frame, so the alpha-blended grass refills its geometry
// and the node grass rebuilds the nodes of its fade band.
#include "FixtureTerrain.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/environment/GrassAlphaRenderer.h"
#include "base/graphic/environment/GrassNodeRenderer.h"
#include "base/graphic/shaders/ShaderHelper.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/scene/NiCamera.h"

#include "OffscreenRenderer.h"
#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

namespace
{
// Draws whole grass frames on an offscreen device and waits for the device to finish each of them.
// DrawGrass does the work for both renderers: it sets up device, shaders, terrain and graphic
// data, builds the blades, then updates, clears, renders and waits once per iteration. The two
// benchmarks only choose the renderer, which they own and which therefore outlives the device made
// inside DrawGrass.
constexpr float kDrawBenchCell = 200.0f;
constexpr std::int32_t kDrawBenchPoints = 249;

void FinishGrassFrame(IDirect3DDevice9* device)
{
    // The device works behind the processor, so an event is put at the end of the command stream
    // and polled until it is reached. The flush flag sends off commands still held back, without
    // which the loop could wait forever. Any answer but S_FALSE ends the wait, errors included. If
    // the query cannot be created, the function returns without waiting.
    IDirect3DQuery9* query = nullptr;
    if (FAILED(device->CreateQuery(D3DQUERYTYPE_EVENT, &query)))
    {
        return;
    }
    query->Issue(D3DISSUE_END);
    while (query->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE)
    {
    }
    query->Release();
}

NiPointer<NiCamera> GrassDrawCamera(std::int64_t frame, NiRenderer* renderer)
{
    const float centre = (kDrawBenchPoints - 1) * kDrawBenchCell * 0.5f;
    // The camera stays over the middle of the park and turns by 0.01 radians per frame. After 600
    // frames, just short of a full turn, the angle jumps back to 0: frame 650 looks the same way
    // as frame 50.
    const float angle = static_cast<float>(frame % 600) * 0.01f;
    NiPoint3 ahead(std::cos(angle), std::sin(angle), -0.2f);
    Point3Unitize(ahead);
    NiPoint3 right = ahead.Cross(NiPoint3(0.0f, 0.0f, 1.0f));
    Point3Unitize(right);
    NiPointer<NiCamera> camera = new NiCamera;
    Matrix3x3 rotate;
    rotate.SetColumns(ahead, right.Cross(ahead), right);
    camera->SetRotate(rotate);
    camera->SetTranslate(NiPoint3(centre, centre, 400.0f));
    camera->SetViewFrustum(Frustum(-0.6f, 0.6f, 0.45f, -0.45f, 10.0f, 100000.0f, false));
    camera->UpdateTree(0.0f);
    camera->SetRenderer(renderer);
    return camera;
}

// The flag must match the real type of the renderer passed in, because the static_casts below rely
// on it without a check.
void DrawGrass(benchmark::State& state, GrassRenderer& grass, bool alpha)
{
    const char* reason = nullptr;
    NiDX9RendererPtr renderer = bench::CreateOffscreenRenderer(reason);
    if (!renderer)
    {
        state.SkipWithError(reason);
        return;
    }
    testsupport::TempFolder shaders;
    // The shader system gets a temporary copy of the bundled shaders, so the source folder is only
    // read.
    const std::filesystem::path bundled = std::filesystem::path(MENAGERIE_SOURCE_DIR) / "data" / "shader";
    for (const auto& entry : std::filesystem::directory_iterator(bundled))
    {
        std::filesystem::copy_file(entry.path(), shaders.Path() / entry.path().filename());
    }
    TerrainImpl* terrain = testsupport::MakeFixtureTerrain(8, 32, kDrawBenchCell);
    // Evaluated from left to right and stopped at the first failure, so the shader system starts
    // only after ShaderHelper has succeeded, and the graphic data comes last.
    if (!terrain || !ShaderHelper::SetupShaderSystem({shaders.NarrowProgramPath()}) ||
        !SHADERSYSTEM()->Initialize({shaders.ProgramPath()}) || !GRAPHICDATA()->Initialize(false))
    {
        state.SkipWithError("no terrain, shaders or graphic data");
        return;
    }
    Grid<SurfaceData>& surfaces = terrain->GetGroundGrid().Surfaces();
    for (std::int32_t i = 0; i < surfaces.Count(); ++i)
    {
        // One surface everywhere, and its decal index is 0, so there is no bare path and the whole
        // park carries grass.
        surfaces[i].currentSurface = 0;
    }
    grass.density = 4;
    grass.repeats = 2;
    grass.height = 70;
    grass.variation = 60.0f;
    grass.hideDistance = 3000.0f;
    grass.farDistance = 2200.0f;
    grass.tileSize = 2;
    grass.surfaceDecalIndex = {0};
    grass.decayEnabled = {true};
    // The atlas is as large as one tile, so it holds a single tile, the one that decal index 0
    // selects.
    grass.SetAtlasSize(2, 2);
    grass.DrawVariants();
    const auto cells = static_cast<std::uint32_t>(kDrawBenchPoints * kDrawBenchPoints);
    grass.ResetCellBlockers(cells);
    NiTexture* atlas = GRAPHICDATA()->GetTexturingProperty(2);
    // 249 * 249 cells are 62,001, which at 4 blades each makes 248,004 blades.
    const bool built = alpha ? static_cast<GrassAlphaRenderer&>(grass).BuildBlades(cells, atlas)
                             : static_cast<GrassNodeRenderer&>(grass).BuildNodes(atlas);
    if (!built)
    {
        state.SkipWithError("the grass could not be built");
        return;
    }
    std::int64_t frame = 0;
    for (auto _ : state)
    {
        NiPointer<NiCamera> camera = GrassDrawCamera(++frame, renderer);
        grass.Update(camera, static_cast<float>(frame) * 0.04f);
        // Colour and depth are both cleared, since grass left in the depth buffer by the last
        // frame would hide parts of the new one.
        renderer->GetD3DDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        renderer->OpenFrame();
        renderer->LoadCameraSetup(camera->GetWorldLocation(), camera->GetWorldDirection(), camera->GetWorldUpVector(),
                                  camera->GetWorldRightVector(), camera->GetViewFrustum(), ViewportRect{}, nullptr);
        grass.Render(renderer, false);
        renderer->CloseFrame();
        // The wait is part of the timing; without it the loop would measure little more than
        // handing over the commands.
        FinishGrassFrame(renderer->GetD3DDevice());
    }
    // The renderer object belongs to the caller, so what it holds on the device is released here,
    // while the device, the graphic data and the shaders still exist.
    grass.Release();
    DeleteSingleton<GraphicData>();
    SHADERSYSTEM()->ReleaseShaders();
    testsupport::DropFixtureTerrain();
}

void BM_GrassDrawNodes(benchmark::State& state)
{
    GrassNodeRenderer grass;
    DrawGrass(state, grass, false);
}
// Wall time also covers work done outside the benchmark's own thread, which CPU time would leave
// out.
BENCHMARK(BM_GrassDrawNodes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GrassDrawAlphaBlended(benchmark::State& state)
{
    GrassAlphaRenderer grass;
    DrawGrass(state, grass, true);
}
BENCHMARK(BM_GrassDrawAlphaBlended)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
