// The shadow map's pass (ShadowMapping::Update at the highest detail, which draws every frame) and
// the depth map's own pass (DepthMapImpl::Draw) over the bundled free-play park, loaded in-process
// as a location, on the offscreen device (Mesa's software rasteriser on a machine without a GPU).
// Each iteration waits for the device to finish the pass (an event query), so the time is the
// pass drawn, not only submitted. The counters say what the park gave the passes to draw.
#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/system/DepthMapImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"

#include "BundledLevel.h"
#include "OffscreenRenderer.h"
#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace
{
// Waits until the device has carried out everything submitted so far.
void Finish(IDirect3DDevice9* device)
{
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

// The park, the renderer and the systems the passes read, for one benchmark; `pass` runs once per
// iteration and tells whether it drew. A park or renderer that cannot be made skips the benchmark.
void RunOverBundledPark(benchmark::State& state, const std::function<bool(NiDX9Renderer&, NiCamera&)>& pass)
{
    testsupport::TempFolder work;
    SetLogFolder(work.ProgramPath() + L"\\");
    ERROR()->consoleEnabled = false;
    // The bundled data folder is found three levels above this folder.
    setenv("MENAGERIE_TEST_SOURCE", MENAGERIE_SOURCE_DIR "/tests/base/graphic", 1);
    const char* reason = "";
    {
        NiDX9RendererPtr renderer = bench::CreateOffscreenRenderer(reason);
        if (!renderer)
        {
            state.SkipWithError(reason);
        }
        else if (!testsupport::StartBundledData() ||
                 !testsupport::LoadLevelText(testsupport::ReadFile(MENAGERIE_RUN_DIR "/levels/freeplay.loc")))
        {
            state.SkipWithError("the bundled park did not load");
        }
        else
        {
            NiRenderer::SetCurrent(renderer);
            // The environment systems the passes switch, and the directional sun.
            EXTERIORAREA();
            GROUNDVIEWER();
            FOCUSSYSTEM();
            LIGHTSYSTEM()->masterKind = kMasterLightDirectional;
            NiPoint3 sun(0.4f, 0.3f, -0.8f);
            Point3Unitize(sun);
            LIGHTSYSTEM()->masterDirection = sun;
            CAMERASYSTEM()->UpdateAll();
            NiCamera* master = CAMERASYSTEM()->GetMasterCamera();
            if (!master)
            {
                state.SkipWithError("the park has no master camera");
            }
            else
            {
                master->SetRenderer(renderer);
                // A view over the park as the scene update would leave it.
                GRAPHICSYSTEM()->sceneNear = 10.0f;
                GRAPHICSYSTEM()->sceneFar = 20000.0f;
                std::int64_t drawn = 0;
                for (auto _ : state)
                {
                    drawn += pass(*renderer, *master) ? 1 : 0;
                    Finish(renderer->GetD3DDevice());
                }
                state.counters["drawn"] =
                    benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kAvgIterations);
                state.counters["objects"] = static_cast<double>(GAMEOBJECTMANAGER()->GetObjectCount());
                // Graphics the last pass drew.
                state.counters["graphics"] = static_cast<double>(GRAPHICSYSTEM()->drawnOpaque);
            }
        }
        DestroySingletons();
        testsupport::StopBundledData();
        NiRenderer::SetCurrent(nullptr);
    }
}

void BM_ShadowPass(benchmark::State& state)
{
    const std::uint32_t detail = GRAPHICCONFIG()->shadowDetail;
    RunOverBundledPark(state,
                       [&state](NiDX9Renderer&, NiCamera&)
                       {
                           ShadowMapping* map = SHADOWMAPPING();
                           if (!map->IsInitialized() && !map->Initialize(static_cast<std::uint32_t>(state.range(0))))
                           {
                               return false;
                           }
                           map->active = true;
                           // "Ultra": a pass every frame whatever the camera's height.
                           GRAPHICCONFIG()->shadowDetail = 3;
                           // A pass fits the light camera: it leaves the mark.
                           const NiPoint3 mark(-1.0f, -1.0f, -1.0f);
                           map->lightCamera->SetTranslate(mark);
                           map->lightCamera->UpdateTree(0.0f);
                           map->Update();
                           return map->lightCamera->GetWorldLocation() != mark;
                       });
    GRAPHICCONFIG()->shadowDetail = detail;
}
BENCHMARK(BM_ShadowPass)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DepthMapPass(benchmark::State& state)
{
    RunOverBundledPark(state,
                       [](NiDX9Renderer&, NiCamera& master)
                       {
                           DepthMapImpl* map = DepthMap();
                           if (!map->GetTexture() && !map->Resize(1024, 768))
                           {
                               return false;
                           }
                           return map->Draw(&master, nullptr);
                       });
}
BENCHMARK(BM_DepthMapPass)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
