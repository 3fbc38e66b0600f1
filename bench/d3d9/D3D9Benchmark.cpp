// Frame rate of the Direct3D 9 layer on the software rasteriser: 5,000 textured, lit meshes of
// 500 triangles per frame, and the cost of state changes between draws.
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
struct MeshVertex
{
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// A 10 x 25 quad grid: 500 triangles.
constexpr int kColumns = 25;
constexpr int kRows = 10;
constexpr UINT kTriangles = kColumns * kRows * 2;
constexpr UINT kVertices = (kColumns + 1) * (kRows + 1);
constexpr int kMeshes = 5000;

class Scene
{
public:
    bool Create(UINT width, UINT height)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!d3d9::CanCreateDevice())
        {
            return false;
        }
        RegisterD3D9Module();
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS params{};
        params.BackBufferWidth = width;
        params.BackBufferHeight = height;
        params.BackBufferFormat = D3DFMT_X8R8G8B8;
        params.BackBufferCount = 1;
        params.SwapEffect = D3DSWAPEFFECT_DISCARD;
        params.Windowed = TRUE;
        params.EnableAutoDepthStencil = TRUE;
        params.AutoDepthStencilFormat = D3DFMT_D24S8;
        params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        if (m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &m_device) !=
            D3D_OK)
        {
            return false;
        }
        BuildMesh();
        for (int i = 0; i < 4; ++i)
        {
            m_device->CreateTexture(64, 64, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_textures[i],
                                    nullptr);
            D3DLOCKED_RECT locked;
            m_textures[i]->LockRect(0, &locked, nullptr, 0);
            for (int y = 0; y < 64; ++y)
            {
                auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
                for (int x = 0; x < 64; ++x)
                {
                    row[x] = ((x / 8 + y / 8 + i) & 1) ? 0xFFFFFFFF : 0xFF406080;
                }
            }
            m_textures[i]->UnlockRect(0);
        }
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        light.Direction = {0.3f, -0.5f, 1.0f};
        m_device->SetLight(0, &light);
        m_device->LightEnable(0, TRUE);
        D3DMATERIAL9 material{};
        material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        material.Ambient = {0.3f, 0.3f, 0.3f, 1.0f};
        m_device->SetMaterial(&material);
        m_device->SetRenderState(D3DRS_AMBIENT, 0xFF404040);
        m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        D3DMATRIX projection{};
        projection.m[0][0] = 1.0f;
        projection.m[1][1] = static_cast<float>(width) / static_cast<float>(height);
        projection.m[2][2] = 1000.0f / 999.0f;
        projection.m[2][3] = 1.0f;
        projection.m[3][2] = -1000.0f / 999.0f;
        m_device->SetTransform(D3DTS_PROJECTION, &projection);
        m_device->SetFVF(kMeshFvf);
        m_device->SetStreamSource(0, m_vertices, 0, sizeof(MeshVertex));
        m_device->SetIndices(m_indices);
        m_device->CreateOffscreenPlainSurface(width, height, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &m_readBack, nullptr);
        return true;
    }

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
        D3DMATRIX world{};
        const float scale = 0.018f;
        world.m[0][0] = world.m[1][1] = world.m[2][2] = scale;
        world.m[3][3] = 1.0f;
        world.m[3][0] = -1.0f + 0.02f * static_cast<float>(i % 100);
        world.m[3][1] = -1.0f + 0.04f * static_cast<float>(i / 100);
        world.m[3][2] = 1.5f;
        m_device->SetTransform(D3DTS_WORLD, &world);
    }

    void DrawMesh() { m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, kVertices, 0, kTriangles); }

    // Waits for the GL work of the frame: the read-back cannot finish before the drawing.
    void Finish()
    {
        IDirect3DSurface9* backBuffer = nullptr;
        m_device->GetRenderTarget(0, &backBuffer);
        m_device->GetRenderTargetData(backBuffer, m_readBack);
        backBuffer->Release();
    }

    IDirect3DDevice9* Device() { return m_device; }
    IDirect3DTexture9* Texture(int i) { return m_textures[i & 3]; }

private:
    void BuildMesh()
    {
        std::vector<MeshVertex> vertices;
        for (int r = 0; r <= kRows; ++r)
        {
            for (int c = 0; c <= kColumns; ++c)
            {
                const float x = static_cast<float>(c) / kColumns - 0.5f;
                const float y = static_cast<float>(r) / kRows - 0.5f;
                const float z = 0.1f * std::sin(x * 6.0f) * std::cos(y * 6.0f);
                vertices.push_back({x, y, z, 0.0f, 0.0f, -1.0f, x + 0.5f, y + 0.5f});
            }
        }
        std::vector<WORD> indices;
        for (int r = 0; r < kRows; ++r)
        {
            for (int c = 0; c < kColumns; ++c)
            {
                const auto a = static_cast<WORD>(r * (kColumns + 1) + c);
                const auto b = static_cast<WORD>(a + kColumns + 1);
                indices.insert(indices.end(),
                               {a, static_cast<WORD>(a + 1), b, static_cast<WORD>(a + 1), static_cast<WORD>(b + 1), b});
            }
        }
        m_device->CreateVertexBuffer(static_cast<UINT>(vertices.size() * sizeof(MeshVertex)), D3DUSAGE_WRITEONLY,
                                     kMeshFvf, D3DPOOL_MANAGED, &m_vertices, nullptr);
        void* data = nullptr;
        m_vertices->Lock(0, 0, &data, 0);
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(MeshVertex));
        m_vertices->Unlock();
        m_device->CreateIndexBuffer(static_cast<UINT>(indices.size() * sizeof(WORD)), D3DUSAGE_WRITEONLY,
                                    D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_indices, nullptr);
        m_indices->Lock(0, 0, &data, 0);
        std::memcpy(data, indices.data(), indices.size() * sizeof(WORD));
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
    IDirect3DDevice9* device = scene.Device();
    for (auto _ : state)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        device->BeginScene();
        for (int i = 0; i < kMeshes; ++i)
        {
            scene.PlaceMesh(i);
            device->SetTexture(0, scene.Texture(i / 1250));
            scene.DrawMesh();
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        scene.Finish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kMeshes * kTriangles, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameOf5000LitTexturedMeshes)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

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
                world.m[3][0] = static_cast<float>(i & 1);
                device->SetTransform(D3DTS_WORLD, &world);
                device->SetTexture(0, scene.Texture(i));
                device->SetRenderState(D3DRS_ALPHABLENDENABLE, i & 1);
                device->SetRenderState(D3DRS_ZWRITEENABLE, (i & 2) != 0);
                device->SetTextureStageState(0, D3DTSS_COLOROP, (i & 4) ? D3DTOP_MODULATE : D3DTOP_MODULATE2X);
            }
            scene.DrawMesh();
        }
        device->EndScene();
        scene.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}

void BM_DrawsWithoutStateChanges(benchmark::State& state)
{
    DrawsWithStateChanges(state, false);
}
BENCHMARK(BM_DrawsWithoutStateChanges)->Unit(benchmark::kMicrosecond);

void BM_DrawsWithFiveStateChangesEach(benchmark::State& state)
{
    DrawsWithStateChanges(state, true);
}
BENCHMARK(BM_DrawsWithFiveStateChangesEach)->Unit(benchmark::kMicrosecond);
} // namespace
