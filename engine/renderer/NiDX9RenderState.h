#pragma once
// The Direct3D 9 render-state cache: vertex shaders, vertex formats (FVF codes or declarations,
// one mode at a time), sampler states, the depth bias, software vertex processing and a copy of
// the device's caps.
#include "engine/renderer/NiD3DRenderState.h"

class NiDX9RenderState : public NiD3DRenderState
{
public:
    // A cache for the device with one reference for the caller. The z-buffer flag makes the
    // default z-enable row 1 (0 without it); the force flag forces it to 1. The W-buffer
    // preference is used where the device has a W-buffer.
    static NiDX9RenderState* Build(NiRenderer* renderer, IDirect3DDevice9* device, const D3DCAPS9& caps,
                                   bool creationFlagA, bool zBuffer, bool wBufferPreference, bool forceZBuffer);

    float ReadDepthBias() const override;
    void WriteDepthBias(float bias) override;
    // Clears the vertex format and declaration, then the shaders; nothing is sent.
    void ResetShaderBindings() override;
    // Save and restore of the vertex format and declaration, and of which of the two is in use.
    void StoreShaderBindings() override;
    void RecallShaderBindings() override;
    void BindVertexShader(IDirect3DVertexShader9* shader, bool save = false) override;
    IDirect3DVertexShader9* BoundVertexShader() const override;
    void RecallVertexShader() override;
    void ForgetVertexShader(IDirect3DVertexShader9* shader) override;
    // 0 is ignored; a code forgotten while current leaves D3DFVF_XYZ.
    void BindFVF(DWORD fvf, bool save = false) override;
    DWORD BoundFVF() const override;
    void RecallFVF() override;
    void ForgetFVF(DWORD fvf) override;
    // Null is ignored.
    void BindDeclaration(IDirect3DVertexDeclaration9* declaration, bool save = false) override;
    IDirect3DVertexDeclaration9* BoundDeclaration() const override;
    void RecallDeclaration() override;
    void ForgetDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    void WriteSamplerState(std::uint32_t sampler, std::uint32_t state, std::uint32_t value, bool save = false) override;
    std::uint32_t ReadSamplerState(std::uint32_t sampler, std::uint32_t state) const override;
    void RecallSamplerState(std::uint32_t sampler, std::uint32_t state) override;
    // Changes only on a device made with mixed vertex processing.
    void SelectSoftwareProcessing(bool software) override;
    bool UsesSoftwareProcessing() const override;
    void ReadDeviceCaps() override;

    std::uint32_t ReadSavedSamplerState(std::uint32_t sampler, std::uint32_t state) const;
    bool InDeclarationMode() const { return m_ucDeclarationMode != 0; }
    const D3DCAPS9& GetCaps() const { return m_kCaps; }

private:
    NiDX9RenderState(NiRenderer* renderer, IDirect3DDevice9* device, const D3DCAPS9& caps);

    std::uint8_t m_ucDeclarationMode = 0;
    std::uint8_t m_ucSavedDeclarationMode = 0;
    DWORD m_uiFVF = 0;
    DWORD m_uiSavedFVF = 0;
    bool m_bFVFSaved = false;
    IDirect3DVertexDeclaration9* m_pkDeclaration = nullptr;
    IDirect3DVertexDeclaration9* m_pkSavedDeclaration = nullptr;
    bool m_bDeclarationSaved = false;
    bool m_bSoftwareProcessing = false;
    D3DCAPS9 m_kCaps;
};

using NiDX9RenderStatePtr = NiPointer<NiDX9RenderState>;
