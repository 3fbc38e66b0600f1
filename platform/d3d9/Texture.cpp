/*
 * Implements the Direct3D calls on 2D and cube textures by handing nearly all work to Surface. A
 * level call asks Level for the surface at a face and level, with face 0 standing in for the
 * single image of a 2D texture, and then forwards the lock, unlock, description or pointer request
 * to it. A null surface turns into D3DERR_INVALIDCALL here, so the helpers and lock methods test
 * it before use.
 */
#include "platform/d3d9/Texture.h"

namespace d3d9
{
namespace
{
// Takes the reference before storing the pointer, so the caller receives one it must release. On
// failure `out` is left as it was.
HRESULT HandOut(Surface* surface, IDirect3DSurface9** out)
{
    if (!surface || !out)
    {
        return D3DERR_INVALIDCALL;
    }
    surface->AddRef();
    *out = surface;
    return D3D_OK;
}

HRESULT Describe(Surface* surface, D3DSURFACE_DESC* desc)
{
    if (!surface || !desc)
    {
        return D3DERR_INVALIDCALL;
    }
    return surface->GetDesc(desc);
}

// Refuses only D3DTEXF_NONE; the setters keep their previous filter when this fails.
HRESULT CheckFilter(DWORD filter)
{
    return filter == D3DTEXF_NONE ? D3DERR_INVALIDCALL : D3D_OK;
}
} // namespace

Texture::Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : DeviceChild<IDirect3DTexture9>(device),
      BaseTexture(device, this, false, width, height, levels, usage, format, pool)
{
}

DWORD Texture::SetPriority(DWORD priority)
{
    // Returns the previous priority, so it has to be read before the new one is stored.
    const DWORD old = m_priority;
    m_priority = priority;
    return old;
}

HRESULT Texture::SetAutoGenFilterType(DWORD filter)
{
    const HRESULT result = CheckFilter(filter);
    if (result == D3D_OK)
    {
        m_autoGenFilter = filter;
    }
    return result;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    return Describe(Level(0, level), desc);
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    return HandOut(Level(0, level), surface);
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    Surface* surface = Level(0, level);
    return surface ? surface->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT Texture::UnlockRect(UINT level)
{
    Surface* surface = Level(0, level);
    return surface ? surface->UnlockRect() : D3DERR_INVALIDCALL;
}

HRESULT Texture::AddDirtyRect(const RECT*)
{
    // Every write goes through a lock that already marks the level; nothing more to record.
    return D3D_OK;
}

// One edge length serves as both width and height, so the faces are square.
CubeTexture::CubeTexture(Device* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : DeviceChild<IDirect3DCubeTexture9>(device),
      BaseTexture(device, this, true, edge, edge, levels, usage, format, pool)
{
}

DWORD CubeTexture::SetPriority(DWORD priority)
{
    const DWORD old = m_priority;
    m_priority = priority;
    return old;
}

HRESULT CubeTexture::SetAutoGenFilterType(DWORD filter)
{
    const HRESULT result = CheckFilter(filter);
    if (result == D3D_OK)
    {
        m_autoGenFilter = filter;
    }
    return result;
}

HRESULT CubeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    // Face 0 answers for the whole cube, because the constructor passes one edge and one format
    // for all faces.
    return Describe(Level(0, level), desc);
}

HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface)
{
    return HandOut(Level(face, level), surface);
}

HRESULT CubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    Surface* surface = Level(face, level);
    return surface ? surface->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT CubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level)
{
    Surface* surface = Level(face, level);
    return surface ? surface->UnlockRect() : D3DERR_INVALIDCALL;
}

HRESULT CubeTexture::AddDirtyRect(D3DCUBEMAP_FACES, const RECT*)
{
    // Face and rectangle are ignored for the same reason as in the 2D texture: locks do the
    // marking.
    return D3D_OK;
}
} // namespace d3d9
