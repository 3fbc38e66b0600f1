// ID3DXEffectCompiler: the description part of an effect compiled without a device.
#include "platform/d3dx9/EffectCompiler.h"
#include "platform/d3dx9/Effect.h"

#include <cstring>
#include <new>

namespace d3dx9
{
namespace
{
// Puts the ID3DXEffectCompiler interface on top of an Effect. Description and value calls go
// straight to the wrapped effect, and CompileEffect is answered from the stored source text. The
// wrapper and the effect are separate COM objects, each with its own reference count.
class EffectCompiler final : public win32::ComObject<ID3DXEffectCompiler>
{
public:
    // Takes over the caller's reference: there is no AddRef here, yet the destructor releases, so
    // a caller that wants to keep using the effect must add its own reference first. `effect` must
    // not be null, as it is used at once.
    EffectCompiler(Effect* effect, std::string source) : m_effect(effect), m_source(std::move(source))
    {
        // Changes the effect itself, so the setting holds for other users of the same pointer and
        // is not undone when this wrapper goes away.
        m_effect->SetOffersEffectInterface(false);
    }
    // Gives back the reference taken over in the constructor. If it was the last one, handles
    // obtained through this object die with the effect.
    ~EffectCompiler() override { m_effect->Release(); }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        // ID3DXEffectCompiler derives from ID3DXBaseEffect, so the same pointer answers both ids.
        // ID3DXEffect is not among them, as this object has no drawing part.
        return win32::AnswerQuery(iid, iid == IID_ID3DXBaseEffect || iid == IID_ID3DXEffectCompiler, this,
                                  static_cast<ID3DXEffectCompiler*>(this), object);
    }

    // Compiles nothing: it hands out a copy of the source text given at creation, and the flags
    // have no influence. The result is a new buffer on each call, which the caller must release.
    HRESULT CompileEffect(DWORD /*flags*/, ID3DXBuffer** effect, ID3DXBuffer** errors) override
    {
        // Cleared before anything can fail, so a caller may test the error buffer after either
        // outcome.
        if (errors)
        {
            *errors = nullptr;
        }
        // A null `effect` is caught before the buffer is created. A failed allocation gives the
        // same D3DERR_INVALIDCALL, so the code does not tell the two apart.
        if (!effect || FAILED(D3DXCreateBuffer(static_cast<DWORD>(m_source.size()), effect)))
        {
            return D3DERR_INVALIDCALL;
        }
        // Copies exactly size() bytes without a terminating zero. Readers must go by the buffer's
        // size and not treat it as a C string.
        std::memcpy((*effect)->GetBufferPointer(), m_source.data(), m_source.size());
        return D3D_OK;
    }

    // From here on the calls pass through with arguments and results unchanged, so checks and
    // error codes are those of Effect.
    HRESULT GetDesc(D3DXEFFECT_DESC* desc) override { return m_effect->GetDesc(desc); }
    HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) override
    {
        return m_effect->GetParameterDesc(parameter, desc);
    }
    HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) override
    {
        return m_effect->GetTechniqueDesc(technique, desc);
    }
    HRESULT GetPassDesc(D3DXHANDLE pass, D3DXPASS_DESC* desc) override { return m_effect->GetPassDesc(pass, desc); }
    // Handles come from the wrapped effect and are not translated. They fit this object's other
    // methods, and do not carry over to another effect built from the same source.
    D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) override { return m_effect->GetParameter(parent, index); }
    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) override
    {
        return m_effect->GetParameterByName(parent, name);
    }
    D3DXHANDLE GetParameterBySemantic(D3DXHANDLE parent, const char* semantic) override
    {
        return m_effect->GetParameterBySemantic(parent, semantic);
    }
    D3DXHANDLE GetParameterElement(D3DXHANDLE parameter, UINT index) override
    {
        return m_effect->GetParameterElement(parameter, index);
    }
    D3DXHANDLE GetTechnique(UINT index) override { return m_effect->GetTechnique(index); }
    D3DXHANDLE GetTechniqueByName(const char* name) override { return m_effect->GetTechniqueByName(name); }
    D3DXHANDLE GetPass(D3DXHANDLE technique, UINT index) override { return m_effect->GetPass(technique, index); }
    D3DXHANDLE GetPassByName(D3DXHANDLE technique, const char* name) override
    {
        return m_effect->GetPassByName(technique, name);
    }
    D3DXHANDLE GetAnnotation(D3DXHANDLE object, UINT index) override { return m_effect->GetAnnotation(object, index); }
    D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, const char* name) override
    {
        return m_effect->GetAnnotationByName(object, name);
    }
    // A value set here changes the wrapped effect's parameter and can be read back through the
    // getters, but it does not alter what CompileEffect returns, since that comes from the stored
    // text.
    HRESULT SetValue(D3DXHANDLE parameter, const void* data, UINT bytes) override
    {
        return m_effect->SetValue(parameter, data, bytes);
    }
    HRESULT GetValue(D3DXHANDLE parameter, void* data, UINT bytes) override
    {
        return m_effect->GetValue(parameter, data, bytes);
    }
    HRESULT SetBool(D3DXHANDLE parameter, BOOL value) override { return m_effect->SetBool(parameter, value); }
    HRESULT GetBool(D3DXHANDLE parameter, BOOL* value) override { return m_effect->GetBool(parameter, value); }
    // `count` is in items of the method's type and is passed on unchecked: BOOLs here, and whole
    // vectors or matrices in the methods for those.
    HRESULT SetBoolArray(D3DXHANDLE parameter, const BOOL* values, UINT count) override
    {
        return m_effect->SetBoolArray(parameter, values, count);
    }
    HRESULT GetBoolArray(D3DXHANDLE parameter, BOOL* values, UINT count) override
    {
        return m_effect->GetBoolArray(parameter, values, count);
    }
    HRESULT SetInt(D3DXHANDLE parameter, INT value) override { return m_effect->SetInt(parameter, value); }
    HRESULT GetInt(D3DXHANDLE parameter, INT* value) override { return m_effect->GetInt(parameter, value); }
    HRESULT SetIntArray(D3DXHANDLE parameter, const INT* values, UINT count) override
    {
        return m_effect->SetIntArray(parameter, values, count);
    }
    HRESULT GetIntArray(D3DXHANDLE parameter, INT* values, UINT count) override
    {
        return m_effect->GetIntArray(parameter, values, count);
    }
    HRESULT SetFloat(D3DXHANDLE parameter, float value) override { return m_effect->SetFloat(parameter, value); }
    HRESULT GetFloat(D3DXHANDLE parameter, float* value) override { return m_effect->GetFloat(parameter, value); }
    HRESULT SetFloatArray(D3DXHANDLE parameter, const float* values, UINT count) override
    {
        return m_effect->SetFloatArray(parameter, values, count);
    }
    HRESULT GetFloatArray(D3DXHANDLE parameter, float* values, UINT count) override
    {
        return m_effect->GetFloatArray(parameter, values, count);
    }
    HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) override
    {
        return m_effect->SetVector(parameter, vector);
    }
    HRESULT GetVector(D3DXHANDLE parameter, D3DXVECTOR4* vector) override
    {
        return m_effect->GetVector(parameter, vector);
    }
    HRESULT SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count) override
    {
        return m_effect->SetVectorArray(parameter, vectors, count);
    }
    HRESULT GetVectorArray(D3DXHANDLE parameter, D3DXVECTOR4* vectors, UINT count) override
    {
        return m_effect->GetVectorArray(parameter, vectors, count);
    }
    HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override
    {
        return m_effect->SetMatrix(parameter, matrix);
    }
    HRESULT GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix) override
    {
        return m_effect->GetMatrix(parameter, matrix);
    }
    HRESULT SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) override
    {
        return m_effect->SetMatrixArray(parameter, matrices, count);
    }
    HRESULT GetMatrixArray(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count) override
    {
        return m_effect->GetMatrixArray(parameter, matrices, count);
    }
    HRESULT SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override
    {
        return m_effect->SetMatrixTranspose(parameter, matrix);
    }
    HRESULT GetMatrixTranspose(D3DXHANDLE parameter, D3DXMATRIX* matrix) override
    {
        return m_effect->GetMatrixTranspose(parameter, matrix);
    }
    HRESULT SetMatrixTransposeArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) override
    {
        return m_effect->SetMatrixTransposeArray(parameter, matrices, count);
    }
    HRESULT GetMatrixTransposeArray(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count) override
    {
        return m_effect->GetMatrixTransposeArray(parameter, matrices, count);
    }
    HRESULT SetString(D3DXHANDLE parameter, const char* text) override { return m_effect->SetString(parameter, text); }
    HRESULT GetString(D3DXHANDLE parameter, const char** text) override { return m_effect->GetString(parameter, text); }
    // No reference is added or released at this level; the texture's lifetime is a matter between
    // the caller and the effect.
    HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override
    {
        return m_effect->SetTexture(parameter, texture);
    }
    HRESULT GetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture) override
    {
        return m_effect->GetTexture(parameter, texture);
    }

private:
    // One owned reference, held from construction to destruction. It is never reassigned, so the
    // forwarding methods use it without a null check.
    Effect* m_effect;
    // Not changed after construction, so repeated CompileEffect calls give the same bytes.
    std::string m_source;
};
} // namespace

// On success the new object owns the caller's reference to `effect`. If memory runs out the result
// is null and the constructor has not run, so that reference is still the caller's to release, and
// the effect's interface setting is unchanged.
ID3DXEffectCompiler* CreateEffectCompiler(Effect* effect, std::string source)
{
    return new (std::nothrow) EffectCompiler(effect, std::move(source));
}
} // namespace d3dx9
