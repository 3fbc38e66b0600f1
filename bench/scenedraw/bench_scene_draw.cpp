// A frame of the bundled park: every scene file of the staged cast placed several times on a
// grid in front of the camera, drawn by GraphicSystemImpl::Render into a 1024 x 768 back buffer
// (the offscreen device, Mesa's software rasteriser on a machine without a GPU): clear, the
// scene with its alpha-blended parts split at the water level, present. Frames per second are
// the iteration rate. Run it on two cores (taskset -c 0,1) for the figure the goal names.
#include "base/Application/EncryptionImpl.h"
#include "base/Application/LanguageImpl.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/effects/SplitAlphaAccumulator.h"
#include "base/graphic/objects/GraphicObjectFactory.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "platform/d3d9/D3D9Hooks.h"

#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

float g_parkSpacing = 1.0f;
int g_parkSide = 1;

// Every scene entry of the staged cast, kCopies times on a square grid.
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
    // Spaced by the largest scene, so that the park fills the view whatever the scenes' units.
    float spacing = 1.0f;
    for (const GraphicObjectPtr& graphic : park)
    {
        graphic->root->UpdateTree(0.0f);
        spacing = std::max(spacing, 2.0f * graphic->root->GetWorldBound().m_fRadius);
    }
    const int side = 1 + static_cast<int>(std::sqrt(static_cast<double>(park.size())));
    for (std::size_t i = 0; i < park.size(); ++i)
    {
        const float x = (static_cast<float>(i % side) - side * 0.5f) * spacing;
        const float y = static_cast<float>(i / side) * spacing;
        park[i]->translation = NiPoint3(x, y, 0.0f);
        park[i]->updateFlags |= GraphicObject::kUpdateTransform;
        park[i]->Update(0.0f, nullptr, false);
        park[i]->root->UpdateTree(0.0f);
        park[i]->root->RefreshPropertyStates();
    }
    g_parkSpacing = spacing;
    g_parkSide = side;
    return park;
}

// One frame as the benchmark draws it, unpresented.
void DrawFrame(NiRenderer& renderer, GraphicSystemImpl& system, NiCamera* camera)
{
    renderer.StoreBackgroundColor(NiColor(0.3f, 0.5f, 0.7f));
    renderer.ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER);
    renderer.OpenFrame();
    system.Render(nullptr, camera, nullptr);
    renderer.CloseFrame();
}

// The share of a frame's pixels that differ from its first one (sky in a corner): a park that
// is not seen would draw nothing and measure nothing. -1 when the frame cannot be read.
double CoveredShare(NiDX9Renderer& renderer, GraphicSystemImpl& system, NiCamera* camera)
{
    DrawFrame(renderer, system, camera);
    IDirect3DDevice9* device = renderer.GetD3DDevice();
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* copy = nullptr;
    double share = -1.0;
    D3DSURFACE_DESC desc{};
    if (SUCCEEDED(device->GetBackBuffer(0, 0, 0, &back)) && SUCCEEDED(back->GetDesc(&desc)) &&
        SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                      nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(back, copy)))
    {
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        {
            const auto* rows = static_cast<const std::uint8_t*>(locked.pBits);
            const std::uint32_t first = *reinterpret_cast<const std::uint32_t*>(rows) & 0xFFFFFFu;
            std::size_t covered = 0;
            for (UINT y = 0; y < desc.Height; ++y)
            {
                const auto* row = reinterpret_cast<const std::uint32_t*>(rows + std::size_t{y} * locked.Pitch);
                for (UINT x = 0; x < desc.Width; ++x)
                {
                    covered += (row[x] & 0xFFFFFFu) != first ? 1 : 0;
                }
            }
            copy->UnlockRect();
            share = static_cast<double>(covered) / (static_cast<double>(desc.Width) * desc.Height);
        }
    }
    if (copy)
    {
        copy->Release();
    }
    if (back)
    {
        back->Release();
    }
    renderer.PresentFrame();
    return share;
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
            camera->SetViewFrustum(Frustum(-0.5f, 0.5f, 0.375f, -0.375f, 1.0f, 100000.0f, false));
            // Above the near edge of the grid, looking at its middle: the whole park in view.
            const float extent = g_parkSpacing * static_cast<float>(g_parkSide);
            camera->SetTranslate(NiPoint3(0.0f, -0.6f * extent, 0.6f * extent));
            camera->UpdateTree(0.0f);
            camera->LookAtWorldPoint(NiPoint3(0.0f, 0.45f * extent, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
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
                DrawFrame(*renderer, *system, camera);
                renderer->PresentFrame();
            }
            state.counters["graphics"] = static_cast<double>(park.size());
            state.counters["drawn"] = static_cast<double>(system->drawnOpaque + system->drawnTransparent);
            state.counters["covered"] = CoveredShare(*renderer, *system, camera);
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
