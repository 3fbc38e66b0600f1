#pragma once
// A device of the Direct3D 9 layer on a small hidden back buffer, for tests that need real
// buffers and declarations. Null (with the reason) where no GL 3.3 context can be made.
#include "platform/d3d9/D3D9.h"

#include <string>

IDirect3DDevice9* CreateLayerDevice(std::string& reason, DWORD behavior = D3DCREATE_HARDWARE_VERTEXPROCESSING);
// The layer's caps, as its devices report them.
D3DCAPS9 LayerDeviceCaps();

// Reads `size` bytes at `offset` of a vertex buffer through a read-only lock.
std::string ReadVertexBytes(IDirect3DVertexBuffer9* buffer, UINT offset, UINT size);
