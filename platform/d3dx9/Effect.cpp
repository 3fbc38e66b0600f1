/*
 * Implements a D3DX effect on top of already compiled effect data: parameters, techniques and
 * passes are looked up by handle, and their values are pushed to a Direct3D 9 device or to a state
 * manager. Handles are the addresses of objects owned by m_data, recorded in m_handles so that a
 * pointer can be told apart from a name. Setters convert numeric values to floats in the
 * parameter's storage, and nothing reaches the device until a pass begins or CommitChanges runs.
 * Drawing follows Begin, BeginPass, optional CommitChanges, EndPass and End, with m_begun and
 * m_activePass rejecting calls out of order. Begin records the states the technique's passes will
 * change, and End puts them back.
 */
#include "platform/d3dx9/Effect.h"
#include "platform/d3dx9/HandOutDevice.h"

#include "platform/d3dx9/ConstantLayout.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

// Callers compare these identifiers by value, so the bytes must stay as they are; QueryInterface
// tests the first two.
const IID IID_ID3DXBaseEffect = {0x017c18ac, 0x103f, 0x4417, {0x8c, 0x51, 0x6b, 0xf6, 0xef, 0x1e, 0x56, 0xbe}};
const IID IID_ID3DXEffect = {0xf6ceb4b3, 0x4e4c, 0x40dd, {0xb8, 0x83, 0x8d, 0x8d, 0xe5, 0xea, 0x0c, 0xd5}};
const IID IID_ID3DXEffectCompiler = {0x51b8a949, 0x1a31, 0x47e6, {0xbe, 0xa0, 0x4b, 0x30, 0xdb, 0x53, 0xf1, 0xe0}};
const IID IID_ID3DXEffectStateManager = {0x79aab587, 0x6dbc, 0x4fa7, {0x82, 0xde, 0x37, 0xfa, 0x17, 0x81, 0xc5, 0xce}};

namespace d3dx9
{
namespace
{
// Vertex shader samplers are addressed from this number up, so vertex sampler register 2 becomes
// device sampler 259, while pixel samplers use their register number directly.
constexpr DWORD kVertexSamplerBase = 257; // D3DVERTEXTEXTURESAMPLER0

D3DXHANDLE ToHandle(const void* object)
{
    return static_cast<D3DXHANDLE>(object);
}

} // namespace

// The data is moved into m_data before anything is registered, so the recorded addresses are those
// of the objects the effect keeps. Annotations are registered as parameters too, which lets the
// ordinary getters read them. The first technique becomes the current one, or none when the list
// is empty.
Effect::Effect(IDirect3DDevice9* device, EffectData data) : m_device(device), m_data(std::move(data))
{
    if (m_device)
    {
        m_device->AddRef();
    }
    for (auto& p : m_data.parameters)
    {
        RegisterParam(p.get());
    }
    for (auto& t : m_data.techniques)
    {
        Register(t.get(), Kind::Technique);
        for (auto& a : t->annotations)
        {
            RegisterParam(a.get());
        }
        for (auto& pass : t->passes)
        {
            Register(pass.get(), Kind::Pass);
            for (auto& a : pass->annotations)
            {
                RegisterParam(a.get());
            }
        }
    }
    m_technique = m_data.techniques.empty() ? nullptr : m_data.techniques.front().get();
}

Effect::~Effect()
{
    // An effect destroyed between Begin and End still has to restore the device. This comes before
    // the releases below because restoring goes through the manager or the device.
    if (m_begun)
    {
        End();
    }
    if (m_manager)
    {
        m_manager->Release();
    }
    if (m_device)
    {
        m_device->Release();
    }
}

void Effect::Register(const void* object, Kind kind)
{
    m_handles.emplace_back(object, kind);
}

// Recurses so that annotations at any depth get handles. Each object must stay at its address for
// the life of the effect, since m_handles keeps a bare pointer.
void Effect::RegisterParam(EffectParam* param)
{
    Register(param, Kind::Parameter);
    for (auto& a : param->annotations)
    {
        RegisterParam(a.get());
    }
}

HRESULT Effect::QueryInterface(REFIID iid, void** object)
{
    // The full effect interface is offered only when m_offersEffect is set; otherwise a request
    // for it does not match here, while the base effect interface always does.
    return win32::AnswerQuery(iid, iid == IID_ID3DXBaseEffect || (m_offersEffect && iid == IID_ID3DXEffect), this,
                              static_cast<ID3DXEffect*>(this), object);
}

ULONG Effect::AddRef()
{
    return ++m_refs;
}

ULONG Effect::Release()
{
    const ULONG left = --m_refs;
    if (left == 0)
    {
        delete this;
    }
    return left;
}

// Compares addresses only and never reads through the handle, so a name or an unknown pointer
// simply gives None. The search is linear over the registered objects, and nearly every call that
// takes a handle pays for it.
Effect::Kind Effect::KindOf(D3DXHANDLE handle) const
{
    for (const auto& [object, kind] : m_handles)
    {
        if (ToHandle(object) == handle)
        {
            return kind;
        }
    }
    return Kind::None;
}

// A handle is one of ours, or (as D3DX allows) the name of a top-level parameter.
EffectParam* Effect::Param(D3DXHANDLE handle) const
{
    if (!handle)
    {
        return nullptr;
    }
    const Kind kind = KindOf(handle);
    if (kind == Kind::Parameter)
    {
        return const_cast<EffectParam*>(reinterpret_cast<const EffectParam*>(handle));
    }
    // A registered technique or pass is refused here, because its bytes are an object and must not
    // be read as a name. Anything unregistered is taken for a null-terminated string below, so
    // callers must pass a live handle or a real name.
    if (kind != Kind::None)
    {
        return nullptr;
    }
    return m_data.FindParameter(handle);
}

// Works like Param: a registered technique is returned directly, a handle of another kind is
// refused, and any other pointer is compared as a technique name, case-sensitively.
EffectTechnique* Effect::Technique(D3DXHANDLE handle) const
{
    if (!handle)
    {
        return nullptr;
    }
    const Kind kind = KindOf(handle);
    if (kind == Kind::Technique)
    {
        return const_cast<EffectTechnique*>(reinterpret_cast<const EffectTechnique*>(handle));
    }
    if (kind != Kind::None)
    {
        return nullptr;
    }
    for (const auto& t : m_data.techniques)
    {
        if (t->name == handle)
        {
            return t.get();
        }
    }
    return nullptr;
}

// Passes are found by handle only. A name gives null here, as pass names are looked up inside a
// technique by GetPassByName.
EffectPass* Effect::Pass(D3DXHANDLE handle) const
{
    if (KindOf(handle) != Kind::Pass)
    {
        return nullptr;
    }
    return const_cast<EffectPass*>(reinterpret_cast<const EffectPass*>(handle));
}

HRESULT Effect::GetDesc(D3DXEFFECT_DESC* desc)
{
    if (!desc)
    {
        return D3DERR_INVALIDCALL;
    }
    desc->Creator = "Menagerie effect compiler";
    // Counts top-level parameters only; annotations and array elements have handles but are not
    // included.
    desc->Parameters = static_cast<UINT>(m_data.parameters.size());
    desc->Techniques = static_cast<UINT>(m_data.techniques.size());
    desc->Functions = m_data.functions;
    return D3D_OK;
}

HRESULT Effect::GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc)
{
    EffectParam* p = Param(parameter);
    if (!p || !desc)
    {
        return D3DERR_INVALIDCALL;
    }
    // The strings still belong to the parameter, so the caller must not free them or use them
    // after the effect is gone.
    desc->Name = p->name.c_str();
    desc->Semantic = p->semantic.empty() ? nullptr : p->semantic.c_str();
    desc->Class = p->cls;
    desc->Type = p->type;
    desc->Rows = p->rows;
    desc->Columns = p->columns;
    desc->Elements = p->elements;
    desc->Annotations = static_cast<UINT>(p->annotations.size());
    desc->StructMembers = 0;
    desc->Flags = 0;
    const bool numeric = p->type == D3DXPT_FLOAT || p->type == D3DXPT_INT || p->type == D3DXPT_BOOL;
    // Elements is 0 for a parameter that is not an array, hence the max with 1. A float4x4 gives 4
    // * 4 * 4 * 1 = 64 bytes, and an array of three gives 192.
    desc->Bytes = numeric ? p->rows * p->columns * 4 * std::max(1u, p->elements) : 4;
    return D3D_OK;
}

HRESULT Effect::GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc)
{
    EffectTechnique* t = Technique(technique);
    if (!t || !desc)
    {
        return D3DERR_INVALIDCALL;
    }
    desc->Name = t->name.empty() ? nullptr : t->name.c_str();
    desc->Passes = static_cast<UINT>(t->passes.size());
    desc->Annotations = static_cast<UINT>(t->annotations.size());
    return D3D_OK;
}

HRESULT Effect::GetPassDesc(D3DXHANDLE pass, D3DXPASS_DESC* desc)
{
    EffectPass* p = Pass(pass);
    if (!p || !desc)
    {
        return D3DERR_INVALIDCALL;
    }
    desc->Name = p->name.empty() ? nullptr : p->name.c_str();
    desc->Annotations = static_cast<UINT>(p->annotations.size());
    // These point into the pass's own bytecode, and null means the pass has no compiled shader of
    // that kind.
    desc->pVertexShaderFunction = p->vertexCode.empty() ? nullptr : p->vertexCode.data();
    desc->pPixelShaderFunction = p->pixelCode.empty() ? nullptr : p->pixelCode.data();
    return D3D_OK;
}

D3DXHANDLE Effect::GetParameter(D3DXHANDLE parent, UINT index)
{
    // With a parent, the index picks an array element; without one, it picks a top-level
    // parameter. An index past the end gives null either way.
    if (parent)
    {
        return GetParameterElement(parent, index);
    }
    return index < m_data.parameters.size() ? ToHandle(m_data.parameters[index].get()) : nullptr;
}

D3DXHANDLE Effect::GetParameterByName(D3DXHANDLE parent, const char* name)
{
    if (parent || !name)
    {
        return nullptr;
    }
    EffectParam* p = m_data.FindParameter(name);
    return p ? ToHandle(p) : nullptr;
}

D3DXHANDLE Effect::GetParameterBySemantic(D3DXHANDLE parent, const char* semantic)
{
    // Only top-level parameters are searched, so a parent never matches. Unlike names in the
    // technique lookup, semantics are compared without regard to case.
    if (parent || !semantic)
    {
        return nullptr;
    }
    for (const auto& p : m_data.parameters)
    {
        if (strcasecmp(p->semantic.c_str(), semantic) == 0)
        {
            return ToHandle(p.get());
        }
    }
    return nullptr;
}

// Makes element handles on demand. The first request for an index creates a small parameter that
// points back to its array, and later requests return the same one, so a handle stays stable.
// Elements of elements are refused, as are indices at or beyond the element count.
D3DXHANDLE Effect::GetParameterElement(D3DXHANDLE parameter, UINT index)
{
    EffectParam* p = Param(parameter);
    if (!p || p->owner || index >= p->elements)
    {
        return nullptr;
    }
    for (const auto& e : p->elementHandles)
    {
        if (e->element == index)
        {
            return ToHandle(e.get());
        }
    }
    auto element = std::make_unique<EffectParam>();
    element->name = p->name;
    element->semantic = p->semantic;
    element->cls = p->cls;
    element->type = p->type;
    element->rows = p->rows;
    element->columns = p->columns;
    // The element stores no values itself; owner and element are what Values uses to find its
    // slice of the array's storage.
    element->owner = p;
    element->element = index;
    // Without registration the new handle would be taken for a name by Param. Moving the
    // unique_ptr afterwards does not move the object, so the recorded address stays right.
    Register(element.get(), Kind::Parameter);
    p->elementHandles.push_back(std::move(element));
    return ToHandle(p->elementHandles.back().get());
}

D3DXHANDLE Effect::GetTechnique(UINT index)
{
    return index < m_data.techniques.size() ? ToHandle(m_data.techniques[index].get()) : nullptr;
}

D3DXHANDLE Effect::GetTechniqueByName(const char* name)
{
    if (!name)
    {
        return nullptr;
    }
    for (const auto& t : m_data.techniques)
    {
        if (t->name == name)
        {
            return ToHandle(t.get());
        }
    }
    return nullptr;
}

D3DXHANDLE Effect::GetPass(D3DXHANDLE technique, UINT index)
{
    EffectTechnique* t = Technique(technique);
    return t && index < t->passes.size() ? ToHandle(t->passes[index].get()) : nullptr;
}

D3DXHANDLE Effect::GetPassByName(D3DXHANDLE technique, const char* name)
{
    EffectTechnique* t = Technique(technique);
    if (!t || !name)
    {
        return nullptr;
    }
    for (const auto& p : t->passes)
    {
        if (p->name == name)
        {
            return ToHandle(p.get());
        }
    }
    return nullptr;
}

// Tries the object as a technique, then a pass, then a parameter. The order matters for names: a
// string that names both a technique and a parameter finds the technique's annotations.
D3DXHANDLE Effect::GetAnnotation(D3DXHANDLE object, UINT index)
{
    const std::vector<std::unique_ptr<EffectParam>>* list = nullptr;
    if (EffectTechnique* t = Technique(object))
    {
        list = &t->annotations;
    }
    else if (EffectPass* p = Pass(object))
    {
        list = &p->annotations;
    }
    else if (EffectParam* param = Param(object))
    {
        // Elements are created without annotations, so an element answers with those of its array.
        list = &(param->owner ? param->owner : param)->annotations;
    }
    return list && index < list->size() ? ToHandle((*list)[index].get()) : nullptr;
}

D3DXHANDLE Effect::GetAnnotationByName(D3DXHANDLE object, const char* name)
{
    if (!name)
    {
        return nullptr;
    }
    // The loop has no bound of its own: GetAnnotation returns null past the last annotation, or at
    // once for an unknown object, and that ends it.
    for (UINT i = 0;; ++i)
    {
        D3DXHANDLE a = GetAnnotation(object, i);
        if (!a)
        {
            return nullptr;
        }
        if (reinterpret_cast<const EffectParam*>(a)->name == name)
        {
            return a;
        }
    }
}

// Finds the floats behind a parameter, which the read and write helpers share. The pointer goes
// straight into the stored vector, so writing through it changes the parameter. Whenever null is
// returned, count is 0.
float* Effect::Values(EffectParam* param, std::size_t& count) const
{
    if (param->owner)
    {
        const std::size_t size = param->ValueCount();
        const std::size_t offset = size * param->element;
        // An element is valid only if its whole slice lies inside the array's storage. With 4
        // values per element, element 2 starts at offset 8 and needs the array to hold at least 12
        // floats.
        if (offset + size > param->owner->values.size())
        {
            count = 0;
            return nullptr;
        }
        count = size;
        return param->owner->values.data() + offset;
    }
    count = param->values.size();
    return param->values.empty() ? nullptr : param->values.data();
}

// The numeric setters end here. Writing stops at the shorter of the two lengths: 16 floats sent to
// a parameter holding 4 store the first 4, and 2 floats sent to it leave the last 2 unchanged.
// Both cases return success.
HRESULT Effect::WriteFloats(D3DXHANDLE handle, const float* values, std::size_t count)
{
    EffectParam* p = Param(handle);
    if (!p || !values)
    {
        return D3DERR_INVALIDCALL;
    }
    std::size_t size = 0;
    float* storage = Values(p, size);
    if (!storage)
    {
        return D3DERR_INVALIDCALL;
    }
    std::copy(values, values + std::min(size, count), storage);
    return D3D_OK;
}

// Tells an array setter how many of the caller's items to read. The division rounds up so that a
// partly used last item is still read: 6 stored floats at 4 per item give (6 + 3) / 4 = 2 items.
// The result never exceeds count, and it is 0 for an unknown handle or an item size of 0.
UINT Effect::ItemsToWrite(D3DXHANDLE handle, std::size_t perItem, UINT count) const
{
    EffectParam* p = Param(handle);
    if (!p || perItem == 0)
    {
        return 0;
    }
    std::size_t size = 0;
    Values(p, size);
    const std::size_t items = (size + perItem - 1) / perItem;
    return static_cast<UINT>(std::min<std::size_t>(items, count));
}

HRESULT Effect::ReadFloats(D3DXHANDLE handle, float* values, std::size_t count)
{
    EffectParam* p = Param(handle);
    if (!p || !values)
    {
        return D3DERR_INVALIDCALL;
    }
    std::size_t size = 0;
    const float* storage = Values(p, size);
    if (!storage)
    {
        return D3DERR_INVALIDCALL;
    }
    // Asking for more than is stored is allowed, and the surplus reads as zero. On failure the
    // output is left untouched, because the checks come first.
    std::fill(values, values + count, 0.0f);
    std::copy(storage, storage + std::min(size, count), values);
    return D3D_OK;
}

HRESULT Effect::SetValue(D3DXHANDLE parameter, const void* data, UINT bytes)
{
    EffectParam* p = Param(parameter);
    if (!p || !data)
    {
        return D3DERR_INVALIDCALL;
    }
    if (IsTextureType(p->type))
    {
        // For a texture the data is a pointer, not numbers. It is copied out with memcpy because
        // the buffer need not be aligned, then passed to SetTexture, which handles the reference
        // counts.
        if (bytes < sizeof(IDirect3DBaseTexture9*))
        {
            return D3DERR_INVALIDCALL;
        }
        IDirect3DBaseTexture9* texture = nullptr;
        std::memcpy(&texture, data, sizeof texture);
        return SetTexture(parameter, texture);
    }
    // Only whole 4-byte values are used, so 10 bytes give two values and the last two bytes are
    // ignored.
    std::vector<float> floats(bytes / 4);
    for (std::size_t i = 0; i < floats.size(); ++i)
    {
        // Float parameters take the bytes as they are. For other types each 4 bytes are an integer
        // that is converted: the integer 3 is stored as 3.0f, and a non-zero bool as 1.0f.
        if (p->type == D3DXPT_FLOAT)
        {
            std::memcpy(&floats[i], static_cast<const std::uint8_t*>(data) + i * 4, 4);
        }
        else
        {
            std::int32_t v = 0;
            std::memcpy(&v, static_cast<const std::uint8_t*>(data) + i * 4, 4);
            floats[i] = p->type == D3DXPT_BOOL ? (v ? 1.0f : 0.0f) : static_cast<float>(v);
        }
    }
    return WriteFloats(parameter, floats.data(), floats.size());
}

HRESULT Effect::GetValue(D3DXHANDLE parameter, void* data, UINT bytes)
{
    EffectParam* p = Param(parameter);
    if (!p || !data)
    {
        return D3DERR_INVALIDCALL;
    }
    if (IsTextureType(p->type))
    {
        IDirect3DBaseTexture9* texture = nullptr;
        // GetTexture adds a reference, so a caller who reads a texture this way owns one and must
        // release it. The size is tested first, so no reference is taken when the pointer would
        // not fit.
        if (bytes < sizeof texture || FAILED(GetTexture(parameter, &texture)))
        {
            return D3DERR_INVALIDCALL;
        }
        std::memcpy(data, &texture, sizeof texture);
        return D3D_OK;
    }
    std::vector<float> floats(bytes / 4);
    if (FAILED(ReadFloats(parameter, floats.data(), floats.size())))
    {
        return D3DERR_INVALIDCALL;
    }
    for (std::size_t i = 0; i < floats.size(); ++i)
    {
        if (p->type == D3DXPT_FLOAT)
        {
            std::memcpy(static_cast<std::uint8_t*>(data) + i * 4, &floats[i], 4);
        }
        else
        {
            // Reverses the conversion in SetValue, so callers get integers back, with bools as
            // exactly 0 or 1. Values beyond the stored ones come out as zero.
            const std::int32_t v = p->type == D3DXPT_BOOL ? (floats[i] != 0.0f) : static_cast<std::int32_t>(floats[i]);
            std::memcpy(static_cast<std::uint8_t*>(data) + i * 4, &v, 4);
        }
    }
    return D3D_OK;
}

HRESULT Effect::SetBool(D3DXHANDLE parameter, BOOL value)
{
    // Any non-zero BOOL is stored as 1.0f. Only the first value of the parameter is written, so
    // the rest of a vector or an array keeps its contents.
    const float v = value ? 1.0f : 0.0f;
    return WriteFloats(parameter, &v, 1);
}

HRESULT Effect::GetBool(D3DXHANDLE parameter, BOOL* value)
{
    float v = 0;
    if (!value || FAILED(ReadFloats(parameter, &v, 1)))
    {
        return D3DERR_INVALIDCALL;
    }
    *value = v != 0.0f;
    return D3D_OK;
}

HRESULT Effect::SetBoolArray(D3DXHANDLE parameter, const BOOL* values, UINT count)
{
    if (!values)
    {
        return D3DERR_INVALIDCALL;
    }
    // Callers size arrays from buffers that may outgrow the parameter: read only what fits.
    count = ItemsToWrite(parameter, 1, count);
    std::vector<float> v(count);
    for (UINT i = 0; i < count; ++i)
    {
        v[i] = values[i] ? 1.0f : 0.0f;
    }
    return WriteFloats(parameter, v.data(), v.size());
}

HRESULT Effect::GetBoolArray(D3DXHANDLE parameter, BOOL* values, UINT count)
{
    std::vector<float> v(count);
    if (!values || FAILED(ReadFloats(parameter, v.data(), count)))
    {
        return D3DERR_INVALIDCALL;
    }
    // Positions past the end of the parameter were filled with zero by ReadFloats, so they read as
    // false.
    for (UINT i = 0; i < count; ++i)
    {
        values[i] = v[i] != 0.0f;
    }
    return D3D_OK;
}

HRESULT Effect::SetInt(D3DXHANDLE parameter, INT value)
{
    const float v = static_cast<float>(value);
    return WriteFloats(parameter, &v, 1);
}

HRESULT Effect::GetInt(D3DXHANDLE parameter, INT* value)
{
    float v = 0;
    if (!value || FAILED(ReadFloats(parameter, &v, 1)))
    {
        return D3DERR_INVALIDCALL;
    }
    *value = static_cast<INT>(v);
    return D3D_OK;
}

HRESULT Effect::SetIntArray(D3DXHANDLE parameter, const INT* values, UINT count)
{
    if (!values)
    {
        return D3DERR_INVALIDCALL;
    }
    // The count has to be reduced first, because the vector constructor on the next line reads
    // that many integers from the caller's array while converting them to floats.
    count = ItemsToWrite(parameter, 1, count);
    std::vector<float> v(values, values + count);
    return WriteFloats(parameter, v.data(), v.size());
}

HRESULT Effect::GetIntArray(D3DXHANDLE parameter, INT* values, UINT count)
{
    std::vector<float> v(count);
    if (!values || FAILED(ReadFloats(parameter, v.data(), count)))
    {
        return D3DERR_INVALIDCALL;
    }
    for (UINT i = 0; i < count; ++i)
    {
        values[i] = static_cast<INT>(v[i]);
    }
    return D3D_OK;
}

HRESULT Effect::SetFloat(D3DXHANDLE parameter, float value)
{
    return WriteFloats(parameter, &value, 1);
}

HRESULT Effect::GetFloat(D3DXHANDLE parameter, float* value)
{
    // ReadFloats rejects a null output pointer, so no check is needed here.
    return ReadFloats(parameter, value, 1);
}

HRESULT Effect::SetFloatArray(D3DXHANDLE parameter, const float* values, UINT count)
{
    // WriteFloats reads no more than the parameter holds.
    return WriteFloats(parameter, values, count);
}

HRESULT Effect::GetFloatArray(D3DXHANDLE parameter, float* values, UINT count)
{
    return ReadFloats(parameter, values, count);
}

HRESULT Effect::SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector)
{
    return SetVectorArray(parameter, vector, 1);
}

HRESULT Effect::GetVector(D3DXHANDLE parameter, D3DXVECTOR4* vector)
{
    return GetVectorArray(parameter, vector, 1);
}

HRESULT Effect::SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count)
{
    EffectParam* p = Param(parameter);
    if (!p || !vectors)
    {
        return D3DERR_INVALIDCALL;
    }
    // Each vector fills one row of the parameter.
    const UINT width = std::min(4u, p->columns);
    // The limit follows the row width. For a float3 array of two, the storage holds 6 floats, so a
    // caller passing 5 vectors has just the first 2 read.
    count = ItemsToWrite(parameter, width, count);
    std::vector<float> v;
    for (UINT i = 0; i < count; ++i)
    {
        const float row[4] = {vectors[i].x, vectors[i].y, vectors[i].z, vectors[i].w};
        // Rows are packed without padding, so a float3 parameter takes x, y and z from each vector
        // and drops w.
        v.insert(v.end(), row, row + width);
    }
    return WriteFloats(parameter, v.data(), v.size());
}

HRESULT Effect::GetVectorArray(D3DXHANDLE parameter, D3DXVECTOR4* vectors, UINT count)
{
    EffectParam* p = Param(parameter);
    if (!p || !vectors)
    {
        return D3DERR_INVALIDCALL;
    }
    const UINT width = std::min(4u, p->columns);
    std::vector<float> v(static_cast<std::size_t>(count) * width);
    if (FAILED(ReadFloats(parameter, v.data(), v.size())))
    {
        return D3DERR_INVALIDCALL;
    }
    for (UINT i = 0; i < count; ++i)
    {
        // Components the parameter lacks come back as 0, so a float3 is returned with w equal to
        // 0.
        float row[4] = {0, 0, 0, 0};
        std::copy(v.begin() + i * width, v.begin() + (i + 1) * width, row);
        vectors[i] = {row[0], row[1], row[2], row[3]};
    }
    return D3D_OK;
}

// Copies the top-left rows by columns part of each matrix, row after row and without gaps, into
// the parameter. Since the source is a 4x4 matrix, the parameter's rows and columns must not
// exceed 4.
HRESULT Effect::SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count)
{
    EffectParam* p = Param(parameter);
    if (!p || !matrices)
    {
        return D3DERR_INVALIDCALL;
    }
    count = ItemsToWrite(parameter, static_cast<std::size_t>(p->rows) * p->columns, count);
    std::vector<float> v;
    for (UINT i = 0; i < count; ++i)
    {
        for (UINT r = 0; r < p->rows; ++r)
        {
            for (UINT c = 0; c < p->columns; ++c)
            {
                v.push_back(matrices[i].m[r][c]);
            }
        }
    }
    return WriteFloats(parameter, v.data(), v.size());
}

HRESULT Effect::GetMatrixArray(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count)
{
    EffectParam* p = Param(parameter);
    if (!p || !matrices)
    {
        return D3DERR_INVALIDCALL;
    }
    const UINT size = p->rows * p->columns;
    std::vector<float> v(static_cast<std::size_t>(count) * size);
    if (FAILED(ReadFloats(parameter, v.data(), v.size())))
    {
        return D3DERR_INVALIDCALL;
    }
    for (UINT i = 0; i < count; ++i)
    {
        // Cells outside the parameter's size keep their identity values, so a 4x3 parameter comes
        // back with 0, 0, 0, 1 as its last column.
        D3DXMatrixIdentity(&matrices[i]);
        for (UINT r = 0; r < p->rows; ++r)
        {
            for (UINT c = 0; c < p->columns; ++c)
            {
                // The index skips whole matrices, then whole rows. For a 4x3 parameter, matrix 1,
                // row 2, column 1 is read from 12 + 6 + 1 = 19.
                matrices[i].m[r][c] = v[i * size + r * p->columns + c];
            }
        }
    }
    return D3D_OK;
}

HRESULT Effect::SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix)
{
    return SetMatrixArray(parameter, matrix, 1);
}

HRESULT Effect::GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix)
{
    return GetMatrixArray(parameter, matrix, 1);
}

HRESULT Effect::SetMatrixTransposeArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count)
{
    const EffectParam* p = Param(parameter);
    if (!matrices || !p)
    {
        return D3DERR_INVALIDCALL;
    }
    // Limits how many matrices are read from the caller and how large the temporary copy gets. The
    // copy is needed because the input is const.
    count = ItemsToWrite(parameter, static_cast<std::size_t>(p->rows) * p->columns, count);
    std::vector<D3DXMATRIX> transposed(count);
    for (UINT i = 0; i < count; ++i)
    {
        D3DXMatrixTranspose(&transposed[i], &matrices[i]);
    }
    // The transpose comes before the cut to the parameter's size, so a 4x3 parameter is filled
    // from the first three rows of the caller's matrix.
    return SetMatrixArray(parameter, transposed.data(), count);
}

HRESULT Effect::GetMatrixTransposeArray(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count)
{
    const HRESULT hr = GetMatrixArray(parameter, matrices, count);
    if (SUCCEEDED(hr))
    {
        // The identity cells are transposed too: for a 4x3 parameter the 0, 0, 0, 1 column ends up
        // as the last row.
        for (UINT i = 0; i < count; ++i)
        {
            D3DXMatrixTranspose(&matrices[i], &matrices[i]);
        }
    }
    return hr;
}

HRESULT Effect::SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* matrix)
{
    return SetMatrixTransposeArray(parameter, matrix, 1);
}

HRESULT Effect::GetMatrixTranspose(D3DXHANDLE parameter, D3DXMATRIX* matrix)
{
    return GetMatrixTransposeArray(parameter, matrix, 1);
}

HRESULT Effect::SetString(D3DXHANDLE parameter, const char* text)
{
    EffectParam* p = Param(parameter);
    if (!p || !text || p->type != D3DXPT_STRING)
    {
        return D3DERR_INVALIDCALL;
    }
    p->text = text;
    return D3D_OK;
}

HRESULT Effect::GetString(D3DXHANDLE parameter, const char** text)
{
    EffectParam* p = Param(parameter);
    if (!p || !text || p->type != D3DXPT_STRING)
    {
        return D3DERR_INVALIDCALL;
    }
    *text = p->text.c_str();
    return D3D_OK;
}

HRESULT Effect::SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture)
{
    EffectParam* p = Param(parameter);
    if (!p || !IsTextureType(p->type) || p->owner)
    {
        return D3DERR_INVALIDCALL;
    }
    // The new texture is referenced before the old one is released. If both are the same object
    // and the parameter held the last reference, the reverse order would destroy it. Null is
    // accepted and clears the parameter; array elements are refused.
    if (texture)
    {
        texture->AddRef();
    }
    if (p->texture)
    {
        p->texture->Release();
    }
    p->texture = texture;
    return D3D_OK;
}

HRESULT Effect::GetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture)
{
    EffectParam* p = Param(parameter);
    if (!p || !texture || !IsTextureType(p->type))
    {
        return D3DERR_INVALIDCALL;
    }
    *texture = p->texture;
    // The caller receives its own reference and must release it. A parameter with no texture gives
    // null and still succeeds.
    if (p->texture)
    {
        p->texture->AddRef();
    }
    return D3D_OK;
}

HRESULT Effect::GetDevice(IDirect3DDevice9** device)
{
    return HandOutDevice(m_device, device);
}

HRESULT Effect::SetTechnique(D3DXHANDLE technique)
{
    EffectTechnique* t = Technique(technique);
    if (!t)
    {
        return D3DERR_INVALIDCALL;
    }
    m_technique = t;
    return D3D_OK;
}

D3DXHANDLE Effect::GetCurrentTechnique()
{
    return m_technique ? ToHandle(m_technique) : nullptr;
}

// Makes no device call. A pass fails if it has bytecode but no shader object to go with it, while
// a pass without bytecode is accepted.
HRESULT Effect::ValidateTechnique(D3DXHANDLE technique)
{
    EffectTechnique* t = Technique(technique);
    if (!t || !m_device)
    {
        return D3DERR_INVALIDCALL;
    }
    for (const auto& pass : t->passes)
    {
        if ((!pass->vertexCode.empty() && !pass->vertexShader) || (!pass->pixelCode.empty() && !pass->pixelShader))
        {
            return E_FAIL;
        }
    }
    return D3D_OK;
}

HRESULT Effect::FindNextValidTechnique(D3DXHANDLE technique, D3DXHANDLE* next)
{
    if (!next)
    {
        return D3DERR_INVALIDCALL;
    }
    std::size_t start = 0;
    if (technique)
    {
        EffectTechnique* t = Technique(technique);
        if (!t)
        {
            return D3DERR_INVALIDCALL;
        }
        for (std::size_t i = 0; i < m_data.techniques.size(); ++i)
        {
            if (m_data.techniques[i].get() == t)
            {
                // The search resumes after the given technique, so passing the one at index 1
                // starts at 2. A null technique starts from the first.
                start = i + 1;
            }
        }
    }
    for (std::size_t i = start; i < m_data.techniques.size(); ++i)
    {
        if (SUCCEEDED(ValidateTechnique(ToHandle(m_data.techniques[i].get()))))
        {
            *next = ToHandle(m_data.techniques[i].get());
            return D3D_OK;
        }
    }
    *next = nullptr;
    // S_FALSE counts as success under SUCCEEDED, so callers must look at the returned handle or
    // compare the code to notice that nothing was found.
    return S_FALSE;
}

BOOL Effect::IsParameterUsed(D3DXHANDLE parameter, D3DXHANDLE technique)
{
    EffectParam* p = Param(parameter);
    EffectTechnique* t = Technique(technique);
    if (!p || !t)
    {
        return FALSE;
    }
    // The set holds names of top-level parameters, so an element is looked up through its array.
    const EffectParam* top = p->owner ? p->owner : p;
    return t->usedParameters.count(top->name) ? TRUE : FALSE;
}

// Produces the DWORD for a state, either the literal stored in it or the current value of the
// parameter it names. Reading the parameter at this point is what lets a changed value take effect
// the next time the state is applied. A missing or empty parameter gives 0.
DWORD Effect::StateValue(const ResolvedState& state) const
{
    if (state.parameter.empty())
    {
        return state.value;
    }
    const EffectParam* p = m_data.FindParameter(state.parameter);
    if (!p || p->values.empty())
    {
        return 0;
    }
    switch (state.valueKind)
    {
    case ValueKind::Float:
    {
        DWORD bits = 0;
        // Direct3D takes float-valued states as raw bits in a DWORD, so 1.0f must arrive as
        // 0x3F800000 and not as 1.
        std::memcpy(&bits, &p->values[0], 4);
        return bits;
    }
    case ValueKind::Colour:
        return p->values.size() >= 3 ? PackColour(p->values.data(), p->values.size())
                                     : static_cast<DWORD>(p->values[0]);
    default:
        // Converting a negative float straight to an unsigned type is undefined in C++, so it goes
        // through a signed 64-bit integer: -1.0f becomes 0xFFFFFFFF.
        return static_cast<DWORD>(static_cast<std::int64_t>(p->values[0]));
    }
}

// Sends one state to the manager if there is one, otherwise to the device; never to both. When
// inSampler is true the state comes from a sampler parameter, and samplerOverride replaces its own
// index as the target slot.
void Effect::ApplyState(const ResolvedState& state, DWORD samplerOverride, bool inSampler)
{
    IDirect3DDevice9* device = m_device;
    ID3DXEffectStateManager* manager = m_manager;
    switch (state.kind)
    {
    case StateKind::Render:
        manager ? manager->SetRenderState(state.id, StateValue(state))
                : device->SetRenderState(state.id, StateValue(state));
        break;
    case StateKind::Stage:
        manager ? manager->SetTextureStageState(state.index, state.id, StateValue(state))
                : device->SetTextureStageState(state.index, state.id, StateValue(state));
        break;
    case StateKind::Sampler:
    {
        const DWORD sampler = inSampler ? samplerOverride : state.index;
        manager ? manager->SetSamplerState(sampler, state.id, StateValue(state))
                : device->SetSamplerState(sampler, state.id, StateValue(state));
        break;
    }
    case StateKind::Texture:
    {
        // A state that names no known parameter, or one without a texture, sets null and so
        // unbinds the stage.
        const EffectParam* p = state.parameter.empty() ? nullptr : m_data.FindParameter(state.parameter);
        IDirect3DBaseTexture9* texture = p ? p->texture : nullptr;
        const DWORD stage = inSampler ? samplerOverride : state.index;
        manager ? manager->SetTexture(stage, texture) : device->SetTexture(stage, texture);
        break;
    }
    case StateKind::SamplerSlot:
        // The state assigns a whole sampler parameter to a slot, so its states are applied one by
        // one through ApplySampler, which calls back into ApplyState.
        if (const EffectParam* p = m_data.FindParameter(state.parameter))
        {
            ApplySampler(*p, state.index);
        }
        break;
    case StateKind::Transform:
        // A matrix needs 16 floats; with fewer, the transform is left as it was so that the copy
        // does not read past the stored values.
        if (const EffectParam* p = m_data.FindParameter(state.parameter); p && p->values.size() >= 16)
        {
            D3DMATRIX m;
            std::memcpy(&m, p->values.data(), sizeof m);
            manager ? manager->SetTransform(state.id, &m) : device->SetTransform(state.id, &m);
        }
        break;
    case StateKind::VertexShader:
    case StateKind::PixelShader:
        break; // set by BeginPass from the pass's compiled shaders
    }
}

// A sampler's states do not know where it will be used, so the slot comes from the caller: a
// shader register or the index of a slot assignment.
void Effect::ApplySampler(const EffectParam& sampler, DWORD slot)
{
    for (const ResolvedState& s : sampler.samplerStates)
    {
        ApplyState(s, slot, true);
    }
}

void Effect::ApplyConstants(const gpucodec::ShaderProgram& program, bool pixel)
{
    for (const gpucodec::ShaderConstant& c : program.constants)
    {
        // Shader constants are tied to parameters by name. One without a matching parameter is
        // skipped, and its registers keep what they held.
        const EffectParam* p = m_data.FindParameter(c.name);
        if (!p)
        {
            continue;
        }
        if (c.registerSet == D3DXRS_SAMPLER)
        {
            ApplySampler(*p, pixel ? c.registerIndex : kVertexSamplerBase + c.registerIndex);
            continue;
        }
        const std::vector<float> registers = ConstantRegisters(c, p->values.data(), p->values.size(), c.elements);
        // Constant registers are four floats wide, and the device expects a register count: 16
        // floats make 4 registers.
        const UINT count = static_cast<UINT>(registers.size() / 4);
        if (pixel)
        {
            m_manager ? m_manager->SetPixelShaderConstantF(c.registerIndex, registers.data(), count)
                      : m_device->SetPixelShaderConstantF(c.registerIndex, registers.data(), count);
        }
        else
        {
            m_manager ? m_manager->SetVertexShaderConstantF(c.registerIndex, registers.data(), count)
                      : m_device->SetVertexShaderConstantF(c.registerIndex, registers.data(), count);
        }
    }
}

// Records the current value of the states the technique's passes set, before any of them is
// applied. All passes are scanned because the caller may begin any of them before End. With
// D3DXFX_DONOTSAVESTATE nothing is recorded, and RestoreStates then has nothing to do.
void Effect::SaveStates(const EffectTechnique& technique, DWORD flags)
{
    m_saved.clear();
    m_shadersSaved = false;
    if (flags & D3DXFX_DONOTSAVESTATE)
    {
        return;
    }
    auto remember = [this](StateKind kind, DWORD index, DWORD id)
    {
        // Several passes often set the same state. One entry per kind, index and id is enough,
        // since no pass has run yet and a second read would give the same value.
        for (const SavedState& s : m_saved)
        {
            if (s.kind == kind && s.index == index && s.id == id)
            {
                return;
            }
        }
        DWORD value = 0;
        if (kind == StateKind::Render)
        {
            m_device->GetRenderState(id, &value);
        }
        else if (kind == StateKind::Stage)
        {
            m_device->GetTextureStageState(index, id, &value);
        }
        else
        {
            m_device->GetSamplerState(index, id, &value);
        }
        m_saved.push_back({kind, index, id, value});
    };
    for (const auto& pass : technique.passes)
    {
        for (const ResolvedState& s : pass->states)
        {
            if (s.kind == StateKind::Render || s.kind == StateKind::Stage)
            {
                remember(s.kind, s.index, s.id);
            }
            else if (s.kind == StateKind::Sampler && !(flags & D3DXFX_DONOTSAVESAMPLERSTATE))
            {
                remember(s.kind, s.index, s.id);
            }
        }
    }
    if (!(flags & D3DXFX_DONOTSAVESHADERSTATE))
    {
        // Both getters add a reference, which RestoreStates releases once the shaders are bound
        // again. A null result is kept as well and later restores the unbound slot.
        m_device->GetVertexShader(&m_savedVertexShader);
        m_device->GetPixelShader(&m_savedPixelShader);
        m_shadersSaved = true;
    }
}

void Effect::RestoreStates()
{
    for (const SavedState& s : m_saved)
    {
        // The saved value is wrapped as a literal state with no parameter name, so StateValue
        // returns it unchanged. Going through ApplyState also means that an installed manager sees
        // the restore and can keep its own record in step.
        ResolvedState state;
        state.kind = s.kind;
        state.index = s.index;
        state.id = s.id;
        state.value = s.value;
        ApplyState(state, s.index, false);
    }
    m_saved.clear();
    // The flag is needed because null shader pointers alone could mean either that none were bound
    // or that shaders were not saved.
    if (m_shadersSaved)
    {
        m_manager ? m_manager->SetVertexShader(m_savedVertexShader) : m_device->SetVertexShader(m_savedVertexShader);
        m_manager ? m_manager->SetPixelShader(m_savedPixelShader) : m_device->SetPixelShader(m_savedPixelShader);
        if (m_savedVertexShader)
        {
            m_savedVertexShader->Release();
        }
        if (m_savedPixelShader)
        {
            m_savedPixelShader->Release();
        }
        m_savedVertexShader = nullptr;
        m_savedPixelShader = nullptr;
        m_shadersSaved = false;
    }
}

// Opens the effect for drawing with the current technique. A second Begin before End is refused,
// as it would overwrite the saved states with values the effect itself had set. The passes pointer
// may be null.
HRESULT Effect::Begin(UINT* passes, DWORD flags)
{
    if (!m_device || !m_technique || m_begun)
    {
        return D3DERR_INVALIDCALL;
    }
    SaveStates(*m_technique, flags);
    m_begun = true;
    if (passes)
    {
        *passes = static_cast<UINT>(m_technique->passes.size());
    }
    return D3D_OK;
}

HRESULT Effect::BeginPass(UINT pass)
{
    // Passes cannot be nested: EndPass must come before the next BeginPass. A technique with two
    // passes accepts indices 0 and 1.
    if (!m_begun || m_activePass || pass >= m_technique->passes.size())
    {
        return D3DERR_INVALIDCALL;
    }
    m_activePass = m_technique->passes[pass].get();
    for (const ResolvedState& s : m_activePass->states)
    {
        ApplyState(s, 0, false);
    }
    // This flag separates a pass that sets a null shader, which unbinds the current one, from a
    // pass that says nothing about shaders and leaves the binding alone.
    if (m_activePass->setsVertexShader)
    {
        m_manager ? m_manager->SetVertexShader(m_activePass->vertexShader)
                  : m_device->SetVertexShader(m_activePass->vertexShader);
    }
    if (m_activePass->setsPixelShader)
    {
        m_manager ? m_manager->SetPixelShader(m_activePass->pixelShader)
                  : m_device->SetPixelShader(m_activePass->pixelShader);
    }
    // m_activePass is already set, so this uploads the constants and samplers of the new pass. It
    // comes last, so sampler states tied to shader registers override any the pass set for the
    // same slot.
    return CommitChanges();
}

// Lets a caller change parameters inside a pass and send them before the next draw. Constants and
// samplers used by the pass's shaders are sent again; the pass's own state list is applied only by
// BeginPass. Between passes the call succeeds and does nothing, and outside Begin and End it
// fails.
HRESULT Effect::CommitChanges()
{
    if (!m_activePass)
    {
        return m_begun ? D3D_OK : D3DERR_INVALIDCALL;
    }
    ApplyConstants(m_activePass->vertexProgram, false);
    ApplyConstants(m_activePass->pixelProgram, true);
    return D3D_OK;
}

HRESULT Effect::EndPass()
{
    if (!m_activePass)
    {
        return D3DERR_INVALIDCALL;
    }
    // Nothing is undone here. The pass's states stay on the device until another pass replaces
    // them or End restores the saved ones.
    m_activePass = nullptr;
    return D3D_OK;
}

HRESULT Effect::End()
{
    if (!m_begun)
    {
        return D3DERR_INVALIDCALL;
    }
    // A pass still open is closed as well, so End is valid without a preceding EndPass.
    m_activePass = nullptr;
    m_begun = false;
    RestoreStates();
    return D3D_OK;
}

HRESULT Effect::OnLostDevice()
{
    // Shaders live in the managed pool and textures belong to the caller: nothing to drop.
    return D3D_OK;
}

// OnLostDevice drops nothing, so there is nothing to create again here.
HRESULT Effect::OnResetDevice()
{
    return D3D_OK;
}

HRESULT Effect::SetStateManager(ID3DXEffectStateManager* manager)
{
    // Taking the new reference first keeps the manager alive when the same one is set twice. Null
    // removes the manager, and states then go straight to the device.
    if (manager)
    {
        manager->AddRef();
    }
    if (m_manager)
    {
        m_manager->Release();
    }
    m_manager = manager;
    return D3D_OK;
}

HRESULT Effect::GetStateManager(ID3DXEffectStateManager** manager)
{
    if (!manager)
    {
        return D3DERR_INVALIDCALL;
    }
    *manager = m_manager;
    if (m_manager)
    {
        m_manager->AddRef();
    }
    return D3D_OK;
}
} // namespace d3dx9
