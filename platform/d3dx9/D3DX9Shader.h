/*
 * Declares how shader source becomes byte code and how that byte code is inspected afterwards.
 * Compiling or assembling yields an ID3DXBuffer, whose pointer is the token stream that the query
 * functions take. A constant table comes either straight from a compile or later from the tokens,
 * and then sets constants on a device by handle. Buffers and tables are COM objects, so the caller
 * releases each one it receives.
 */
#pragma once
// D3DX shader calls: buffers, HLSL compilation, assembly, constant tables and shader queries.
#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/EffectTypes.h"
#include "platform/win32/Com.h"

// A sized block of bytes used for both byte code and error text. The pointer belongs to the object
// and is valid only while a reference is held.
class ID3DXBuffer : public IUnknown
{
public:
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};

// Only declared here, so code using this header can pass a pointer or null but cannot call through
// it.
class ID3DXInclude;

struct D3DXCONSTANTTABLE_DESC
{
    const char* Creator;
    DWORD Version;
    UINT Constants;
};

// Describes one constant: where it sits in the registers and how its value is shaped. A float4x4
// at c4, for instance, has RegisterIndex 4, RegisterCount 4 and 64 Bytes. Name and DefaultValue
// are bare pointers, so the struct owns neither.
struct D3DXCONSTANT_DESC
{
    const char* Name;
    D3DXREGISTER_SET RegisterSet;
    UINT RegisterIndex;
    UINT RegisterCount;
    D3DXPARAMETER_CLASS Class;
    D3DXPARAMETER_TYPE Type;
    UINT Rows;
    UINT Columns;
    UINT Elements;
    UINT StructMembers;
    UINT Bytes;
    const void* DefaultValue;
};

// Forward declarations are enough because the table takes these types by pointer; callers that
// build matrices or vectors include D3DX9Math.h.
struct D3DXMATRIX;
struct D3DXVECTOR4;

// Also a buffer, so the inherited calls apply to it as well. The setters take the device on each
// call, so a table is not tied to one device.
class ID3DXConstantTable : public ID3DXBuffer
{
public:
    virtual HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) = 0;
    virtual HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) = 0;
    virtual UINT GetSamplerIndex(D3DXHANDLE sampler) = 0;
    virtual D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) = 0;
    virtual D3DXHANDLE GetConstantByName(D3DXHANDLE parent, const char* name) = 0;
    virtual D3DXHANDLE GetConstantElement(D3DXHANDLE constant, UINT index) = 0;
    virtual HRESULT SetDefaults(IDirect3DDevice9* device) = 0;
    virtual HRESULT SetValue(IDirect3DDevice9* device, D3DXHANDLE constant, const void* data, UINT bytes) = 0;
    virtual HRESULT SetBool(IDirect3DDevice9* device, D3DXHANDLE constant, BOOL value) = 0;
    virtual HRESULT SetBoolArray(IDirect3DDevice9* device, D3DXHANDLE constant, const BOOL* values, UINT count) = 0;
    virtual HRESULT SetInt(IDirect3DDevice9* device, D3DXHANDLE constant, INT value) = 0;
    virtual HRESULT SetIntArray(IDirect3DDevice9* device, D3DXHANDLE constant, const INT* values, UINT count) = 0;
    virtual HRESULT SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, float value) = 0;
    virtual HRESULT SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE constant, const float* values, UINT count) = 0;
    virtual HRESULT SetVector(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vector) = 0;
    virtual HRESULT SetVectorArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vectors,
                                   UINT count) = 0;
    virtual HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrix) = 0;
    virtual HRESULT SetMatrixArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrices,
                                   UINT count) = 0;
    // Treats the matrix as if rows and columns were swapped, which spares the caller a
    // D3DXMatrixTranspose first.
    virtual HRESULT SetMatrixTranspose(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrix) = 0;
    virtual HRESULT SetMatrixTransposeArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrices,
                                            UINT count) = 0;
};

// The new buffer is zero-filled and `size` bytes long; the caller fills it through
// GetBufferPointer.
HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer);

// Compiles HLSL source. `include` must be null here: includes resolve against the source file's
// folder (file form) or the working folder (memory form). Errors come back as text in `errors`.
HRESULT D3DXCompileShader(const char* source, UINT length, const D3DXMACRO* defines, ID3DXInclude* include,
                          const char* entry, const char* profile, DWORD flags, ID3DXBuffer** shader,
                          ID3DXBuffer** errors, ID3DXConstantTable** constantTable);
// `path` is converted from code page 1252 and resolved to a host path before opening. A file that
// cannot be opened gives D3DERR_INVALIDCALL and a message in `errors`.
HRESULT D3DXCompileShaderFromFileA(const char* path, const D3DXMACRO* defines, ID3DXInclude* include, const char* entry,
                                   const char* profile, DWORD flags, ID3DXBuffer** shader, ID3DXBuffer** errors,
                                   ID3DXConstantTable** constantTable);
// Assembly to real DX9 byte code (through MojoShader).
HRESULT D3DXAssembleShader(const char* source, UINT length, const D3DXMACRO* defines, ID3DXInclude* include,
                           DWORD flags, ID3DXBuffer** shader, ID3DXBuffer** errors);
// File form of the above; includes resolve against the file's own folder.
HRESULT D3DXAssembleShaderFromFileA(const char* path, const D3DXMACRO* defines, ID3DXInclude* include, DWORD flags,
                                    ID3DXBuffer** shader, ID3DXBuffer** errors);

// Needs byte code that still carries its CTAB comment block.
HRESULT D3DXGetShaderConstantTable(const DWORD* function, ID3DXConstantTable** table);
// Returns the first token unchanged, for example 0xFFFE0300 for vs_3_0, or 0 for a null pointer.
DWORD D3DXGetShaderVersion(const DWORD* function);
// Size in bytes, not tokens: 10 tokens give 40.
UINT D3DXGetShaderSize(const DWORD* function);
// Fills one usage and usage index pair per shader input. Either output may be null.
HRESULT D3DXGetShaderInputSemantics(const DWORD* function, D3DXSEMANTIC* semantics, UINT* count);
// The highest profiles the device's caps allow ("vs_3_0", "ps_3_0"); null without a device.
const char* D3DXGetVertexShaderProfile(IDirect3DDevice9* device);
const char* D3DXGetPixelShaderProfile(IDirect3DDevice9* device);
