#pragma once
// The Direct3D 9 constant manager: banks sized from the device's caps and the commit that sends
// the changed ranges to the device.
#include "engine/renderer/NiD3DShaderConstantManager.h"

class NiD3DRenderState;

class NiDX9ShaderConstantManager : public NiD3DShaderConstantManager
{
public:
    // Vertex floats from MaxVertexShaderConst (8192 software registers when the device reports
    // none and does not process vertices in pure hardware), the other banks by shader version.
    // The render state answers whether software vertex processing is on at commit time.
    static NiDX9ShaderConstantManager* Make(IDirect3DDevice9* device, const D3DCAPS9& caps, DWORD behaviorFlags,
                                            const NiD3DRenderState* renderState);

    // Without software vertex processing the software vertex registers are not sent.
    void Commit() override;

    bool UsesSoftwareConstants() const { return m_bSoftwareConstants; }

private:
    NiDX9ShaderConstantManager(IDirect3DDevice9* device, const NiD3DRenderState* renderState);

    const NiD3DRenderState* m_pkRenderState;
    bool m_bSoftwareConstants = false;
};
