#pragma once
// Effects set device state while their passes run. Given to every effect as its state manager,
// this object sends those changes through the engine's render-state cache and shader-constant
// manager, so the cache keeps knowing what the device holds and later draws stay correct.
//
// There is one process-wide manager. It is counted like a COM object: it starts at 0, each
// effect that receives it holds a reference, and the last release destroys it.
#include "platform/d3dx9/D3DX9Effect.h"

#include <atomic>
#include <cstdint>

class NiD3DRenderState;

class NiD3DXEffectStateManager final : public ID3DXEffectStateManager
{
public:
    // The process-wide manager, made for that cache and device on first use (null without a
    // cache). A request for another cache or device makes a new manager; the earlier one keeps
    // serving the effects that hold it.
    static NiD3DXEffectStateManager* Instance(NiD3DRenderState* cache, IDirect3DDevice9* device);
    // The process-wide manager when one exists, else null.
    static NiD3DXEffectStateManager* Existing();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT SetNPatchMode(float segments) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override;
    HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT count) override;
    HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override;
    HRESULT SetPixelShaderConstantI(UINT start, const int* data, UINT count) override;
    HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) override;

    // The highest texture stage an effect set since the last reset, or -1 when none. The effect
    // shader resets it before each pass and unbinds the stages above it afterwards.
    std::int32_t GetHighestTextureStage() const { return m_iHighestStage; }
    void ResetHighestTextureStage() { m_iHighestStage = -1; }

    NiD3DRenderState* GetRenderState() const { return m_pkCache; }
    IDirect3DDevice9* GetDevice() const { return m_pkDevice; }

private:
    NiD3DXEffectStateManager(NiD3DRenderState* cache, IDirect3DDevice9* device);
    ~NiD3DXEffectStateManager() override;

    static NiD3DXEffectStateManager* ms_pkInstance;

    std::atomic<ULONG> m_uiRefs{0};
    std::int32_t m_iHighestStage = -1;
    NiD3DRenderState* m_pkCache;
    IDirect3DDevice9* m_pkDevice;
};
