// Packing geometry into vertex buffers on the Direct3D 9 layer: preloading and packing many
// static shapes through the static group, streaming particle quads through the dynamic group, and
// the static blocks' chip hand-outs and take-backs in random order (on the layer, whose new
// buffers are zeroed memory, and on a device whose buffers have no storage, for the allocator
// alone).
#include "tests/engine/renderer/CountingDevice.h"

#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiD3DGeometryGroupManager.h"
#include "engine/renderer/buffers/NiDX9IndexBufferManager.h"
#include "engine/renderer/buffers/NiDX9VertexBufferManager.h"
#include "engine/renderer/buffers/NiGeometryGroup.h"
#include "engine/renderer/buffers/NiVBChip.h"
#include "engine/renderer/buffers/NiVBSet.h"
#include "engine/renderer/buffers/PackedColor.h"
#include "engine/renderer/shaders/NiD3DPass.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/win32/ModuleTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace
{
// One layer device for the whole program, on a hidden back buffer; null without GL 3.3.
IDirect3DDevice9* BenchDevice()
{
    static IDirect3DDevice9* s_pkBenchDevice = []() -> IDirect3DDevice9*
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        LibraryLifecycleRegistry::RunInits();
        if (!d3d9::CanCreateDevice())
        {
            return nullptr;
        }
        RegisterD3D9Module();
        HMODULE module = LoadLibraryW(L"D3D9.DLL");
        using CreateFunction = IDirect3D9* (*)(UINT);
        auto create = module ? reinterpret_cast<CreateFunction>(GetProcAddress(module, "Direct3DCreate9")) : nullptr;
        IDirect3D9* direct3D = create ? create(D3D_SDK_VERSION) : nullptr;
        if (!direct3D)
        {
            return nullptr;
        }
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = 16;
        parameters.BackBufferHeight = 16;
        parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = TRUE;
        IDirect3DDevice9* device = nullptr;
        if (FAILED(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                          &device)))
        {
            device = nullptr;
        }
        direct3D->Release();
        NiD3DPass::StoreStageLimit(8);
        return device;
    }();
    return s_pkBenchDevice;
}

// A shape of 200 vertices with positions, normals, colours and two texture sets.
NiTriShapeData* MakeBenchShape(std::uint32_t seed)
{
    constexpr std::uint16_t kVertices = 200;
    auto* positions = new NiPoint3[kVertices];
    auto* normals = new NiPoint3[kVertices];
    auto* colors = new NiColorA[kVertices];
    auto* textures = new TexCoord[2 * kVertices];
    for (std::uint16_t v = 0; v < kVertices; ++v)
    {
        const auto f = static_cast<float>(v + seed);
        positions[v] = NiPoint3(f, f * 0.5f, -f);
        normals[v] = NiPoint3(0.0f, 0.0f, 1.0f);
        colors[v] = NiColorA(0.25f, 0.5f, 0.75f, 1.0f);
        textures[v] = TexCoord(f * 0.01f, 0.5f);
        textures[kVertices + v] = TexCoord(0.5f, f * 0.01f);
    }
    return new NiTriShapeData(kVertices, positions, normals, colors, textures, 2, 0, 0, nullptr);
}

struct StaticRound
{
    double m_dPreloadSeconds = 0.0;
    double m_dPackSeconds = 0.0;
    std::uint32_t m_uiBlocks = 0;
};

// One load of the shapes: preload (a record and a chip per shape, queued by vertex buffer), then
// pack (one lock per vertex buffer, every shape written at its place in the range). The detach
// and the manager's end are not timed.
StaticRound PreloadAndPackOnce(IDirect3DDevice9* device, NiDX9VertexBufferManager* vertexBuffers,
                               const std::vector<NiPointer<NiTriShapeData>>& shapes)
{
    StaticRound round;
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<NiD3DGeometryGroupManager> manager(NiD3DGeometryGroupManager::Build(device, vertexBuffers));
    NiGeometryGroup* group = manager->MakeGroup(NiGeometryGroupManager::STATIC, 0);
    std::map<IDirect3DVertexBuffer9*, std::vector<NiTriShapeData*>> queue;
    for (NiTriShapeData* data : shapes)
    {
        manager->AttachGeometry(group, data, nullptr, 0);
        auto* record = static_cast<GeometryBufferRecord*>(data->GetRendererData());
        const NiVertexLayout layout = NiDX9VertexBufferManager::ComputeVertexLayout(data, nullptr);
        record->m_uiFVF = layout.m_uiFVF;
        record->SetStreamCount(1);
        record->SetStride(0, layout.m_uiStride);
        record->m_uiVertexCount = data->GetVertexCount();
        NiVBChip* chip = group->HandOutChip(record, 0);
        record->SetChip(0, chip);
        queue[chip->m_pkVB].push_back(data);
    }
    const auto preloaded = std::chrono::steady_clock::now();
    for (auto& [buffer, datas] : queue)
    {
        std::uint32_t low = 0xFFFFFFFF;
        std::uint32_t high = 0;
        for (NiTriShapeData* data : datas)
        {
            const NiVBChip* chip = static_cast<GeometryBufferRecord*>(data->GetRendererData())->GetChip(0);
            low = std::min(low, chip->m_uiOffset);
            high = std::max(high, chip->m_uiOffset + chip->m_uiSize);
        }
        auto* range = static_cast<std::uint8_t*>(vertexBuffers->LockChipRange(buffer, low, high - low, 0));
        for (NiTriShapeData* data : datas)
        {
            NiVBChip* chip = static_cast<GeometryBufferRecord*>(data->GetRendererData())->GetChip(0);
            vertexBuffers->WriteGeometryVertices(data, nullptr, ~0u, chip, range + (chip->m_uiOffset - low));
        }
        vertexBuffers->UnlockChipRange(buffer);
    }
    const auto done = std::chrono::steady_clock::now();
    round.m_dPreloadSeconds = std::chrono::duration<double>(preloaded - start).count();
    round.m_dPackSeconds = std::chrono::duration<double>(done - preloaded).count();
    round.m_uiBlocks = static_cast<std::uint32_t>(queue.size());
    for (NiTriShapeData* data : shapes)
    {
        manager->DetachGeometry(data, nullptr);
    }
    return round;
}

// Argument 0: cold memory, as at a program's first load (the freed buffers go back to the
// system between rounds, so every round faults its ~90 MB of buffer memory in afresh).
// Argument 1: warm memory: the heap keeps what the buffers freed and one untimed round runs
// first, so the figure is the groups' and the packing's own work.
void BM_PreloadAndPackStaticShapes(benchmark::State& state)
{
    IDirect3DDevice9* device = BenchDevice();
    if (!device)
    {
        state.SkipWithError("no GL 3.3 context for the layer device");
        return;
    }
    const bool warm = state.range(0) != 0;
    constexpr int kShapes = 10000;
    std::vector<NiPointer<NiTriShapeData>> shapes;
    for (int i = 0; i < kShapes; ++i)
    {
        shapes.push_back(MakeBenchShape(static_cast<std::uint32_t>(i)));
    }
    NiDX9VertexBufferManagerPtr vertexBuffers = new NiDX9VertexBufferManager(device);
    if (warm)
    {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        PreloadAndPackOnce(device, vertexBuffers, shapes);
    }
    StaticRound total;
    for (auto _ : state)
    {
        const StaticRound round = PreloadAndPackOnce(device, vertexBuffers, shapes);
        state.SetIterationTime(round.m_dPreloadSeconds + round.m_dPackSeconds);
        total.m_dPreloadSeconds += round.m_dPreloadSeconds;
        total.m_dPackSeconds += round.m_dPackSeconds;
        total.m_uiBlocks = round.m_uiBlocks;
    }
    if (warm)
    {
        // Back to glibc's defaults for the benchmarks after this one.
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        malloc_trim(0);
    }
    state.counters["blocks"] = total.m_uiBlocks;
    // Milliseconds of each step per round: preloading includes making the 64 KB buffers.
    state.counters["preload_ms"] =
        benchmark::Counter(total.m_dPreloadSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["pack_ms"] = benchmark::Counter(total.m_dPackSeconds * 1000.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PreloadAndPackStaticShapes)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StreamParticlesPerFrame(benchmark::State& state)
{
    IDirect3DDevice9* device = BenchDevice();
    if (!device)
    {
        state.SkipWithError("no GL 3.3 context for the layer device");
        return;
    }
    constexpr std::uint32_t kParticles = 20000;
    constexpr DWORD kParticleFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    struct ParticleVertex
    {
        NiPoint3 m_kPosition;
        NiPoint3 m_kNormal;
        std::uint32_t m_uiColor;
        TexCoord m_kUV;
    };
    static_assert(sizeof(ParticleVertex) == 36);
    std::vector<NiPoint3> centres(kParticles);
    std::vector<NiColorA> colors(kParticles);
    for (std::uint32_t i = 0; i < kParticles; ++i)
    {
        centres[i] = NiPoint3(static_cast<float>(i % 100), static_cast<float>(i / 100), 1.0f);
        colors[i] = NiColorA(1.0f, 0.5f, 0.25f, static_cast<float>(i % 7) / 7.0f);
    }
    NiDX9VertexBufferManagerPtr vertexBuffers = new NiDX9VertexBufferManager(device);
    NiDX9IndexBufferManagerPtr indexBuffers = new NiDX9IndexBufferManager(device);
    std::unique_ptr<NiD3DGeometryGroupManager> manager(NiD3DGeometryGroupManager::Build(device, vertexBuffers));
    NiGeometryGroup* group = manager->MakeGroup(NiGeometryGroupManager::DYNAMIC, 0);
    GeometryBufferRecord record;
    record.m_uiFVF = kParticleFVF;
    record.SetStreamCount(1);
    record.SetStride(0, sizeof(ParticleVertex));
    const NiPoint3 a(0.5f, 0.5f, 0.0f);
    const NiPoint3 b(-0.5f, 0.5f, 0.0f);
    const NiPoint3 normal(0.0f, 0.0f, 1.0f);
    for (auto _ : state)
    {
        vertexBuffers->AdvanceFrameCounter();
        // 16-bit indices reach 16,384 quads: the particles go in chunks of at most that many.
        for (std::uint32_t first = 0; first < kParticles; first += NiDX9IndexBufferManager::MAX_QUADS)
        {
            const std::uint32_t quads = std::min(kParticles - first, NiDX9IndexBufferManager::MAX_QUADS);
            record.m_uiVertexCount = 4 * quads;
            NiVBChip* chip = group->HandOutChip(&record, 0);
            indexBuffers->ResizeTempPointConnectivity(quads, false, D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED);
            auto* vertices = static_cast<ParticleVertex*>(
                vertexBuffers->LockChipRange(chip->m_pkVB, chip->m_uiOffset, chip->m_uiSize, chip->m_uiLockFlags));
            for (std::uint32_t q = 0; q < quads; ++q)
            {
                const NiPoint3& p = centres[first + q];
                const NiColorA& c = colors[first + q];
                const std::uint32_t packed = PackedColor(c.r, c.g, c.b, c.a);
                const float e = 0.25f;
                ParticleVertex* quad = vertices + 4 * q;
                quad[0] = {NiPoint3(p.x - e * a.x, p.y - e * a.y, p.z - e * a.z), normal, packed, TexCoord(0, 1)};
                quad[1] = {NiPoint3(p.x - e * b.x, p.y - e * b.y, p.z - e * b.z), normal, packed, TexCoord(1, 1)};
                quad[2] = {NiPoint3(p.x + e * a.x, p.y + e * a.y, p.z + e * a.z), normal, packed, TexCoord(1, 0)};
                quad[3] = {NiPoint3(p.x + e * b.x, p.y + e * b.y, p.z + e * b.z), normal, packed, TexCoord(0, 0)};
            }
            vertexBuffers->UnlockChipRange(chip->m_pkVB);
        }
    }
    state.counters["vertices"] = 4 * kParticles;
}
BENCHMARK(BM_StreamParticlesPerFrame)->Unit(benchmark::kMillisecond);

// Argument 0: on the layer; 1: on buffers without storage.
void BM_ChipHandOutsAndTakeBacks(benchmark::State& state)
{
    CountingDevice storeless;
    storeless.KeepCalls(false);
    storeless.MakeBuffers(true);
    IDirect3DDevice9* device = state.range(0) ? &storeless : BenchDevice();
    if (!device)
    {
        state.SkipWithError("no GL 3.3 context for the layer device");
        return;
    }
    constexpr std::uint32_t kHandOuts = 100000;
    constexpr std::size_t kWorkingSet = 4000;
    std::uint32_t blocksHeld = 0;
    std::uint64_t liveBytes = 0;
    // The random numbers are drawn before the clock runs, so the figure is the allocator's alone;
    // a step takes at most two, and there are no more take-backs than hand-outs.
    std::vector<std::uint32_t> draws(4 * kHandOuts + 4 * kWorkingSet);
    std::mt19937 generator(7);
    std::generate(draws.begin(), draws.end(), std::ref(generator));
    for (auto _ : state)
    {
        std::size_t next = 0;
        const auto random = [&draws, &next] { return draws[next++]; };
        NiVBSet set(device, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 0);
        std::vector<NiVBChip*> live;
        live.reserve(kWorkingSet * 2);
        std::uint32_t handedOut = 0;
        while (handedOut < kHandOuts)
        {
            if (live.size() < kWorkingSet || (random() & 1))
            {
                // 10 to 200 vertices of 32 bytes.
                NiVBChip* chip = set.Allocate(32 * (10 + random() % 191), false);
                if (chip)
                {
                    live.push_back(chip);
                }
                ++handedOut;
            }
            else
            {
                const std::size_t pick = random() % live.size();
                set.Release(live[pick]);
                live[pick] = live.back();
                live.pop_back();
            }
        }
        blocksHeld = set.GetBlockCount();
        liveBytes = 0;
        for (const NiVBChip* chip : live)
        {
            liveBytes += chip->m_uiSize;
        }
        std::shuffle(live.begin(), live.end(), generator);
        for (NiVBChip* chip : live)
        {
            set.Release(chip);
        }
    }
    // Fragmentation: the 64 KB blocks still held against the fewest the live chips would need.
    state.counters["blocks_held"] = blocksHeld;
    state.counters["blocks_needed"] = static_cast<double>((liveBytes + 65535) / 65536);
}
BENCHMARK(BM_ChipHandOutsAndTakeBacks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
