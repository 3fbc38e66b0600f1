/*
 * Lets shader core tests run against a device that logs calls instead of drawing. SetUp stores the
 * limits, builds the device and the services on top of it, and binds the services into the static
 * holders; a test then acts and compares Sent() with calls built by TSS, SS, RS and Texture. The
 * holders are static and outlive a test, so TearDown has to unbind them before the services are
 * destroyed. The counted objects below can be passed to the device where a real shader or
 * declaration would go.
 */
#pragma once
// A render-state cache over a recording device, bound into the shader core's statics as the
// renderer binds it, with the pass limits of a small device (4 stages, 4 textures, 16 samplers).
#include "CountingDevice.h"
#include "RendererServicesStandIn.h"

#include "engine/renderer/shaders/NiD3DPass.h"
#include "engine/renderer/shaders/NiD3DTextureStage.h"
#include "engine/renderer/shaders/RenderStateSet.h"
#include "engine/renderer/shaders/StageStateSet.h"
#include "platform/d3d9/Direct3D9.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class ShaderCoreTest : public ::testing::Test
{
protected:
    using Call = CountingDevice::Call;

    void SetUp() override
    {
        NiD3DPass::StoreStageLimit(4);
        NiD3DPass::StoreTextureLimit(4);
        NiD3DPass::StoreSamplerLimit(16);
        D3DCAPS9 caps;
        d3d9::FillCaps(caps);
        m_kDevice = std::make_unique<CountingDevice>();
        m_kServices = std::make_unique<RendererServicesStandIn>(m_kDevice.get(), caps);
        NiD3DPass::BindStaticRenderer(m_kServices.get());
        NiD3DTextureStage::BindRenderer(m_kServices.get());
        StageStateSet::BindRenderState(m_kServices->GetRenderState());
        RenderStateSet::BindRenderer(m_kServices.get());
    }
    void TearDown() override
    {
        // The statics are cleared first, so that none of them is left pointing at destroyed
        // services.
        NiD3DPass::BindStaticRenderer(nullptr);
        NiD3DTextureStage::BindRenderer(nullptr);
        StageStateSet::BindRenderState(nullptr);
        RenderStateSet::BindRenderer(nullptr);
        m_kServices.reset();
        NiD3DPass::StoreStageLimit(0);
        NiD3DPass::StoreTextureLimit(0);
        NiD3DPass::StoreSamplerLimit(0);
    }

    // The calls since the last look.
    std::vector<Call> Sent()
    {
        // Copies the log before clearing it, so the next call returns only what came after.
        // Recorded transforms are discarded along with it.
        std::vector<Call> calls = m_kDevice->m_kCalls;
        m_kDevice->m_kCalls.clear();
        m_kDevice->m_kTransforms.clear();
        return calls;
    }
    static Call TSS(std::uint32_t stage, std::uint32_t state, std::uint32_t value)
    {
        return {"TSS", stage, state, value};
    }
    static Call SS(std::uint32_t sampler, std::uint32_t state, std::uint32_t value)
    {
        return {"SS", sampler, state, value};
    }
    static Call RS(std::uint32_t state, std::uint32_t value) { return {"RS", state, value, 0}; }
    static Call Texture(std::uint32_t stage, std::uint32_t tag) { return {"Texture", stage, tag, 0}; }

    // Declared before the services, which hold a raw pointer to it, so it is destroyed after them.
    std::unique_ptr<CountingDevice> m_kDevice;
    std::unique_ptr<RendererServicesStandIn> m_kServices;
};

// Shader objects a recording device can be given: only their references are counted.
template <class Interface> class CountedShaderObject final : public Interface
{
public:
    ULONG AddRef() override { return ++m_uiRefs; }
    // Reaching zero deletes nothing, so a test can still read m_uiRefs afterwards.
    ULONG Release() override { return --m_uiRefs; }
    HRESULT GetDevice(IDirect3DDevice9**) override { return D3D_OK; }
    HRESULT GetFunction(void*, UINT*) override { return D3D_OK; }
    // Starts at 1, as a newly created COM object does.
    ULONG m_uiRefs = 1;
};

class CountedDeclaration final : public IDirect3DVertexDeclaration9
{
public:
    ULONG AddRef() override { return ++m_uiRefs; }
    ULONG Release() override { return --m_uiRefs; }
    HRESULT GetDevice(IDirect3DDevice9**) override { return D3D_OK; }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9*, UINT*) override { return D3D_OK; }
    ULONG m_uiRefs = 1;
};

// How the recording device names an object.
inline std::uint32_t TagOf(const void* object)
{
    // Keeps the low 32 bits of the address, so in a 64-bit build a tag identifies an object only
    // as long as no other one shares those bits.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(object));
}
