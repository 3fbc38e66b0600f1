#pragma once
// A target drawing into level 0 of a Direct3D texture (or of one cube face), holding the texture
// so the surface stays valid as long as the target.
#include "engine/renderer/NiDX9DeviceDesc.h"
#include "engine/renderer/targets/NiDX9RenderTarget.h"

class NiDX9TextureRenderTarget : public NiDX9RenderTarget
{
public:
    // The rule for sharing an offered depth/stencil surface: the default target's display format
    // must list the depth format as usable beside the colour format in the default target's mode.
    // A null display format shares nothing.
    struct DepthRule
    {
        const NiDX9DeviceDesc::DisplayFormatInfo* m_pkDisplay = nullptr;
        bool m_bWindowed = true;
    };

    // Null when the texture's level 0 cannot be had. The offered depth surface is shared only
    // when the rule allows its format and it is at least as large as the texture.
    static NiDX9TextureRenderTarget* Create(IDirect3DTexture9* texture, IDirect3DSurface9* depthStencil,
                                            const DepthRule& rule);
    // As `Create`, with a new depth/stencil surface of the target's size in `depthFormat`; when the
    // device refuses it the target has no depth.
    static NiDX9TextureRenderTarget* CreateWithOwnDepth(IDirect3DTexture9* texture, D3DFORMAT depthFormat,
                                                        IDirect3DDevice9* device);
    // One face of a cube texture. It shares `firstFace`'s depth/stencil surface when that has one,
    // otherwise it makes a D16 one of the face's size.
    static NiDX9TextureRenderTarget* CreateCubeFace(IDirect3DCubeTexture9* cube, D3DCUBEMAP_FACES face,
                                                    const NiDX9RenderTarget* firstFace, IDirect3DDevice9* device);
    ~NiDX9TextureRenderTarget() override;

    bool Present() override { return true; }
    void ReleaseDeviceObjects() override;

    IDirect3DBaseTexture9* GetTexture() const { return m_pkTexture; }

private:
    NiDX9TextureRenderTarget() = default;
    void HoldTexture(IDirect3DBaseTexture9* texture);
    void MakeOwnDepth(D3DFORMAT format, IDirect3DDevice9* device);

    IDirect3DBaseTexture9* m_pkTexture = nullptr;
};
