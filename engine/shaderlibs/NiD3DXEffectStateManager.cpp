/*
 * Receives the state changes an effect makes while its passes run and forwards them. Render, stage
 * and sampler states, textures, shaders and vertex formats go to the render-state cache, and
 * shader constants go to the cache's constant manager. Transforms, material and lights go straight
 * to the device. The highest texture stage touched is noted on the way, for the effect shader to
 * read after a pass. Lifetime follows COM counting, with one static pointer naming the current
 * instance.
 */
#include "engine/shaderlibs/NiD3DXEffectStateManager.h"

#include "engine/renderer/NiD3DRenderState.h"
#include "engine/renderer/NiD3DShaderConstantManager.h"
#include "engine/renderer/shaders/NiD3DPass.h"

NiD3DXEffectStateManager* NiD3DXEffectStateManager::ms_pkInstance = nullptr;

// Reuses the current instance only when both cache and device match. A new one starts with a count
// of 0, so it lives until a first holder, such as an effect given it by SetStateManager, adds and
// later releases a reference. The cache may not be null, which is why the forwarding methods use
// it unchecked, while the device may be.
NiD3DXEffectStateManager* NiD3DXEffectStateManager::Instance(NiD3DRenderState* cache, IDirect3DDevice9* device)
{
    if (!cache)
    {
        return nullptr;
    }
    if (ms_pkInstance && ms_pkInstance->m_pkCache == cache && ms_pkInstance->m_pkDevice == device)
    {
        return ms_pkInstance;
    }
    // An instance bound to another cache would send the new renderer's effect state to the old
    // device; it stays alive for whoever still holds it but is no longer handed out.
    ms_pkInstance = new NiD3DXEffectStateManager(cache, device);
    return ms_pkInstance;
}

NiD3DXEffectStateManager* NiD3DXEffectStateManager::Existing()
{
    return ms_pkInstance;
}

// Takes a reference on both the cache and the device, so neither can go away while an effect still
// holds this manager, even after another instance has replaced it.
NiD3DXEffectStateManager::NiD3DXEffectStateManager(NiD3DRenderState* cache, IDirect3DDevice9* device)
    : m_pkCache(cache), m_pkDevice(device)
{
    if (m_pkCache)
    {
        m_pkCache->IncRefCount();
    }
    if (m_pkDevice)
    {
        m_pkDevice->AddRef();
    }
}

NiD3DXEffectStateManager::~NiD3DXEffectStateManager()
{
    if (m_pkDevice)
    {
        m_pkDevice->Release();
    }
    if (m_pkCache)
    {
        m_pkCache->DecRefCount();
    }
    // An earlier instance may die after a newer one has taken its place. Only the current one
    // clears the pointer, or the newer manager would be lost to later requests.
    if (ms_pkInstance == this)
    {
        ms_pkInstance = nullptr;
    }
}

HRESULT NiD3DXEffectStateManager::QueryInterface(REFIID iid, void** object)
{
    if (!object)
    {
        return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_ID3DXEffectStateManager)
    {
        *object = static_cast<ID3DXEffectStateManager*>(this);
        // By COM rules the pointer handed out carries its own reference, which the caller
        // releases.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG NiD3DXEffectStateManager::AddRef()
{
    return ++m_uiRefs;
}

ULONG NiD3DXEffectStateManager::Release()
{
    // The new count is kept in a local because the member no longer exists once the object has
    // deleted itself.
    const ULONG left = --m_uiRefs;
    if (left == 0)
    {
        delete this;
    }
    return left;
}

HRESULT NiD3DXEffectStateManager::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    // Transforms, like material and lights below, bypass the cache; without a device the call is
    // reported as invalid.
    return m_pkDevice ? m_pkDevice->SetTransform(state, matrix) : D3DERR_INVALIDCALL;
}

HRESULT NiD3DXEffectStateManager::SetMaterial(const D3DMATERIAL9* material)
{
    return m_pkDevice ? m_pkDevice->SetMaterial(material) : D3DERR_INVALIDCALL;
}

HRESULT NiD3DXEffectStateManager::SetLight(DWORD index, const D3DLIGHT9* light)
{
    return m_pkDevice ? m_pkDevice->SetLight(index, light) : D3DERR_INVALIDCALL;
}

HRESULT NiD3DXEffectStateManager::LightEnable(DWORD index, BOOL enable)
{
    return m_pkDevice ? m_pkDevice->LightEnable(index, enable) : D3DERR_INVALIDCALL;
}

HRESULT NiD3DXEffectStateManager::SetNPatchMode(float segments)
{
    // The device tessellates no N-patches: switching them off is all it can do.
    return segments == 0.0f ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT NiD3DXEffectStateManager::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // This and the other cache writes report success whatever the cache does with the value, so
    // the effect does not see a failure from them.
    m_pkCache->WriteRenderState(state, value, false);
    return S_OK;
}

HRESULT NiD3DXEffectStateManager::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    // Only stages the cache keeps count: a vertex or displacement sampler (256 and up) would
    // otherwise stop the pixel stages above the effect's from being cleared.
    if (stage<NiD3DRenderState::STAGE_COUNT&& static_cast<std::int32_t>(stage)> m_iHighestStage)
    {
        m_iHighestStage = static_cast<std::int32_t>(stage);
    }
    m_pkCache->BindTexture(stage, texture);
    return S_OK;
}

HRESULT NiD3DXEffectStateManager::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    m_pkCache->WriteStageState(stage, type, value, false);
    return S_OK;
}

HRESULT NiD3DXEffectStateManager::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    // The cache numbers sampler states from 0 (D3DSAMP_ADDRESSU is 1); 0 has no cache entry and
    // the cache ignores the unknown ones.
    if (type >= 1)
    {
        m_pkCache->WriteSamplerState(sampler, type - 1, value, false);
    }
    return S_OK;
}

HRESULT NiD3DXEffectStateManager::SetFVF(DWORD fvf)
{
    m_pkCache->BindFVF(fvf, false);
    return S_OK;
}

HRESULT NiD3DXEffectStateManager::SetVertexShader(IDirect3DVertexShader9* shader)
{
    m_pkCache->BindVertexShader(shader, false);
    // A null shader means fixed-function vertex processing, where coordinate index and transform
    // flags are real settings of the pass, so they are left alone.
    if (shader)
    {
        // A vertex program writes its own texture coordinates: the stages read them in order and
        // untransformed, whatever a fixed-function draw left there.
        const std::uint32_t stages = NiD3DPass::StageLimit();
        // Stage 2, for example, gets coordinate index 2 and transform flags 0, which disables the
        // transform.
        for (std::uint32_t stage = 0; stage < stages; ++stage)
        {
            m_pkCache->WriteStageState(stage, D3DTSS_TEXCOORDINDEX, stage, false);
            m_pkCache->WriteStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, 0, false);
        }
    }
    return S_OK;
}

HRESULT NiD3DXEffectStateManager::SetPixelShader(IDirect3DPixelShader9* shader)
{
    m_pkCache->BindPixelShader(shader, false);
    return S_OK;
}

namespace
{
// Turns the constant manager's yes or no into the result code an effect expects.
HRESULT Answer(bool written)
{
    return written ? S_OK : D3DERR_INVALIDCALL;
}
} // namespace

// The count is in registers of four floats: start 4 with count 2 covers c4 and c5, eight floats in
// all. A missing constant manager or null data fails before anything is written, and the other
// five constant setters follow the same pattern.
HRESULT NiD3DXEffectStateManager::SetVertexShaderConstantF(UINT start, const float* data, UINT count)
{
    NiD3DShaderConstantManager* constants = m_pkCache->GetShaderConstantManager();
    return Answer(constants && data && constants->WriteVertexFloats(start, data, count, false));
}

HRESULT NiD3DXEffectStateManager::SetVertexShaderConstantI(UINT start, const int* data, UINT count)
{
    NiD3DShaderConstantManager* constants = m_pkCache->GetShaderConstantManager();
    return Answer(constants && data && constants->WriteVertexIntegers(start, data, count, false));
}

// Boolean registers hold one BOOL each, so here the count equals the number of values, unlike the
// float and integer forms.
HRESULT NiD3DXEffectStateManager::SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count)
{
    NiD3DShaderConstantManager* constants = m_pkCache->GetShaderConstantManager();
    return Answer(constants && data && constants->WriteVertexBools(start, data, count, false));
}

// Pixel constants live in a register file of their own, so the same start index here does not
// touch the vertex constants.
HRESULT NiD3DXEffectStateManager::SetPixelShaderConstantF(UINT start, const float* data, UINT count)
{
    NiD3DShaderConstantManager* constants = m_pkCache->GetShaderConstantManager();
    return Answer(constants && data && constants->WritePixelFloats(start, data, count, false));
}

HRESULT NiD3DXEffectStateManager::SetPixelShaderConstantI(UINT start, const int* data, UINT count)
{
    NiD3DShaderConstantManager* constants = m_pkCache->GetShaderConstantManager();
    return Answer(constants && data && constants->WritePixelIntegers(start, data, count, false));
}

HRESULT NiD3DXEffectStateManager::SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count)
{
    NiD3DShaderConstantManager* constants = m_pkCache->GetShaderConstantManager();
    return Answer(constants && data && constants->WritePixelBools(start, data, count, false));
}
