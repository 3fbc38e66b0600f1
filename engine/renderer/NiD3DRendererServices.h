#pragma once
// What the shader core (passes, texture stages, state sets, declarations) asks of the Direct3D
// renderer it is bound to: the device, the render-state cache, the device's caps and how it
// processes vertices, the vertex-buffer manager, the current camera and the Direct3D textures of
// engine textures. The Direct3D 9 renderer answers them; tests answer them with stand-ins.
#include "platform/d3d9/D3D9.h"

class NiD3DRenderState;
class NiDX9VertexBufferManager;
class NiTexture;

class NiD3DRendererServices
{
public:
    virtual IDirect3DDevice9* GetD3DDevice() const = 0;
    virtual NiD3DRenderState* GetRenderState() const = 0;
    virtual const D3DCAPS9& GetDeviceCaps() const = 0;
    // The device processes vertices in pure hardware (no software or mixed processing).
    virtual bool UsesPureHardwareProcessing() const = 0;
    virtual NiDX9VertexBufferManager* GetVertexBufferManager() const = 0;
    // The camera-to-world matrix of the current camera (the inverse of the view matrix).
    virtual const D3DMATRIX& GetCameraToWorld() const = 0;
    // The Direct3D texture of an engine texture, made on demand (`created`), and whether it has
    // mipmaps; null when the texture cannot be made.
    virtual IDirect3DBaseTexture9* PrepareTexture(NiTexture* texture, bool& created, bool& mipmapped) = 0;

protected:
    ~NiD3DRendererServices() = default;
};
