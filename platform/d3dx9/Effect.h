/*
 * Implements ID3DXEffect over an EffectData that the object keeps for its whole life. Callers name
 * parameters, techniques and passes by opaque handles; a table pairing object addresses with a
 * kind tag backs the private lookups that give typed pointers back. Parameter values live as
 * floats in the data, so the typed setters and getters share float helpers. For drawing, the order
 * is Begin, BeginPass, EndPass, End, with CommitChanges inside a pass, and the current technique,
 * active pass and saved states carry over between those calls.
 */
#pragma once
// ID3DXEffect over the compiled form of an effect. Without a device it serves the description
// part for the effect compiler.
#include "platform/d3dx9/EffectData.h"

#include <vector>

namespace d3dx9
{
class Effect final : public ID3DXEffect
{
public:
    // Takes the compiled effect; `device` may be null (description only).
    Effect(IDirect3DDevice9* device, EffectData data);
    // The device, state manager and saved shaders are held as raw interface pointers, so member
    // destruction releases none of them by itself.
    ~Effect() override;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetDesc(D3DXEFFECT_DESC* desc) override;
    HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) override;
    HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) override;
    HRESULT GetPassDesc(D3DXHANDLE pass, D3DXPASS_DESC* desc) override;
    D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) override;
    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) override;
    D3DXHANDLE GetParameterBySemantic(D3DXHANDLE parent, const char* semantic) override;
    D3DXHANDLE GetParameterElement(D3DXHANDLE parameter, UINT index) override;
    D3DXHANDLE GetTechnique(UINT index) override;
    D3DXHANDLE GetTechniqueByName(const char* name) override;
    D3DXHANDLE GetPass(D3DXHANDLE technique, UINT index) override;
    D3DXHANDLE GetPassByName(D3DXHANDLE technique, const char* name) override;
    D3DXHANDLE GetAnnotation(D3DXHANDLE object, UINT index) override;
    D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, const char* name) override;
    HRESULT SetValue(D3DXHANDLE parameter, const void* data, UINT bytes) override;
    HRESULT GetValue(D3DXHANDLE parameter, void* data, UINT bytes) override;
    HRESULT SetBool(D3DXHANDLE parameter, BOOL value) override;
    HRESULT GetBool(D3DXHANDLE parameter, BOOL* value) override;
    HRESULT SetBoolArray(D3DXHANDLE parameter, const BOOL* values, UINT count) override;
    HRESULT GetBoolArray(D3DXHANDLE parameter, BOOL* values, UINT count) override;
    HRESULT SetInt(D3DXHANDLE parameter, INT value) override;
    HRESULT GetInt(D3DXHANDLE parameter, INT* value) override;
    HRESULT SetIntArray(D3DXHANDLE parameter, const INT* values, UINT count) override;
    HRESULT GetIntArray(D3DXHANDLE parameter, INT* values, UINT count) override;
    HRESULT SetFloat(D3DXHANDLE parameter, float value) override;
    HRESULT GetFloat(D3DXHANDLE parameter, float* value) override;
    HRESULT SetFloatArray(D3DXHANDLE parameter, const float* values, UINT count) override;
    HRESULT GetFloatArray(D3DXHANDLE parameter, float* values, UINT count) override;
    HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) override;
    HRESULT GetVector(D3DXHANDLE parameter, D3DXVECTOR4* vector) override;
    HRESULT SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count) override;
    HRESULT GetVectorArray(D3DXHANDLE parameter, D3DXVECTOR4* vectors, UINT count) override;
    HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override;
    HRESULT GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix) override;
    HRESULT SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) override;
    HRESULT GetMatrixArray(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count) override;
    HRESULT SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override;
    HRESULT GetMatrixTranspose(D3DXHANDLE parameter, D3DXMATRIX* matrix) override;
    HRESULT SetMatrixTransposeArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) override;
    HRESULT GetMatrixTransposeArray(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count) override;
    HRESULT SetString(D3DXHANDLE parameter, const char* text) override;
    HRESULT GetString(D3DXHANDLE parameter, const char** text) override;
    HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture) override;

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT SetTechnique(D3DXHANDLE technique) override;
    D3DXHANDLE GetCurrentTechnique() override;
    HRESULT ValidateTechnique(D3DXHANDLE technique) override;
    HRESULT FindNextValidTechnique(D3DXHANDLE technique, D3DXHANDLE* next) override;
    BOOL IsParameterUsed(D3DXHANDLE parameter, D3DXHANDLE technique) override;
    HRESULT Begin(UINT* passes, DWORD flags) override;
    HRESULT BeginPass(UINT pass) override;
    HRESULT CommitChanges() override;
    HRESULT EndPass() override;
    HRESULT End() override;
    HRESULT OnLostDevice() override;
    HRESULT OnResetDevice() override;
    HRESULT SetStateManager(ID3DXEffectStateManager* manager) override;
    HRESULT GetStateManager(ID3DXEffectStateManager** manager) override;

    // For the effect compiler, which offers the description part only.
    void SetOffersEffectInterface(bool offers) { m_offersEffect = offers; }

private:
    // Tells what a handle refers to, since a D3DXHANDLE carries no type of its own. Annotations
    // need no kind of their own because the builder stores them as EffectParam objects too.
    enum class Kind
    {
        None,
        Parameter,
        Technique,
        Pass,
    };
    Kind KindOf(D3DXHANDLE handle) const;
    EffectParam* Param(D3DXHANDLE handle) const;
    EffectTechnique* Technique(D3DXHANDLE handle) const;
    EffectPass* Pass(D3DXHANDLE handle) const;
    void Register(const void* object, Kind kind);
    void RegisterParam(EffectParam* param);

    // Gives access to the float storage and reports its length through `count`. For a constant
    // parameter that length is rows * columns * elements, with 0 elements counted as 1: a 4x4
    // matrix array of 3 has 48 floats.
    float* Values(EffectParam* param, std::size_t& count) const;
    // Counts here are in floats, not in bytes or items: four vectors are 16.
    HRESULT WriteFloats(D3DXHANDLE handle, const float* values, std::size_t count);
    HRESULT ReadFloats(D3DXHANDLE handle, float* values, std::size_t count);
    // The number of items of `perItem` floats an array write to the parameter may read from the
    // caller: at most `count`, and no more than the parameter holds (a last partial item counts).
    UINT ItemsToWrite(D3DXHANDLE handle, std::size_t perItem, UINT count) const;

    // State routing: the state manager when there is one, else the device.
    void ApplyState(const ResolvedState& state, DWORD samplerOverride, bool inSampler);
    // The sampler is an EffectParam because its states are stored on the parameter, while the slot
    // comes from the caller.
    void ApplySampler(const EffectParam& sampler, DWORD slot);
    // Direct3D 9 keeps separate constant registers for vertex and pixel shaders, so the program's
    // register numbers mean nothing without `pixel`.
    void ApplyConstants(const gpucodec::ShaderProgram& program, bool pixel);
    DWORD StateValue(const ResolvedState& state) const;
    void SaveStates(const EffectTechnique& technique, DWORD flags);
    void RestoreStates();

    // Starts at 1, so whoever creates the object already owns a reference and must not add one for
    // itself.
    std::atomic<ULONG> m_refs{1};
    IDirect3DDevice9* m_device;
    // Owns the parameters, techniques and passes through unique pointers, so their addresses stay
    // the same when the containers are moved or grow.
    EffectData m_data;
    // Holds plain addresses without ownership; an entry is good for as long as its object stays in
    // m_data.
    std::vector<std::pair<const void*, Kind>> m_handles;
    // This and m_activePass point to objects owned by m_data and must not be deleted through these
    // members.
    EffectTechnique* m_technique = nullptr;
    EffectPass* m_activePass = nullptr;
    bool m_begun = false;
    ID3DXEffectStateManager* m_manager = nullptr;
    // True unless switched off; the EffectCompiler constructor switches it off for the effect it
    // wraps.
    bool m_offersEffect = true;

    // One state to put back later. Two numbers are needed to name it, since a Direct3D 9 sampler
    // state is addressed by sampler and state type, while a render state needs the type alone.
    struct SavedState
    {
        StateKind kind;
        DWORD index;
        DWORD id;
        DWORD value;
    };
    std::vector<SavedState> m_saved;
    // Shaders are interface pointers and do not fit the DWORD value of SavedState, so they are
    // kept apart. The device's getters add a reference, which the holder has to release.
    IDirect3DVertexShader9* m_savedVertexShader = nullptr;
    IDirect3DPixelShader9* m_savedPixelShader = nullptr;
    // A null shader is a valid binding in Direct3D 9, so the two pointers cannot tell "null was
    // bound" from "nothing was saved"; this flag can.
    bool m_shadersSaved = false;
};
} // namespace d3dx9
