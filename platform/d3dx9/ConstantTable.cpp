/*
 * Lets callers look up shader constants by name, index or array element and set them on a device.
 * Handles are addresses of Entry objects owned by the table, and Find turns a handle, or a name
 * passed in its place, back into an entry. The setters convert their input to a flat list of
 * floats and pass it to Write, which lays it out through ConstantRegisters and sends it to the
 * pixel or vertex shader registers. Handles stay valid as long as the table lives.
 */
#include "platform/d3dx9/ConstantTable.h"

#include "platform/d3dx9/ConstantLayout.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace d3dx9
{
namespace
{
const IID IID_ID3DXConstantTable = {0xab3c758f, 0x093e, 0x4356, {0xb7, 0x62, 0x4d, 0xb1, 0x8f, 0x1b, 0x3a, 0x01}};

// What a handle points at: a whole constant, or one element of it made by GetConstantElement. It
// borrows the constant from the table's own list.
struct Entry
{
    const gpucodec::ShaderConstant* constant = nullptr;
    UINT element = 0;      // first element this handle addresses
    UINT elementCount = 0; // elements it covers
};

// Holds its own copies of the constants and the raw bytes, so the sources given to the constructor
// may go away.
class ConstantTable final : public win32::ComObject<ID3DXConstantTable>
{
public:
    ConstantTable(const std::vector<gpucodec::ShaderConstant>& constants, const std::string& target,
                  const std::vector<std::uint8_t>& raw)
        : m_constants(constants), m_target(target), m_raw(raw), m_pixel(!target.empty() && target[0] == 'p')
    {
        // Entries take the address of the copied constants, not of the argument, and are added in
        // the same order, so one index serves both lists. Changing m_constants after this would
        // leave them dangling.
        for (const gpucodec::ShaderConstant& c : m_constants)
        {
            m_entries.push_back(std::make_unique<Entry>(Entry{&c, 0, c.elements}));
        }
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return win32::AnswerQuery(iid, iid == IID_ID3DXConstantTable, this, static_cast<ID3DXConstantTable*>(this),
                                  object);
    }
    void* GetBufferPointer() override { return m_raw.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(m_raw.size()); }

    HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) override
    {
        if (!desc)
        {
            return D3DERR_INVALIDCALL;
        }
        desc->Creator = "Menagerie HLSL compiler";
        desc->Version = m_pixel ? 0xFFFF0300u : 0xFFFE0300u;
        desc->Constants = static_cast<UINT>(m_constants.size());
        return D3D_OK;
    }

    // Describes the part of a constant that the handle covers, so an element handle reports its
    // own registers and an element count of 1. The name and default pointers refer to memory owned
    // by the table.
    HRESULT GetConstantDesc(D3DXHANDLE handle, D3DXCONSTANT_DESC* desc, UINT* count) override
    {
        const Entry* entry = Find(handle);
        if (!entry)
        {
            return D3DERR_INVALIDCALL;
        }
        // Passing only a count asks how many descriptions there are, which is one per handle.
        if (count && !desc)
        {
            *count = 1;
            return D3D_OK;
        }
        if (!desc)
        {
            return D3DERR_INVALIDCALL;
        }
        const gpucodec::ShaderConstant& c = *entry->constant;
        const UINT perElement = c.registerCount / std::max(1u, c.elements);
        desc->Name = c.name.c_str();
        desc->RegisterSet = c.registerSet;
        // For 12 registers over 3 elements, the handle of element 1 starts 4 registers after the
        // base and covers 4.
        desc->RegisterIndex = c.registerIndex + entry->element * perElement;
        desc->RegisterCount = entry->elementCount * perElement;
        desc->Class = c.cls;
        desc->Type = c.type;
        desc->Rows = c.rows;
        desc->Columns = c.columns;
        desc->Elements = entry->elementCount;
        desc->StructMembers = 0;
        // Four bytes per component: a 4x4 matrix array of 3 elements takes 192. A sampler reports
        // a flat 4.
        desc->Bytes = c.registerSet == D3DXRS_SAMPLER ? 4 : c.rows * c.columns * 4 * entry->elementCount;
        // Defaults are stored as four floats per register, so the pointer moves by whole registers
        // to reach the element.
        desc->DefaultValue = c.defaults.empty() ? nullptr : c.defaults.data() + entry->element * perElement * 4;
        if (count)
        {
            *count = 1;
        }
        return D3D_OK;
    }

    // Returns the largest UINT when the handle is unknown or does not name a sampler. For a
    // sampler array, the element number is added to the first index.
    UINT GetSamplerIndex(D3DXHANDLE handle) override
    {
        const Entry* entry = Find(handle);
        if (!entry || entry->constant->registerSet != D3DXRS_SAMPLER)
        {
            return static_cast<UINT>(-1);
        }
        return entry->constant->registerIndex + entry->element;
    }

    D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) override
    {
        // Constants have no members here, so asking below a parent finds nothing.
        if (parent || index >= m_constants.size())
        {
            return nullptr;
        }
        return Handle(m_entries[index].get());
    }

    D3DXHANDLE GetConstantByName(D3DXHANDLE parent, const char* name) override
    {
        if (parent || !name)
        {
            return nullptr;
        }
        for (std::size_t i = 0; i < m_constants.size(); ++i)
        {
            // The comparison is exact, including case.
            if (m_constants[i].name == name)
            {
                return Handle(m_entries[i].get());
            }
        }
        return nullptr;
    }

    // The index counts from the element the handle already addresses, so a single-element handle
    // accepts only index 0, giving the same element again.
    D3DXHANDLE GetConstantElement(D3DXHANDLE handle, UINT index) override
    {
        const Entry* entry = Find(handle);
        if (!entry || index >= entry->elementCount)
        {
            return nullptr;
        }
        // Reuses an earlier entry, so repeated calls return the same handle and the list does not
        // grow with each call.
        for (const auto& e : m_elements)
        {
            if (e->constant == entry->constant && e->element == entry->element + index && e->elementCount == 1)
            {
                return Handle(e.get());
            }
        }
        m_elements.push_back(std::make_unique<Entry>(Entry{entry->constant, entry->element + index, 1}));
        return Handle(m_elements.back().get());
    }

    // Writes whole constants in the float register set that have defaults; others keep their
    // current device values. The defaults must hold four floats for each register counted, since
    // that is how much the device reads.
    HRESULT SetDefaults(IDirect3DDevice9* device) override
    {
        if (!device)
        {
            return D3DERR_INVALIDCALL;
        }
        for (const gpucodec::ShaderConstant& c : m_constants)
        {
            if (c.registerSet == D3DXRS_FLOAT4 && !c.defaults.empty())
            {
                WriteRegisters(device, c.registerIndex, c.defaults.data(), c.registerCount);
            }
        }
        return D3D_OK;
    }

    // Reads the bytes as 4-byte items of the constant's declared type; leftover bytes beyond a
    // multiple of 4 are ignored.
    HRESULT SetValue(IDirect3DDevice9* device, D3DXHANDLE handle, const void* data, UINT bytes) override
    {
        const Entry* entry = Find(handle);
        if (!entry || !data)
        {
            return D3DERR_INVALIDCALL;
        }
        std::vector<float> values(bytes / 4);
        if (entry->constant->type == D3DXPT_FLOAT)
        {
            std::memcpy(values.data(), data, values.size() * 4);
        }
        else
        {
            for (std::size_t i = 0; i < values.size(); ++i)
            {
                std::int32_t v = 0;
                // Copied bytewise because the caller's buffer need not be aligned for integers.
                std::memcpy(&v, static_cast<const std::uint8_t*>(data) + i * 4, 4);
                // Registers hold floats, so any nonzero bool becomes exactly 1.0 and integers are
                // converted by value.
                values[i] = entry->constant->type == D3DXPT_BOOL ? (v ? 1.0f : 0.0f) : static_cast<float>(v);
            }
        }
        return Write(device, *entry, values);
    }
    HRESULT SetBool(IDirect3DDevice9* device, D3DXHANDLE handle, BOOL value) override
    {
        return SetScalars(device, handle, {value ? 1.0f : 0.0f});
    }
    // A count of 0 with a valid pointer succeeds and writes nothing, because Write finds no
    // elements to fill.
    HRESULT SetBoolArray(IDirect3DDevice9* device, D3DXHANDLE handle, const BOOL* values, UINT count) override
    {
        if (!values)
        {
            return D3DERR_INVALIDCALL;
        }
        std::vector<float> floats;
        for (UINT i = 0; i < count; ++i)
        {
            floats.push_back(values[i] ? 1.0f : 0.0f);
        }
        return SetScalars(device, handle, floats);
    }
    HRESULT SetInt(IDirect3DDevice9* device, D3DXHANDLE handle, INT value) override
    {
        return SetScalars(device, handle, {static_cast<float>(value)});
    }
    HRESULT SetIntArray(IDirect3DDevice9* device, D3DXHANDLE handle, const INT* values, UINT count) override
    {
        if (!values)
        {
            return D3DERR_INVALIDCALL;
        }
        // The range constructor converts each INT to float; magnitudes above 2^24 may be rounded.
        std::vector<float> floats(values, values + count);
        return SetScalars(device, handle, floats);
    }
    HRESULT SetFloat(IDirect3DDevice9* device, D3DXHANDLE handle, float value) override
    {
        return SetScalars(device, handle, {value});
    }
    HRESULT SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE handle, const float* values, UINT count) override
    {
        if (!values)
        {
            return D3DERR_INVALIDCALL;
        }
        return SetScalars(device, handle, std::vector<float>(values, values + count));
    }
    // A null vector is caught by the array version.
    HRESULT SetVector(IDirect3DDevice9* device, D3DXHANDLE handle, const D3DXVECTOR4* vector) override
    {
        return SetVectorArray(device, handle, vector, 1);
    }
    HRESULT SetVectorArray(IDirect3DDevice9* device, D3DXHANDLE handle, const D3DXVECTOR4* vectors, UINT count) override
    {
        const Entry* entry = Find(handle);
        if (!entry || !vectors)
        {
            return D3DERR_INVALIDCALL;
        }
        const gpucodec::ShaderConstant& c = *entry->constant;
        // Each vector fills one row of the constant (the first `columns` components).
        std::vector<float> values;
        for (UINT i = 0; i < count; ++i)
        {
            const float v[4] = {vectors[i].x, vectors[i].y, vectors[i].z, vectors[i].w};
            // For a constant with 3 columns each vector adds x, y and z and drops w, which keeps
            // the list free of gaps that would shift the following rows.
            values.insert(values.end(), v, v + std::min(4u, c.columns));
        }
        return Write(device, *entry, values);
    }
    HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE handle, const D3DXMATRIX* matrix) override
    {
        return SetMatrices(device, handle, matrix, 1, false);
    }
    HRESULT SetMatrixArray(IDirect3DDevice9* device, D3DXHANDLE handle, const D3DXMATRIX* matrices, UINT count) override
    {
        return SetMatrices(device, handle, matrices, count, false);
    }
    HRESULT SetMatrixTranspose(IDirect3DDevice9* device, D3DXHANDLE handle, const D3DXMATRIX* matrix) override
    {
        return SetMatrices(device, handle, matrix, 1, true);
    }
    HRESULT SetMatrixTransposeArray(IDirect3DDevice9* device, D3DXHANDLE handle, const D3DXMATRIX* matrices,
                                    UINT count) override
    {
        return SetMatrices(device, handle, matrices, count, true);
    }

private:
    static D3DXHANDLE Handle(const Entry* entry) { return reinterpret_cast<D3DXHANDLE>(entry); }

    // A handle is one of ours or, as D3DX allows, the constant's name.
    const Entry* Find(D3DXHANDLE handle)
    {
        if (!handle)
        {
            return nullptr;
        }
        // Addresses are compared before the handle is treated as text, so a real handle is never
        // read as a string. Anything else must point to a null-terminated name.
        for (const auto& e : m_entries)
        {
            if (Handle(e.get()) == handle)
            {
                return e.get();
            }
        }
        // Element handles live in their own list and must be searched too, or they would be
        // mistaken for names.
        for (const auto& e : m_elements)
        {
            if (Handle(e.get()) == handle)
            {
                return e.get();
            }
        }
        const D3DXHANDLE byName = GetConstantByName(nullptr, handle);
        // GetConstantByName returns the address of one of our entries, so casting it back is
        // valid.
        return byName ? reinterpret_cast<const Entry*>(byName) : nullptr;
    }

    HRESULT SetScalars(IDirect3DDevice9* device, D3DXHANDLE handle, const std::vector<float>& values)
    {
        const Entry* entry = Find(handle);
        if (!entry)
        {
            return D3DERR_INVALIDCALL;
        }
        return Write(device, *entry, values);
    }

    // Flattens the matrices row by row, taking just the part the constant declares: a constant of
    // 4 rows and 3 columns uses 12 of the 16 values. Rows and columns must not exceed 4, the size
    // of D3DXMATRIX.
    HRESULT SetMatrices(IDirect3DDevice9* device, D3DXHANDLE handle, const D3DXMATRIX* matrices, UINT count,
                        bool transpose)
    {
        const Entry* entry = Find(handle);
        if (!entry || !matrices)
        {
            return D3DERR_INVALIDCALL;
        }
        const gpucodec::ShaderConstant& c = *entry->constant;
        std::vector<float> values;
        for (UINT i = 0; i < count; ++i)
        {
            // Works on a copy, so transposing leaves the caller's matrix alone.
            D3DXMATRIX m = matrices[i];
            if (transpose)
            {
                D3DXMatrixTranspose(&m, &m);
            }
            for (UINT r = 0; r < c.rows; ++r)
            {
                for (UINT col = 0; col < c.columns; ++col)
                {
                    values.push_back(m.m[r][col]);
                }
            }
        }
        return Write(device, *entry, values);
    }

    // Lays row-major values out in the constant's registers and uploads the registers touched.
    HRESULT Write(IDirect3DDevice9* device, const Entry& entry, const std::vector<float>& values)
    {
        const gpucodec::ShaderConstant& c = *entry.constant;
        // Samplers and constants in other register sets cannot be written through the float
        // register calls.
        if (!device || c.registerSet != D3DXRS_FLOAT4)
        {
            return D3DERR_INVALIDCALL;
        }
        const UINT perElement = RegistersPerElement(c);
        const UINT valuesPerElement = std::max(1u, c.rows * c.columns);
        // Rounds up so that a partly given element is still written, its missing values as zero:
        // 20 values for 4x4 matrices give (20 + 15) / 16 = 2 elements. The limit from the entry
        // keeps surplus values out of the registers of whatever follows.
        const UINT elements = std::min<UINT>(
            entry.elementCount, static_cast<UINT>((values.size() + valuesPerElement - 1) / valuesPerElement));
        if (elements == 0)
        {
            return D3D_OK;
        }
        const std::vector<float> registers = ConstantRegisters(c, values.data(), values.size(), elements);
        // The start moves by whole elements, so a handle to element 2 with 4 registers each begins
        // 8 registers after the base.
        return WriteRegisters(device, c.registerIndex + entry.element * perElement, registers.data(),
                              elements * perElement);
    }

    // Both calls count in registers of four floats, so the data must hold count * 4 values.
    HRESULT WriteRegisters(IDirect3DDevice9* device, UINT start, const float* data, UINT count)
    {
        return m_pixel ? device->SetPixelShaderConstantF(start, data, count)
                       : device->SetVertexShaderConstantF(start, data, count);
    }

    // Entries point into this vector, so its size must stay fixed once the constructor has run.
    std::vector<gpucodec::ShaderConstant> m_constants;
    std::string m_target;
    std::vector<std::uint8_t> m_raw;
    // True when the target name begins with 'p'; selects which shader stage receives the
    // registers.
    bool m_pixel;
    // One entry per constant, in the same order as m_constants.
    std::vector<std::unique_ptr<Entry>> m_entries;
    // Single elements requested so far. Each entry is allocated separately, so its address, which
    // serves as the handle, survives growth of the vector.
    std::vector<std::unique_ptr<Entry>> m_elements;
};
} // namespace

// Returns null when the table object itself cannot be allocated, so callers must check the result.
ID3DXConstantTable* CreateConstantTable(const std::vector<gpucodec::ShaderConstant>& constants,
                                        const std::string& target, const std::vector<std::uint8_t>& rawTable)
{
    return new (std::nothrow) ConstantTable(constants, target, rawTable);
}
} // namespace d3dx9
