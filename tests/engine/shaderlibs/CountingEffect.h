/*
 * Sits between the code under test and a real effect. A call arrives here, may leave a trace in a
 * public counter or in the call log, and then goes on to the wrapped effect, whose result comes
 * back unchanged. Identity and lifetime are kept here instead: QueryInterface, AddRef and Release
 * work on this object's own count, and the wrapped effect is let go only when that count reaches
 * zero. Traces are written before forwarding, so the log shows the order in which calls came in,
 * including calls that the wrapped effect refuses.
 */
#pragma once
// An effect that forwards every call to a real one and counts the device-loss and reset notices it
// receives, records the pass calls and array lengths it is given, and can have its validation
// decided by the test. It answers the effect interfaces itself, so whoever adopts it keeps
// talking to it.
#include "platform/d3dx9/D3DX9Effect.h"

#include <functional>
#include <string>
#include <vector>

// Create it with new, since the last Release deletes it. Parameter, technique and pass handles
// come straight from the wrapped effect, so handles fetched through either object name the same
// things.
class CountingEffect final : public ID3DXEffect
{
public:
    // Takes over the caller's reference of `inner`.
    explicit CountingEffect(ID3DXEffect* inner) : m_pkInner(inner) {}

    // Handled here and not forwarded, because the wrapped effect would hand out its own pointer
    // and later calls would bypass the counters. Any identifier other than these two gets a null
    // pointer and E_NOINTERFACE.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_ID3DXEffect || iid == IID_ID3DXBaseEffect)
        {
            *object = static_cast<ID3DXEffect*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The count covers this wrapper alone; the wrapped effect keeps the single reference taken
    // over at construction, however many callers share the wrapper.
    ULONG AddRef() override { return ++m_uiRefs; }
    ULONG Release() override
    {
        // Kept in a local because the member is gone once the object deletes itself, and the
        // return below still needs the number.
        const ULONG left = --m_uiRefs;
        if (left == 0)
        {
            // Gives back the reference taken over at construction; it has to come before the
            // delete, which ends the life of the member holding the pointer.
            m_pkInner->Release();
            delete this;
        }
        return left;
    }
    HRESULT OnLostDevice() override
    {
        // Counted before forwarding, so a notice is counted even when the wrapped effect reports
        // failure.
        ++m_iLost;
        return m_pkInner->OnLostDevice();
    }
    HRESULT OnResetDevice() override
    {
        ++m_iReset;
        return m_pkInner->OnResetDevice();
    }
    HRESULT GetDesc(D3DXEFFECT_DESC* desc) override { return m_pkInner->GetDesc(desc); }
    HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) override
    {
        return m_pkInner->GetParameterDesc(parameter, desc);
    }
    HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) override
    {
        return m_pkInner->GetTechniqueDesc(technique, desc);
    }
    HRESULT GetPassDesc(D3DXHANDLE pass, D3DXPASS_DESC* desc) override { return m_pkInner->GetPassDesc(pass, desc); }
    D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) override { return m_pkInner->GetParameter(parent, index); }
    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) override
    {
        return m_pkInner->GetParameterByName(parent, name);
    }
    D3DXHANDLE GetParameterBySemantic(D3DXHANDLE parent, const char* semantic) override
    {
        return m_pkInner->GetParameterBySemantic(parent, semantic);
    }
    D3DXHANDLE GetParameterElement(D3DXHANDLE parameter, UINT index) override
    {
        return m_pkInner->GetParameterElement(parameter, index);
    }
    D3DXHANDLE GetTechnique(UINT index) override { return m_pkInner->GetTechnique(index); }
    D3DXHANDLE GetTechniqueByName(const char* name) override { return m_pkInner->GetTechniqueByName(name); }
    D3DXHANDLE GetPass(D3DXHANDLE technique, UINT index) override { return m_pkInner->GetPass(technique, index); }
    D3DXHANDLE GetPassByName(D3DXHANDLE technique, const char* name) override
    {
        return m_pkInner->GetPassByName(technique, name);
    }
    D3DXHANDLE GetAnnotation(D3DXHANDLE object, UINT index) override { return m_pkInner->GetAnnotation(object, index); }
    D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, const char* name) override
    {
        return m_pkInner->GetAnnotationByName(object, name);
    }
    HRESULT SetValue(D3DXHANDLE parameter, const void* data, UINT bytes) override
    {
        return m_pkInner->SetValue(parameter, data, bytes);
    }
    HRESULT GetValue(D3DXHANDLE parameter, void* data, UINT bytes) override
    {
        return m_pkInner->GetValue(parameter, data, bytes);
    }
    HRESULT SetBool(D3DXHANDLE parameter, BOOL value) override { return m_pkInner->SetBool(parameter, value); }
    HRESULT GetBool(D3DXHANDLE parameter, BOOL* value) override { return m_pkInner->GetBool(parameter, value); }
    HRESULT SetBoolArray(D3DXHANDLE parameter, const BOOL* values, UINT count) override
    {
        // The entry holds the count as the caller gave it, whatever the wrapped effect then
        // returns: three values give "SetBoolArray 3". The parameter is not recorded.
        m_kCalls.push_back("SetBoolArray " + std::to_string(count));
        return m_pkInner->SetBoolArray(parameter, values, count);
    }
    HRESULT GetBoolArray(D3DXHANDLE parameter, BOOL* values, UINT count) override
    {
        return m_pkInner->GetBoolArray(parameter, values, count);
    }
    HRESULT SetInt(D3DXHANDLE parameter, INT value) override { return m_pkInner->SetInt(parameter, value); }
    HRESULT GetInt(D3DXHANDLE parameter, INT* value) override { return m_pkInner->GetInt(parameter, value); }
    // Forwarded without an entry in m_kCalls, as are SetValue and the setters for single values.
    HRESULT SetIntArray(D3DXHANDLE parameter, const INT* values, UINT count) override
    {
        return m_pkInner->SetIntArray(parameter, values, count);
    }
    HRESULT GetIntArray(D3DXHANDLE parameter, INT* values, UINT count) override
    {
        return m_pkInner->GetIntArray(parameter, values, count);
    }
    HRESULT SetFloat(D3DXHANDLE parameter, float value) override { return m_pkInner->SetFloat(parameter, value); }
    HRESULT GetFloat(D3DXHANDLE parameter, float* value) override { return m_pkInner->GetFloat(parameter, value); }
    HRESULT SetFloatArray(D3DXHANDLE parameter, const float* values, UINT count) override
    {
        // The length is in floats, not in registers: a float4 set this way gives "SetFloatArray
        // 4".
        m_kCalls.push_back("SetFloatArray " + std::to_string(count));
        return m_pkInner->SetFloatArray(parameter, values, count);
    }
    HRESULT GetFloatArray(D3DXHANDLE parameter, float* values, UINT count) override
    {
        return m_pkInner->GetFloatArray(parameter, values, count);
    }
    HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) override
    {
        return m_pkInner->SetVector(parameter, vector);
    }
    HRESULT GetVector(D3DXHANDLE parameter, D3DXVECTOR4* vector) override
    {
        return m_pkInner->GetVector(parameter, vector);
    }
    HRESULT SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count) override
    {
        // Here the length is in whole vectors, so eight floats sent as two vectors give
        // "SetVectorArray 2", where SetFloatArray would log 8.
        m_kCalls.push_back("SetVectorArray " + std::to_string(count));
        return m_pkInner->SetVectorArray(parameter, vectors, count);
    }
    HRESULT GetVectorArray(D3DXHANDLE parameter, D3DXVECTOR4* vectors, UINT count) override
    {
        return m_pkInner->GetVectorArray(parameter, vectors, count);
    }
    HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override
    {
        return m_pkInner->SetMatrix(parameter, matrix);
    }
    HRESULT GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix) override
    {
        return m_pkInner->GetMatrix(parameter, matrix);
    }
    HRESULT SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) override
    {
        m_kCalls.push_back("SetMatrixArray " + std::to_string(count));
        return m_pkInner->SetMatrixArray(parameter, matrices, count);
    }
    HRESULT GetMatrixArray(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count) override
    {
        return m_pkInner->GetMatrixArray(parameter, matrices, count);
    }
    HRESULT SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override
    {
        return m_pkInner->SetMatrixTranspose(parameter, matrix);
    }
    HRESULT GetMatrixTranspose(D3DXHANDLE parameter, D3DXMATRIX* matrix) override
    {
        return m_pkInner->GetMatrixTranspose(parameter, matrix);
    }
    HRESULT SetMatrixTransposeArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) override
    {
        m_kCalls.push_back("SetMatrixTransposeArray " + std::to_string(count));
        return m_pkInner->SetMatrixTransposeArray(parameter, matrices, count);
    }
    HRESULT GetMatrixTransposeArray(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count) override
    {
        return m_pkInner->GetMatrixTransposeArray(parameter, matrices, count);
    }
    HRESULT SetString(D3DXHANDLE parameter, const char* text) override { return m_pkInner->SetString(parameter, text); }
    HRESULT GetString(D3DXHANDLE parameter, const char** text) override
    {
        return m_pkInner->GetString(parameter, text);
    }
    HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override
    {
        return m_pkInner->SetTexture(parameter, texture);
    }
    HRESULT GetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture) override
    {
        return m_pkInner->GetTexture(parameter, texture);
    }
    HRESULT GetDevice(IDirect3DDevice9** device) override { return m_pkInner->GetDevice(device); }
    HRESULT SetTechnique(D3DXHANDLE technique) override { return m_pkInner->SetTechnique(technique); }
    D3DXHANDLE GetCurrentTechnique() override { return m_pkInner->GetCurrentTechnique(); }
    // With m_kValidate set, the wrapped effect is not asked at all and the function's HRESULT is
    // the answer, so a test can fail a technique that the device would accept. An empty function
    // falls through to the real validation.
    HRESULT ValidateTechnique(D3DXHANDLE technique) override
    {
        return m_kValidate ? m_kValidate(technique) : m_pkInner->ValidateTechnique(technique);
    }
    // m_kValidate is not consulted here; the search runs inside the wrapped effect, on its own
    // verdicts.
    HRESULT FindNextValidTechnique(D3DXHANDLE technique, D3DXHANDLE* next) override
    {
        return m_pkInner->FindNextValidTechnique(technique, next);
    }
    BOOL IsParameterUsed(D3DXHANDLE parameter, D3DXHANDLE technique) override
    {
        return m_pkInner->IsParameterUsed(parameter, technique);
    }
    HRESULT Begin(UINT* passes, DWORD flags) override
    {
        // The flags are logged in decimal: flags of 7 give "Begin 7". The number of passes is not
        // logged; it reaches the caller through `passes`.
        m_kCalls.push_back("Begin " + std::to_string(flags));
        return m_pkInner->Begin(passes, flags);
    }
    HRESULT BeginPass(UINT pass) override
    {
        m_kCalls.push_back("BeginPass " + std::to_string(pass));
        return m_pkInner->BeginPass(pass);
    }
    // Forwarded without a log entry, so a commit between BeginPass and EndPass does not show in
    // m_kCalls.
    HRESULT CommitChanges() override { return m_pkInner->CommitChanges(); }
    HRESULT EndPass() override
    {
        m_kCalls.push_back("EndPass");
        return m_pkInner->EndPass();
    }
    HRESULT End() override
    {
        m_kCalls.push_back("End");
        return m_pkInner->End();
    }
    HRESULT SetStateManager(ID3DXEffectStateManager* manager) override { return m_pkInner->SetStateManager(manager); }
    HRESULT GetStateManager(ID3DXEffectStateManager** manager) override { return m_pkInner->GetStateManager(manager); }

    // Both counters run for the life of the wrapper and nothing here sets them back, so compare
    // against a value read earlier.
    int m_iLost = 0;
    int m_iReset = 0;
    // Pass calls ("Begin 7", "BeginPass 0", "EndPass", "End") and array setters with their lengths.
    std::vector<std::string> m_kCalls;
    // Answers ValidateTechnique in place of the real effect when set.
    std::function<HRESULT(D3DXHANDLE)> m_kValidate;

private:
    // Owned through one reference. It must not be null, as the forwarding calls use it without a
    // check.
    ID3DXEffect* m_pkInner;
    // Starts at one, the reference of whoever called new, so one Release with no AddRef before it
    // already destroys the wrapper.
    ULONG m_uiRefs = 1;
};
