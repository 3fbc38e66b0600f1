#pragma once
// One draw as the Draw*Primitive* calls hand it on: from the bound streams and index buffer, or,
// for the user-pointer draws, from the caller's memory.
#include "platform/d3d9/D3D9Types.h"

namespace d3d9
{
struct DrawCall
{
    D3DPRIMITIVETYPE type = 0; // none: refused
    UINT primitiveCount = 0;
    UINT startVertex = 0;
    bool indexed = false;
    INT baseVertex = 0;
    UINT startIndex = 0;
    // Null for the bound streams; then the user fields below are not read.
    const void* userVertices = nullptr;
    UINT userStride = 0;
    const void* userIndices = nullptr;
    D3DFORMAT userIndexFormat = D3DFMT_UNKNOWN;
    UINT userVertexCount = 0;
};
} // namespace d3d9
