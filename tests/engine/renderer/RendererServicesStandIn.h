#pragma once
// What the shader core asks of the renderer, answered by a test: a device, a render-state cache
// over it, caps, a vertex-buffer manager, a camera and a table of Direct3D textures.
#include "engine/main/textures/NiTexture.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/NiDX9RenderState.h"
#include "engine/renderer/buffers/NiDX9VertexBufferManager.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class RendererServicesStandIn final : public NiD3DRendererServices
{
public:
    RendererServicesStandIn(IDirect3DDevice9* device, const D3DCAPS9& caps,
                            DWORD behavior = D3DCREATE_HARDWARE_VERTEXPROCESSING)
        : m_pkDevice(device), m_kCaps(caps), m_uiBehavior(behavior)
    {
        NiDX9RenderState* cache = NiDX9RenderState::Build(nullptr, device, caps, true, true, false, false);
        m_spCache = cache;
        cache->DecRefCount();
        m_spVertexBuffers = new NiDX9VertexBufferManager(device);
        std::memset(&m_kCameraToWorld, 0, sizeof(m_kCameraToWorld));
        for (int i = 0; i < 4; ++i)
        {
            m_kCameraToWorld.m[i][i] = 1.0f;
        }
    }

    IDirect3DDevice9* GetD3DDevice() const override { return m_pkDevice; }
    NiD3DRenderState* GetRenderState() const override { return m_spCache; }
    NiDX9RenderState* GetDX9RenderState() const { return m_spCache; }
    const D3DCAPS9& GetDeviceCaps() const override { return m_kCaps; }
    bool UsesPureHardwareProcessing() const override
    {
        return (m_uiBehavior & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)) == 0;
    }
    bool UsesMixedProcessing() const override { return (m_uiBehavior & D3DCREATE_MIXED_VERTEXPROCESSING) != 0; }
    std::uint32_t GetResetCount() const override { return m_uiResetCount; }
    NiDX9VertexBufferManager* GetVertexBufferManager() const override { return m_spVertexBuffers; }
    const D3DMATRIX& GetCameraToWorld() const override { return m_kCameraToWorld; }
    IDirect3DBaseTexture9* PrepareTexture(NiTexture* texture, bool& created, bool& mipmapped) override
    {
        const auto found = m_kTextures.find(texture);
        if (found == m_kTextures.end())
        {
            return nullptr;
        }
        created = false;
        mipmapped = found->second.second;
        return found->second.first;
    }

    std::uint32_t TextureFormatWord(NiTexture* texture) override
    {
        return m_kUnusable.count(texture) ? NO_USABLE_FORMAT : 0;
    }
    // Textures the format query answers as having no usable format.
    std::set<NiTexture*> m_kUnusable;

    // The Direct3D texture an engine texture stands for (any distinct non-null pointer will do
    // for a device that only records it).
    void MapTexture(NiTexture* texture, IDirect3DBaseTexture9* deviceTexture, bool mipmapped)
    {
        m_kTextures[texture] = {deviceTexture, mipmapped};
    }

    // The matrices, palette and root the shader pipeline reads, and what it asked for.
    const D3DMATRIX& GetWorldMatrix() const override { return m_kWorld; }
    const D3DMATRIX& GetViewMatrix() const override { return m_kView; }
    const D3DMATRIX& GetProjectionMatrix() const override { return m_kProjection; }
    const float* BonePalette(NiSkinInstance*, NiSkinPartition::Partition*, std::uint32_t& registersPerBone) override
    {
        registersPerBone = m_uiRegistersPerBone;
        return m_kPalette.empty() ? nullptr : m_kPalette.data();
    }
    void CalculateBoneMatrices(NiSkinInstance*, const Transform&) override { m_kPipeline.push_back("bones"); }
    // Recorded as "palette <constants> <kind> <root>", e.g. "palette 1 3 0".
    void ComputeBonePalette(NiSkinInstance*, const Transform&, bool shaderConstants, std::uint32_t kind,
                            bool includeRoot) override
    {
        m_kPipeline.push_back("palette " + std::to_string(shaderConstants ? 1 : 0) + " " + std::to_string(kind) + " " +
                              std::to_string(includeRoot ? 1 : 0));
    }
    void KeepWorldTransform(const Transform&) override { m_kPipeline.push_back("world kept"); }
    void SetBoneTransforms(NiSkinInstance*, NiSkinPartition::Partition*, const Transform&) override
    {
        m_kPipeline.push_back("bone transforms");
    }
    void SetModelTransform(const Transform&) override { m_kPipeline.push_back("model"); }

    D3DMATRIX m_kCameraToWorld;
    D3DMATRIX m_kWorld = Identity();
    D3DMATRIX m_kView = Identity();
    D3DMATRIX m_kProjection = Identity();
    std::vector<float> m_kPalette;
    std::uint32_t m_uiRegistersPerBone = 3;
    std::uint32_t m_uiResetCount = 0;
    std::vector<std::string> m_kPipeline;

private:
    IDirect3DDevice9* m_pkDevice;
    D3DCAPS9 m_kCaps;
    DWORD m_uiBehavior;
    NiDX9RenderStatePtr m_spCache;
    NiDX9VertexBufferManagerPtr m_spVertexBuffers;
    std::map<NiTexture*, std::pair<IDirect3DBaseTexture9*, bool>> m_kTextures;
};

// An engine texture of a fixed size with nothing behind it.
class StandInTexture final : public NiTexture
{
public:
    std::uint32_t GetWidth() const override { return 4; }
    std::uint32_t GetHeight() const override { return 4; }
};

// A recognisable fake Direct3D object for a recording device.
template <class T> T* FakeDeviceObject(std::uintptr_t tag)
{
    return reinterpret_cast<T*>(tag);
}
