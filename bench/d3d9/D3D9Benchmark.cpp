// Frame rate of the Direct3D 9 layer on the software rasteriser: 5,000 textured, lit meshes of
// 500 triangles per frame (checked to draw at set-up), the same frame drawn by a raw OpenGL 3.3
// loop beside it, and the cost of state changes between draws.
#include "bench/d3d9/BenchMesh.h"
#include "bench/d3d9/RawGLScene.h"
#include "bench/support/OffscreenDevice.h"
#include "bench/support/PairedTimer.h"

#include "platform/d3d9/D3D9.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using benchmesh::kMeshes;
using benchmesh::kTriangles;
using benchmesh::kVertices;
// Has to describe benchmesh::Vertex exactly: three floats of position, three of normal and two of
// texture coordinates, 32 bytes in all, which is also the stream's stride.
constexpr DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr D3DCOLOR kClearColor =
    D3DCOLOR(0xFF000000u | benchmesh::kClearRed << 16 | benchmesh::kClearGreen << 8 | benchmesh::kClearBlue);

// Owns the device and all its resources through raw COM pointers. Create binds the buffers, light,
// material and projection once; the draws rely on those bindings and set little more than the
// world matrix and the texture. Call nothing else before Create has returned true.
class Scene
{
public:
    bool Create(UINT width, UINT height)
    {
        if (!bench::CreateOffscreenDevice(width, height, m_d3d, m_device))
        {
            return false;
        }
        BuildMesh();
        for (int i = 0; i < 4; ++i)
        {
            // Zero levels with D3DUSAGE_AUTOGENMIPMAP asks for a full mip chain that is generated
            // from level 0, so level 0 is the one filled here.
            m_device->CreateTexture(64, 64, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_textures[i],
                                    nullptr);
            D3DLOCKED_RECT locked;
            m_textures[i]->LockRect(0, &locked, nullptr, 0);
            for (int y = 0; y < 64; ++y)
            {
                // The pitch is in bytes and may be larger than the 256 bytes of 64 texels, so the
                // row address is computed on a BYTE pointer.
                auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
                for (int x = 0; x < 64; ++x)
                {
                    row[x] = benchmesh::Texel(i, x, y);
                }
            }
            m_textures[i]->UnlockRect(0);
        }
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        // Shines along +z, away from the viewer, and so reaches the meshes, whose normals point to
        // -z.
        light.Direction = {0.3f, -0.5f, 1.0f};
        m_device->SetLight(0, &light);
        m_device->LightEnable(0, TRUE);
        D3DMATERIAL9 material{};
        material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        material.Ambient = {0.3f, 0.3f, 0.3f, 1.0f};
        m_device->SetMaterial(&material);
        const DWORD ambient = benchmesh::kAmbientLevel;
        m_device->SetRenderState(D3DRS_AMBIENT, 0xFF000000u | ambient << 16 | ambient << 8 | ambient);
        m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        // A left-handed perspective with the near plane at 1 and the far plane at 1000: z = 1 maps
        // to depth 0 and z = 1000 to depth 1. At the meshes' distance of 1.5 and 640 x 480 the
        // view reaches 1.5 to each side and 1.125 up and down, so mesh centres between -1 and 0.98
        // are inside it.
        D3DMATRIX projection{};
        projection.m[0][0] = 1.0f;
        projection.m[1][1] = static_cast<float>(width) / static_cast<float>(height);
        projection.m[2][2] = 1000.0f / 999.0f;
        projection.m[2][3] = 1.0f;
        projection.m[3][2] = -1000.0f / 999.0f;
        m_device->SetTransform(D3DTS_PROJECTION, &projection);
        m_device->SetFVF(kMeshFvf);
        m_device->SetStreamSource(0, m_vertices, 0, sizeof(benchmesh::Vertex));
        m_device->SetIndices(m_indices);
        // GetRenderTargetData needs a system-memory surface with the size and format of the render
        // target.
        m_device->CreateOffscreenPlainSurface(width, height, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &m_readBack, nullptr);
        return true;
    }

    // The pointers start as null and are tested one by one, so this also works after a Create that
    // failed early. Resources go before the device, and the device before the Direct3D object.
    ~Scene()
    {
        if (m_readBack)
        {
            m_readBack->Release();
        }
        for (IDirect3DTexture9* texture : m_textures)
        {
            if (texture)
            {
                texture->Release();
            }
        }
        if (m_indices)
        {
            m_indices->Release();
        }
        if (m_vertices)
        {
            m_vertices->Release();
        }
        if (m_device)
        {
            m_device->Release();
        }
        if (m_d3d)
        {
            m_d3d->Release();
        }
    }

    // Mesh i of a 100 x 50 grid of small meshes spread over the view.
    void PlaceMesh(int i)
    {
        D3DMATRIX world;
        // The sixteen floats fill the matrix row by row, so the position (elements 12 to 14) lands
        // in the fourth row, where Direct3D expects a translation.
        benchmesh::WorldMatrix(i, &world.m[0][0]);
        m_device->SetTransform(D3DTS_WORLD, &world);
    }

    // Clears, draws every mesh, presents and reads the frame back.
    void DrawFrame()
    {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearColor, 1.0f, 0);
        m_device->BeginScene();
        for (int i = 0; i < kMeshes; ++i)
        {
            PlaceMesh(i);
            // Set for each mesh, though the texture differs from the previous mesh's only at
            // 1,250, 2,500 and 3,750.
            m_device->SetTexture(0, Texture(benchmesh::TextureOfMesh(i)));
            DrawMesh();
        }
        m_device->EndScene();
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
        // Without this the loop could time the submission of the calls alone, as the drawing may
        // still be going on when they return.
        Finish();
    }

    // Pixels of the frame read back last that differ from the clear colour.
    std::size_t DrawnPixels()
    {
        D3DLOCKED_RECT locked;
        D3DSURFACE_DESC description;
        if (m_readBack->GetDesc(&description) != D3D_OK ||
            m_readBack->LockRect(&locked, nullptr, D3DLOCK_READONLY) != D3D_OK)
        {
            // A failed read counts as no pixel drawn, which the callers turn into an error.
            return 0;
        }
        std::size_t drawn = 0;
        for (UINT y = 0; y < description.Height; ++y)
        {
            const auto* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < description.Width; ++x)
            {
                // The top byte of an X8R8G8B8 pixel has no defined value, so only the colour bits
                // are compared; the comparison adds 1 or 0.
                drawn += (row[x] & 0xFFFFFF) != (kClearColor & 0xFFFFFF);
            }
        }
        m_readBack->UnlockRect();
        return drawn;
    }

    void DrawMesh() { m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, kVertices, 0, kTriangles); }

    // Waits for the GL work of the frame: the read-back cannot finish before the drawing.
    void Finish()
    {
        IDirect3DSurface9* backBuffer = nullptr;
        m_device->GetRenderTarget(0, &backBuffer);
        m_device->GetRenderTargetData(backBuffer, m_readBack);
        // GetRenderTarget adds a reference; keeping it would leak one per frame and hold on to the
        // surface.
        backBuffer->Release();
    }

    IDirect3DDevice9* Device() { return m_device; }
    // Takes any draw counter, as the index wraps round the four textures: 5 gives texture 1.
    IDirect3DTexture9* Texture(int i) { return m_textures[i & 3]; }

private:
    // Uploads the shared mesh: 286 vertices of 32 bytes and 1,500 indices of 2 bytes. Locking with
    // offset and size 0 maps the whole buffer.
    void BuildMesh()
    {
        const benchmesh::Mesh mesh = benchmesh::BuildMesh();
        m_device->CreateVertexBuffer(static_cast<UINT>(mesh.vertices.size() * sizeof(benchmesh::Vertex)),
                                     D3DUSAGE_WRITEONLY, kMeshFvf, D3DPOOL_MANAGED, &m_vertices, nullptr);
        void* data = nullptr;
        m_vertices->Lock(0, 0, &data, 0);
        std::memcpy(data, mesh.vertices.data(), mesh.vertices.size() * sizeof(benchmesh::Vertex));
        m_vertices->Unlock();
        m_device->CreateIndexBuffer(static_cast<UINT>(mesh.indices.size() * sizeof(WORD)), D3DUSAGE_WRITEONLY,
                                    D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_indices, nullptr);
        m_indices->Lock(0, 0, &data, 0);
        std::memcpy(data, mesh.indices.data(), mesh.indices.size() * sizeof(WORD));
        m_indices->Unlock();
    }

    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DVertexBuffer9* m_vertices = nullptr;
    IDirect3DIndexBuffer9* m_indices = nullptr;
    IDirect3DTexture9* m_textures[4] = {};
    IDirect3DSurface9* m_readBack = nullptr;
};

void BM_FrameOf5000LitTexturedMeshes(benchmark::State& state)
{
    Scene scene;
    if (!scene.Create(640, 480))
    {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    // One untimed frame proves that something is drawn; otherwise an empty frame would report an
    // excellent rate.
    scene.DrawFrame();
    const std::size_t drawn = scene.DrawnPixels();
    if (drawn == 0)
    {
        state.SkipWithError("the frame draws no pixel");
        return;
    }
    for (auto _ : state)
    {
        scene.DrawFrame();
    }
    state.counters["pixels_drawn"] = static_cast<double>(drawn);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kMeshes * kTriangles, benchmark::Counter::kIsRate);
}
// Real time also makes the rates wall-clock ones, so work done in other threads is counted.
BENCHMARK(BM_FrameOf5000LitTexturedMeshes)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The same frame through the layer and through a raw OpenGL 3.3 loop, alternating in one process;
// ratio_raw_gl is the layer's cost per draw against the raw loop's. Both frames are read back at
// set-up, and both must draw (pixels_drawn_*: pixels that differ from the clear colour).
void BM_FrameAgainstRawOpenGL(benchmark::State& state)
{
    Scene scene;
    rawgl::Scene raw;
    if (!scene.Create(640, 480) || !raw.Create(640, 480))
    {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    scene.DrawFrame();
    raw.MakeCurrent();
    raw.DrawFrame(kMeshes);
    // Reads the copy that the layer's DrawFrame left in system memory, so the raw frame drawn in
    // between does not alter the count.
    const std::size_t layerPixels = scene.DrawnPixels();
    const std::size_t rawPixels = raw.DrawnPixels();
    if (layerPixels == 0 || rawPixels == 0)
    {
        state.SkipWithError("a frame draws no pixel");
        return;
    }
    benchsupport::PairedTimer timer({"raw_gl"});
    for (auto _ : state)
    {
        timer.Run(
            state, [&] { scene.DrawFrame(); },
            [&]
            {
                // OpenGL calls go to whichever context is current, and the layer's frame before
                // may have left its own one current.
                raw.MakeCurrent();
                raw.DrawFrame(kMeshes);
            });
    }
    timer.Report(state);
    state.counters["pixels_drawn_layer"] = static_cast<double>(layerPixels);
    state.counters["pixels_drawn_raw_gl"] = static_cast<double>(rawPixels);
}
// Manual time, because one iteration runs both frames and its plain duration would be their sum.
BENCHMARK(BM_FrameAgainstRawOpenGL)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(4.0);

// Draws of one mesh far behind the camera (nothing reaches the rasteriser), with and without
// changing states between them; the difference per draw is the state-change overhead.
void DrawsWithStateChanges(benchmark::State& state, bool changeStates)
{
    Scene scene;
    if (!scene.Create(64, 64))
    {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    IDirect3DDevice9* device = scene.Device();
    D3DMATRIX world{};
    world.m[0][0] = world.m[1][1] = world.m[2][2] = world.m[3][3] = 1.0f;
    // The camera looks along +z from the origin, and the mesh is at most 0.1 deep to either side
    // of its centre, so at -10 every triangle lies before the near plane and is clipped.
    world.m[3][2] = -10.0f;
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTexture(0, scene.Texture(0));
    constexpr int kDraws = 1000;
    for (auto _ : state)
    {
        device->BeginScene();
        for (int i = 0; i < kDraws; ++i)
        {
            if (changeStates)
            {
                // Shifts x between 0 and 1 so that each matrix differs from the last; z stays at
                // -10 and the mesh out of view.
                world.m[3][0] = static_cast<float>(i & 1);
                device->SetTransform(D3DTS_WORLD, &world);
                device->SetTexture(0, scene.Texture(i));
                // The bits of i switch the states at different rates: blending every draw, depth
                // writes every second, the colour operation every fourth. Draw 5 has blending on,
                // depth writes off and D3DTOP_MODULATE.
                device->SetRenderState(D3DRS_ALPHABLENDENABLE, i & 1);
                device->SetRenderState(D3DRS_ZWRITEENABLE, (i & 2) != 0);
                device->SetTextureStageState(0, D3DTSS_COLOROP, (i & 4) ? D3DTOP_MODULATE : D3DTOP_MODULATE2X);
            }
            scene.DrawMesh();
        }
        device->EndScene();
        // One read-back per 1,000 draws, the same with and without state changes, so its cost
        // drops out of the difference.
        scene.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}

void BM_DrawsWithoutStateChanges(benchmark::State& state)
{
    DrawsWithStateChanges(state, false);
}
BENCHMARK(BM_DrawsWithoutStateChanges)->Unit(benchmark::kMicrosecond);

// The layer's cost per draw alone: draws that reach no pixel, through the layer and through the
// raw loop, alternating in one process.
void BM_SubmissionAgainstRawOpenGL(benchmark::State& state)
{
    Scene scene;
    rawgl::Scene raw;
    if (!scene.Create(64, 64) || !raw.Create(64, 64))
    {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    IDirect3DDevice9* device = scene.Device();
    D3DMATRIX world{};
    world.m[0][0] = world.m[1][1] = world.m[2][2] = world.m[3][3] = 1.0f;
    world.m[3][2] = -10.0f;
    // Set once outside the timing: the layer's side then measures bare draw calls, with no state
    // set between them.
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTexture(0, scene.Texture(0));
    constexpr int kDraws = 1000;
    benchsupport::PairedTimer timer({"raw_gl"});
    for (auto _ : state)
    {
        timer.Run(
            state,
            [&]
            {
                device->BeginScene();
                for (int i = 0; i < kDraws; ++i)
                {
                    scene.DrawMesh();
                }
                device->EndScene();
                scene.Finish();
            },
            [&]
            {
                raw.MakeCurrent();
                raw.DrawBehindCamera(kDraws);
            });
    }
    timer.Report(state);
    // Counts the 1,000 draws of one side, not the 2,000 that a pair submits.
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_SubmissionAgainstRawOpenGL)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(2.0);

// The five are the world matrix, the texture, two render states and a texture stage state. The
// time shown is for 1,000 draws, so divide the difference from BM_DrawsWithoutStateChanges by
// 1,000.
void BM_DrawsWithFiveStateChangesEach(benchmark::State& state)
{
    DrawsWithStateChanges(state, true);
}
BENCHMARK(BM_DrawsWithFiveStateChangesEach)->Unit(benchmark::kMicrosecond);
} // namespace
