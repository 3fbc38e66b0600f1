/*
 * Declares the 2D and cube textures that applications hold through Direct3D interfaces. Each class
 * joins DeviceChild, which supplies the interface side, to BaseTexture, which supplies the levels
 * and settings common to both shapes. Simple queries are answered inline from that inherited
 * state, while calls that touch pixels go through the surface of one level.
 */
#pragma once
// A 2D texture: managed (CPU copy uploaded when drawn), default (render targets, dynamic
// textures) or system memory (CPU only, a source and destination of copies).
#include "platform/d3d9/BaseTexture.h"

namespace d3d9
{
class Texture final : public DeviceChild<IDirect3DTexture9>, public BaseTexture
{
public:
    Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    DWORD SetPriority(DWORD priority) override;
    DWORD GetPriority() override { return m_priority; }
    // Does nothing, since managed pixels are uploaded when the texture is drawn.
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    // Forwards to the shared SetLod, which differs from this interface method only in letter case.
    DWORD SetLOD(DWORD lod) override { return SetLod(lod); }
    DWORD GetLOD() override { return m_lod; }
    DWORD GetLevelCount() override { return m_visibleLevels; }
    HRESULT SetAutoGenFilterType(DWORD filter) override;
    DWORD GetAutoGenFilterType() override { return m_autoGenFilter; }
    // Builds no mip levels on the spot; it only reports a written level through NoteLevelWritten.
    void GenerateMipSubLevels() override { NoteLevelWritten(); }

    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    HRESULT AddDirtyRect(const RECT* rect) override;
};

// The cube counterpart of Texture. Its level calls take a face as well, except GetLevelDesc, which
// needs none because the faces are alike.
class CubeTexture final : public DeviceChild<IDirect3DCubeTexture9>, public BaseTexture
{
public:
    CubeTexture(Device* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    DWORD SetPriority(DWORD priority) override;
    DWORD GetPriority() override { return m_priority; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    DWORD SetLOD(DWORD lod) override { return SetLod(lod); }
    DWORD GetLOD() override { return m_lod; }
    DWORD GetLevelCount() override { return m_visibleLevels; }
    HRESULT SetAutoGenFilterType(DWORD filter) override;
    DWORD GetAutoGenFilterType() override { return m_autoGenFilter; }
    void GenerateMipSubLevels() override { NoteLevelWritten(); }

    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;
    HRESULT AddDirtyRect(D3DCUBEMAP_FACES face, const RECT* rect) override;
};
} // namespace d3d9
