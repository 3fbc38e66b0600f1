#pragma once
// Saves the render, texture-stage and sampler states and the bindings a D3DX helper changes
// (declaration, shaders, texture 0, index buffer), and puts them back afterwards.
#include "platform/d3d9/D3D9.h"

#include <vector>

namespace d3dx9
{
class DeviceStateBlock
{
public:
    void Capture(IDirect3DDevice9* device);
    void Restore();
    bool Captured() const { return m_device != nullptr; }

private:
    struct Value
    {
        DWORD kind; // 0 render, 1 stage 0, 2 stage 1, 3 sampler 0
        DWORD id;
        DWORD value;
    };
    IDirect3DDevice9* m_device = nullptr;
    std::vector<Value> m_values;
    DWORD m_fvf = 0;
    IDirect3DVertexShader9* m_vertexShader = nullptr;
    IDirect3DPixelShader9* m_pixelShader = nullptr;
    IDirect3DBaseTexture9* m_texture = nullptr;
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
    IDirect3DIndexBuffer9* m_indices = nullptr;
};

// The states sprites, fonts and lines draw with: no lighting, culling, depth or fog; blending
// by source alpha; stage 0 modulating texture (when textured) and diffuse colour.
void SetScreenDrawingStates(IDirect3DDevice9* device, bool textured, bool alphaBlend);
} // namespace d3dx9
