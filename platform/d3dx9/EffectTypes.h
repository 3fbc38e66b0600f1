#pragma once
// D3DX handles, macros, semantics, result codes and defaults; the numbering of parameter classes and
// types and of register sets comes with the shader programs.
#include "platform/d3d9/D3D9Types.h"
#include "platform/gpucodec/ShaderConstantTypes.h"

using D3DXHANDLE = const char*;

struct D3DXMACRO
{
    const char* Name;
    const char* Definition;
};

struct D3DXSEMANTIC
{
    UINT Usage;
    UINT UsageIndex;
};

// D3DX result codes.
constexpr HRESULT D3DXERR_INVALIDDATA = MakeD3DError(2905);
constexpr HRESULT D3DXERR_CANNOTMODIFYINDEXBUFFER = MakeD3DError(2900);

constexpr DWORD D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr DWORD D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
constexpr DWORD D3DX_FROM_FILE = 0xFFFFFFFDu;
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
