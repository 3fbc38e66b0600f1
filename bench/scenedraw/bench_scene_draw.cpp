// A frame of the bundled park: every scene file of the staged cast placed several times on a
// grid in front of the camera, drawn by GraphicSystemImpl::Render into a 1024 x 768 back buffer
// (the offscreen device, Mesa's software rasteriser on a machine without a GPU): clear, the
// scene with its alpha-blended parts split at the water level, present. Frames per second are
// the iteration rate. Run it on two cores (taskset -c 0,1) for the figure the goal names.
#include "base/Application/EncryptionImpl.h"
#include "base/Application/LanguageImpl.h"
#include "base/graphic/GraphicData.h"
#include "base/graphic/GraphicObjectFactory.h"
#include "base/graphic/GraphicSystemImpl.h"
#include "base/graphic/SplitAlphaAccumulator.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "platform/d3d9/D3D9Hooks.h"

#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{
constexpr std::uint32_t kWidth = 1024;
constexpr std::uint32_t kHeight = 768;
// Copies of each bundled scene in the park.
constexpr int kCopies = 12;

// Every scene entry of the staged cast, kCopies times on a grid 120 units apart.
std::vector<GraphicObjectPtr> PlacePark()
{
    std::vector<GraphicObjectPtr> park;
    GraphicData* data = GRAPHICDATA();
    for (std::uint32_t f = 0; f < data->GetFolderCount(); ++f)
    {
        const std::wstring folder = data->GetFolderName(f);
        for (std::uint32_t e = 0; e < data->GetEntryCount(folder); ++e)
        {
            const std::wstring name = data->GetEntryName(folder, e);
            if (data->GetEntryKind(name, folder) != kGraphicDataScene)
            {
                continue;
            }
            for (int copy = 0; copy < kCopies; ++copy)
            {
                GraphicObjectPtr graphic = GraphicObjectFactory(name, folder, false);
                if (!graphic || !graphic->Load(L""))
                {
                    break;
                }
                park.push_back(graphic);
            }
        }
    }
    const int side = 1 + static_cast<int>(std::sqrt(static_cast<double>(park.size())));
    for (std::size_t i = 0; i < park.size(); ++i)
    {
        const float x = (static_cast<float>(i % side) - side * 0.5f) * 120.0f;
        const float y = static_cast<float>(i / side) * 120.0f;
        park[i]->root->SetTranslate(NiPoint3(x, y, 0.0f));
        park[i]->cameraDistance = y;
        park[i]->Update(0.0f, nullptr, false);
        park[i]->root->UpdateTree(0.0f);
        park[i]->root->RefreshPropertyStates();
    }
    return park;
}

void BM_DrawBundledPark(benchmark::State& state)
{
    testsupport::TempFolder work;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(MENAGERIE_RUN_DIR);
    SetLogFolder(work.ProgramPath() + L"\\");
    ERROR()->consoleEnabled = false;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!d3d9::CanCreateDevice())
    {
        state.SkipWithError("no OpenGL 3.3 core context");
        std::filesystem::current_path(previous);
        return;
    }
    RegisterEngineLibraries();
    LibraryLifecycleRegistry::RunInits();
    RegisterD3D9Module();
    ENCRYPTION()->Initialize({}, false, L"");
    LANGUAGE()->SetLanguage(L"en", {L"text"}, false);
    {
        NiDX9RendererPtr renderer =
            NiDX9Renderer::CreateRenderer(kWidth, kHeight, 0, nullptr, nullptr, 0, 0, 0, D3DFMT_UNKNOWN, 0, 1, 0, 0, 0);
        if (!renderer)
        {
            state.SkipWithError(NiRenderer::GetLastErrorText());
        }
        else
        {
            NiRenderer::SetCurrent(renderer);
            GRAPHICDATA()->AddCastFolder(L"cast");
            GRAPHICDATA()->Initialize(true);
            std::vector<GraphicObjectPtr> park = PlacePark();

            NiPointer<NiCamera> camera = new NiCamera;
            camera->SetViewFrustum(Frustum(-0.5f, 0.5f, 0.375f, -0.375f, 1.0f, 20000.0f, false));
            camera->SetTranslate(NiPoint3(0.0f, -500.0f, 400.0f));
            camera->UpdateTree(0.0f);
            camera->LookAtWorldPoint(NiPoint3(0.0f, 400.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
            camera->UpdateTree(0.0f);
            camera->SetRenderer(renderer);

            GraphicSystemImpl* system = GRAPHICSYSTEM();
            system->initialized = true;
            system->alphaAccumulator = new SplitAlphaAccumulator;
            system->waterLevel = 5.0f;
            for (const GraphicObjectPtr& graphic : park)
            {
                system->opaqueList.Add({graphic, nullptr});
            }
            for (auto _ : state)
            {
                renderer->StoreBackgroundColor(NiColor(0.3f, 0.5f, 0.7f));
                renderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER);
                renderer->OpenFrame();
                system->Render(nullptr, camera, nullptr);
                renderer->CloseFrame();
                renderer->PresentFrame();
            }
            state.counters["graphics"] = static_cast<double>(park.size());
            state.counters["fps"] =
                benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
            system->opaqueList.Reset();
            system->initialized = false;
            park.clear();
            DeleteSingleton<GraphicSystemImpl>();
            DeleteSingleton<GraphicData>();
            NiRenderer::SetCurrent(nullptr);
        }
    }
    DestroySingletons();
    LibraryLifecycleRegistry::RunShutdowns();
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_DrawBundledPark)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
