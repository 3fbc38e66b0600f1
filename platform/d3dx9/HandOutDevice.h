#pragma once
// GetDevice of the D3DX objects: the device they were made on, with one more reference.
#include "platform/d3d9/D3D9.h"

namespace d3dx9
{
inline HRESULT HandOutDevice(IDirect3DDevice9* own, IDirect3DDevice9** device)
{
    if (!device || !own)
    {
        return D3DERR_INVALIDCALL;
    }
    own->AddRef();
    *device = own;
    return D3D_OK;
}
} // namespace d3dx9
