/*
 * Gives programs handle-based access to effects: creation calls hand out an effect or an effect
 * compiler, and both share the base interface for looking up handles and for reading and writing
 * values. Drawing follows a fixed order: SetTechnique, Begin, then BeginPass, draw calls and
 * EndPass for each pass, and End last. A value changed inside a pass needs CommitChanges before
 * the next draw call. State goes to the device, or to a state manager when one is set.
 */
#pragma once
// The D3DX effect framework: effects compiled at run time from effect files, their reflection,
// parameter values and the passes that set device state, optionally through the caller's state
// manager.
#include "platform/d3dx9/D3DX9Math.h"
#include "platform/d3dx9/D3DX9Shader.h"

// Only declared here; each needs one definition in a source file, or code that uses it does not
// link.
extern const IID IID_ID3DXEffect;
extern const IID IID_ID3DXBaseEffect;
extern const IID IID_ID3DXEffectCompiler;
extern const IID IID_ID3DXEffectStateManager;

// Used only through pointers, so a forward declaration is enough; the creation calls ignore the
// argument.
class ID3DXEffectPool;

// Bits for ID3DXEffect::Begin. In D3DX, Begin saves the device state that the technique changes
// and End restores it; these bits switch that off, wholly or for shaders or samplers, and the
// caller then takes care of the state.
constexpr DWORD D3DXFX_DONOTSAVESTATE = 1;
constexpr DWORD D3DXFX_DONOTSAVESHADERSTATE = 2;
constexpr DWORD D3DXFX_DONOTSAVESAMPLERSTATE = 4;

struct D3DXEFFECT_DESC
{
    const char* Creator;
    // Counts top-level parameters; struct members and array elements are reached through their
    // parent's handle.
    UINT Parameters;
    UINT Techniques;
    UINT Functions;
};

// Shape of one parameter. Elements is 0 for a parameter that is no array, and Bytes covers the
// whole value: a float4x4 array of 3 has Rows 4, Columns 4, Elements 3 and Bytes 4 * 4 * 4 * 3 =
// 192.
struct D3DXPARAMETER_DESC
{
    const char* Name;
    const char* Semantic;
    D3DXPARAMETER_CLASS Class;
    D3DXPARAMETER_TYPE Type;
    UINT Rows;
    UINT Columns;
    UINT Elements;
    UINT Annotations;
    UINT StructMembers;
    DWORD Flags;
    UINT Bytes;
};

struct D3DXTECHNIQUE_DESC
{
    const char* Name;
    UINT Passes;
    UINT Annotations;
};

// The name and the shader code belong to the effect; the caller reads them and does not free them.
struct D3DXPASS_DESC
{
    const char* Name;
    UINT Annotations;
    const DWORD* pVertexShaderFunction;
    const DWORD* pPixelShaderFunction;
};

// The engine's own state manager receives every state an effect pass sets.
class ID3DXEffectStateManager : public IUnknown
{
public:
    // These methods mirror the device methods of the same names. Once a manager is set the effect
    // calls it instead of the device, so an implementation must pass each state on, or skip only
    // what the device already holds.
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;
    virtual HRESULT SetLight(DWORD index, const D3DLIGHT9* light) = 0;
    virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
    virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
    virtual HRESULT SetNPatchMode(float segments) = 0;
    virtual HRESULT SetFVF(DWORD fvf) = 0;
    virtual HRESULT SetVertexShader(IDirect3DVertexShader9* shader) = 0;
    // `count` is in registers of four floats: a count of 2 reads 8 floats. The integer form also
    // takes four values per register, the BOOL form one.
    virtual HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) = 0;
    virtual HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT count) = 0;
    virtual HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) = 0;
    virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;
    virtual HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) = 0;
    virtual HRESULT SetPixelShaderConstantI(UINT start, const int* data, UINT count) = 0;
    virtual HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) = 0;
};

class ID3DXBaseEffect : public IUnknown
{
public:
    virtual HRESULT GetDesc(D3DXEFFECT_DESC* desc) = 0;
    virtual HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) = 0;
    virtual HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) = 0;
    virtual HRESULT GetPassDesc(D3DXHANDLE pass, D3DXPASS_DESC* desc) = 0;
    // A null parent selects the top-level parameters, and a struct's handle its members. Indices
    // start at 0 and end below the matching count in the description.
    virtual D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) = 0;
    virtual D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) = 0;
    virtual D3DXHANDLE GetParameterBySemantic(D3DXHANDLE parent, const char* semantic) = 0;
    virtual D3DXHANDLE GetParameterElement(D3DXHANDLE parameter, UINT index) = 0;
    virtual D3DXHANDLE GetTechnique(UINT index) = 0;
    virtual D3DXHANDLE GetTechniqueByName(const char* name) = 0;
    virtual D3DXHANDLE GetPass(D3DXHANDLE technique, UINT index) = 0;
    virtual D3DXHANDLE GetPassByName(D3DXHANDLE technique, const char* name) = 0;
    virtual D3DXHANDLE GetAnnotation(D3DXHANDLE object, UINT index) = 0;
    virtual D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, const char* name) = 0;
    // Copies raw bytes without conversion, so the data must have the parameter's own layout;
    // D3DXPARAMETER_DESC::Bytes tells how many are needed.
    virtual HRESULT SetValue(D3DXHANDLE parameter, const void* data, UINT bytes) = 0;
    virtual HRESULT GetValue(D3DXHANDLE parameter, void* data, UINT bytes) = 0;
    virtual HRESULT SetBool(D3DXHANDLE parameter, BOOL value) = 0;
    virtual HRESULT GetBool(D3DXHANDLE parameter, BOOL* value) = 0;
    virtual HRESULT SetBoolArray(D3DXHANDLE parameter, const BOOL* values, UINT count) = 0;
    virtual HRESULT GetBoolArray(D3DXHANDLE parameter, BOOL* values, UINT count) = 0;
    virtual HRESULT SetInt(D3DXHANDLE parameter, INT value) = 0;
    virtual HRESULT GetInt(D3DXHANDLE parameter, INT* value) = 0;
    virtual HRESULT SetIntArray(D3DXHANDLE parameter, const INT* values, UINT count) = 0;
    virtual HRESULT GetIntArray(D3DXHANDLE parameter, INT* values, UINT count) = 0;
    virtual HRESULT SetFloat(D3DXHANDLE parameter, float value) = 0;
    virtual HRESULT GetFloat(D3DXHANDLE parameter, float* value) = 0;
    virtual HRESULT SetFloatArray(D3DXHANDLE parameter, const float* values, UINT count) = 0;
    virtual HRESULT GetFloatArray(D3DXHANDLE parameter, float* values, UINT count) = 0;
    virtual HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) = 0;
    virtual HRESULT GetVector(D3DXHANDLE parameter, D3DXVECTOR4* vector) = 0;
    virtual HRESULT SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count) = 0;
    virtual HRESULT GetVectorArray(D3DXHANDLE parameter, D3DXVECTOR4* vectors, UINT count) = 0;
    // Takes the matrix in the row-vector layout of D3DXMATRIX. The Transpose variants take it with
    // rows and columns swapped, and the two must not be mixed up for one parameter.
    virtual HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
    virtual HRESULT GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix) = 0;
    virtual HRESULT SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) = 0;
    virtual HRESULT GetMatrixArray(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count) = 0;
    virtual HRESULT SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
    virtual HRESULT GetMatrixTranspose(D3DXHANDLE parameter, D3DXMATRIX* matrix) = 0;
    virtual HRESULT SetMatrixTransposeArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) = 0;
    virtual HRESULT GetMatrixTransposeArray(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count) = 0;
    virtual HRESULT SetString(D3DXHANDLE parameter, const char* text) = 0;
    // Hands out a pointer to the effect's own string, not a copy, so the caller must not free it.
    virtual HRESULT GetString(D3DXHANDLE parameter, const char** text) = 0;
    virtual HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) = 0;
    // By COM convention the texture comes with a reference that the caller must release.
    virtual HRESULT GetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture) = 0;
};

class ID3DXEffect : public ID3DXBaseEffect
{
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
    virtual D3DXHANDLE GetCurrentTechnique() = 0;
    virtual HRESULT ValidateTechnique(D3DXHANDLE technique) = 0;
    // A null `technique` starts the search at the first one.
    virtual HRESULT FindNextValidTechnique(D3DXHANDLE technique, D3DXHANDLE* next) = 0;
    virtual BOOL IsParameterUsed(D3DXHANDLE parameter, D3DXHANDLE technique) = 0;
    // Writes the number of passes to `passes`; BeginPass then takes indices from 0 to that number
    // minus 1.
    virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
    virtual HRESULT BeginPass(UINT pass) = 0;
    // Sends values set since BeginPass to the device. Without it, draw calls in the open pass
    // still use the earlier values.
    virtual HRESULT CommitChanges() = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
    virtual HRESULT SetStateManager(ID3DXEffectStateManager* manager) = 0;
    virtual HRESULT GetStateManager(ID3DXEffectStateManager** manager) = 0;
};

class ID3DXEffectCompiler : public ID3DXBaseEffect
{
public:
    // The effect in this layer's compiled form: the source text again (effects are compiled at
    // load time here, so the "compiled" form is what D3DXCreateEffect accepts).
    virtual HRESULT CompileEffect(DWORD flags, ID3DXBuffer** effect, ID3DXBuffer** errors) = 0;
};

// `data` is effect source text, compiled during the call. Bad arguments answer D3DERR_INVALIDCALL
// and source that does not compile E_FAIL, with the message in `errors` if that is not null.
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* data, UINT length, const D3DXMACRO* defines,
                         ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                         ID3DXBuffer** errors);
HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, const char* path, const D3DXMACRO* defines,
                                  ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                                  ID3DXBuffer** errors);
// Takes no device: the source is compiled without one, so this can run before a device exists.
HRESULT D3DXCreateEffectCompilerFromFileA(const char* path, const D3DXMACRO* defines, ID3DXInclude* include,
                                          DWORD flags, ID3DXEffectCompiler** compiler, ID3DXBuffer** errors);
