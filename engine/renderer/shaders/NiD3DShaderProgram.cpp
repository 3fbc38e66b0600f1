/*
 * Holds the device side of vertex and pixel programs and sends shader constants to them by two
 * routes. Plain programs write numbered registers through the render state's constant manager; the
 * HLSL ones look variables up by name in a D3DX constant table. A program takes its renderer and
 * device from the file-wide pair when it is constructed, so BindRenderer has to run before
 * programs are made. Releasing device objects unbinds the shader from the render-state cache
 * before its reference is dropped, and the HLSL classes drop their constant table ahead of that.
 */
#include "engine/renderer/shaders/NiD3DShaderProgram.h"

#include "engine/renderer/NiD3DRenderState.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/NiD3DShaderConstantManager.h"
#include "engine/renderer/shaders/NiD3DShaderConstantMapEntry.h"
#include "engine/renderer/shaders/NiD3DShaderProgramFactory.h"
#include "platform/d3dx9/D3DX9Shader.h"

namespace
{
// The pair that new programs copy. The renderer is a plain pointer, while the device carries a
// reference of its own.
NiD3DRendererServices* s_pkRenderer = nullptr;
IDirect3DDevice9* s_pkDevice = nullptr;

// Swaps one counted pointer for another. The new object gains its reference before the old one
// loses its own, in case the old object is what keeps the new one alive. A null object just
// releases what is held.
template <class T> void ReplaceHeld(T*& held, T* object)
{
    if (object == held)
    {
        return;
    }
    if (object)
    {
        object->AddRef();
    }
    if (held)
    {
        held->Release();
    }
    held = object;
}

// Registers taken by one element: a MATRIX3 takes three, a MATRIX4 four, and everything else is
// written one register at a time.
std::uint32_t RowsPerElement(std::uint32_t attributeType)
{
    switch (attributeType)
    {
    case NiD3DShaderConstantMapEntry::ATTRIB_MATRIX3:
        return 3;
    case NiD3DShaderConstantMapEntry::ATTRIB_MATRIX4:
        return 4;
    default:
        return 1;
    }
}

bool IsMatrixAttribute(std::uint32_t attributeType)
{
    return attributeType == NiD3DShaderConstantMapEntry::ATTRIB_MATRIX3 ||
           attributeType == NiD3DShaderConstantMapEntry::ATTRIB_MATRIX4;
}

// Null when the program has no renderer, the renderer has no render state, or the render state has
// no manager, so callers test the result once.
NiD3DShaderConstantManager* ConstantsOf(const NiD3DShaderProgram& program)
{
    NiD3DRendererServices* renderer = program.Renderer();
    NiD3DRenderState* cache = renderer ? renderer->GetRenderState() : nullptr;
    return cache ? cache->GetShaderConstantManager() : nullptr;
}

// One bank write: bool entries to the bool bank, unsigned ints to the integer bank, the rest
// to the float bank.
bool WriteBank(NiD3DShaderConstantManager& constants, bool vertex, std::uint32_t type, std::uint32_t first,
               const void* data, std::uint32_t count)
{
    if (type == NiD3DShaderConstantMapEntry::ATTRIB_BOOL)
    {
        // BOOL is the four-byte Windows type, not the C++ bool, so the caller's array must be laid
        // out in four-byte steps.
        const auto* source = static_cast<const BOOL*>(data);
        return vertex ? constants.WriteVertexBools(first, source, count, false)
                      : constants.WritePixelBools(first, source, count, false);
    }
    if (type == NiD3DShaderConstantMapEntry::ATTRIB_UNSIGNEDINT)
    {
        const auto* source = static_cast<const int*>(data);
        return vertex ? constants.WriteVertexIntegers(first, source, count, false)
                      : constants.WritePixelIntegers(first, source, count, false);
    }
    const auto* source = static_cast<const float*>(data);
    return vertex ? constants.WriteVertexFloats(first, source, count, false)
                  : constants.WritePixelFloats(first, source, count, false);
}

// Bool registers hold one value each; the others four.
std::uint32_t RegisterBytes(std::uint32_t type)
{
    // Sixteen bytes are four floats or four ints; a single BOOL is four bytes.
    return type == NiD3DShaderConstantMapEntry::ATTRIB_BOOL ? 4 : 16;
}
} // namespace

// Affects programs made from now on. Existing programs keep the renderer and device they were
// constructed with. Null gives up the file-wide device reference.
void NiD3DShaderProgram::BindRenderer(NiD3DRendererServices* renderer)
{
    s_pkRenderer = renderer;
    ReplaceHeld<IDirect3DDevice9>(s_pkDevice, renderer ? renderer->GetD3DDevice() : nullptr);
}

NiD3DRendererServices* NiD3DShaderProgram::BoundRenderer()
{
    return s_pkRenderer;
}

// Each program takes its own device reference, so its device stays alive even after another
// renderer is bound.
NiD3DShaderProgram::NiD3DShaderProgram() : m_pkRenderer(s_pkRenderer)
{
    ReplaceHeld<IDirect3DDevice9>(m_pkDevice, s_pkDevice);
}

NiD3DShaderProgram::~NiD3DShaderProgram()
{
    ReplaceHeld<IDirect3DDevice9>(m_pkDevice, nullptr);
}

void NiD3DShaderProgram::StoreByteCode(std::uint32_t size, std::unique_ptr<std::uint8_t[]> code)
{
    m_kCode = std::move(code);
    // Tests the member after the move, since the parameter is empty by then. Null code forces the
    // size to 0, so a size is never kept without bytes behind it.
    m_uiCodeSize = m_kCode ? size : 0;
}

bool NiD3DShaderProgram::WriteRegisters(bool vertex, NiD3DShaderConstantMapEntry* entry, const void* data,
                                        std::uint32_t count)
{
    NiD3DShaderConstantManager* constants = ConstantsOf(*this);
    if (!entry || !constants)
    {
        return false;
    }
    // Null data means the value stored in the entry itself.
    if (!data)
    {
        data = entry->GetData();
    }
    if (count == 0)
    {
        // A zero count falls back to the entry's register count, and to one register if that is
        // zero too.
        count = entry->GetRegisterCount() ? entry->GetRegisterCount() : 1;
    }
    // The sign is tested before the cast below, because -1 as an unsigned number would become
    // register 4294967295.
    if (!data || entry->GetShaderRegister() < 0)
    {
        return false;
    }
    const std::uint32_t type = entry->GetAttributeType();
    const std::uint32_t rows = RowsPerElement(type);
    const auto first = static_cast<std::uint32_t>(entry->GetShaderRegister());
    // A count of exactly one element goes out in a single write.
    if (count == rows)
    {
        return WriteBank(*constants, vertex, type, first, data, count);
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Longer runs go out element by element. A MATRIX4 entry at register 10 with count 8 writes
    // registers 10 to 13 from byte 0 and 14 to 17 from byte 64. A bool entry moves 4 bytes for
    // each register instead of 16.
    for (std::uint32_t written = 0; written < count; written += rows)
    {
        // The last piece may be short: a MATRIX3 with count 4 is written as three registers and
        // then one.
        const std::uint32_t chunk = std::min(rows, count - written);
        if (!WriteBank(*constants, vertex, type, first + written, bytes + written * RegisterBytes(type), chunk))
        {
            // Stops at the first refused write; the pieces already written stay in place.
            return false;
        }
    }
    return true;
}

bool NiD3DShaderProgram::WriteRegisterArray(bool vertex, NiD3DShaderConstantMapEntry* entry, const void* data,
                                            std::uint32_t elements, std::uint32_t registersPerElement,
                                            const std::uint16_t* indices)
{
    NiD3DShaderConstantManager* constants = ConstantsOf(*this);
    // Just matrix entries can be written as arrays; any other type answers false.
    if (!entry || !IsMatrixAttribute(entry->GetAttributeType()))
    {
        return false;
    }
    // A matrix entry with no manager, no data or no register answers true with nothing written, so
    // true does not prove that the constants were set.
    if (!constants || !data || entry->GetShaderRegister() < 0)
    {
        return true;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const auto first = static_cast<std::uint32_t>(entry->GetShaderRegister());
    for (std::uint32_t i = 0; i < elements; ++i)
    {
        // Without an index list the elements are taken in order.
        const std::uint32_t block = indices ? indices[i] : i;
        // The index picks the source block, while the target registers stay packed in loop order.
        // With first 20, three registers per element and indices 5 and 2, element 0 reads from
        // byte 16 * 3 * 5 = 240 into registers 20 to 22, and element 1 reads from byte 96 into
        // registers 23 to 25.
        const auto* source = reinterpret_cast<const float*>(bytes + 16 * registersPerElement * block);
        const std::uint32_t target = first + i * registersPerElement;
        if (vertex)
        {
            constants->WriteVertexFloats(target, source, registersPerElement, false);
        }
        else
        {
            constants->WritePixelFloats(target, source, registersPerElement, false);
        }
    }
    return true;
}

NiD3DVertexShader::~NiD3DVertexShader()
{
    // The factory may already be gone at shutdown, hence the test. It is told to forget the
    // program while the object still exists.
    if (NiD3DShaderProgramFactory* factory = NiD3DShaderProgramFactory::Instance())
    {
        factory->ForgetVertexProgram(this);
    }
    // Named with its class because a destructor cannot reach a derived override. An HLSL program
    // has already run its own release by this point.
    NiD3DVertexShader::ReleaseDeviceObjects();
}

void NiD3DVertexShader::StoreDeviceShader(IDirect3DVertexShader9* shader)
{
    ReplaceHeld(m_pkShader, shader);
}

void NiD3DVertexShader::ReleaseDeviceObjects()
{
    // Without a device shader the cache is left alone, so repeated releases do not unbind whatever
    // another program has bound.
    if (!m_pkShader)
    {
        return;
    }
    // The cache must not keep handing the device a shader that is gone.
    NiD3DRenderState* cache = Renderer() ? Renderer()->GetRenderState() : nullptr;
    if (cache)
    {
        cache->BindVertexShader(nullptr);
    }
    StoreDeviceShader(nullptr);
}

bool NiD3DVertexShader::RestoreDeviceObjects()
{
    return EnsureVertexProgramReady(this);
}

// The true passed on selects the vertex banks; the pixel class passes false to the same routine.
bool NiD3DVertexShader::SetVertexShaderConstant(NiD3DShaderConstantMapEntry* entry, const void* data,
                                                std::uint32_t count)
{
    return WriteRegisters(true, entry, data, count);
}

bool NiD3DVertexShader::SetVertexShaderConstantArray(NiD3DShaderConstantMapEntry* entry, const void* data,
                                                     std::uint32_t elements, std::uint32_t registersPerElement,
                                                     const std::uint16_t* indices)
{
    return WriteRegisterArray(true, entry, data, elements, registersPerElement, indices);
}

NiD3DPixelShader::~NiD3DPixelShader()
{
    if (NiD3DShaderProgramFactory* factory = NiD3DShaderProgramFactory::Instance())
    {
        factory->ForgetPixelProgram(this);
    }
    NiD3DPixelShader::ReleaseDeviceObjects();
}

void NiD3DPixelShader::StoreDeviceShader(IDirect3DPixelShader9* shader)
{
    ReplaceHeld(m_pkShader, shader);
}

// Same order as for vertex programs: the cache is unbound first, then the reference is dropped,
// and a second call does nothing.
void NiD3DPixelShader::ReleaseDeviceObjects()
{
    if (!m_pkShader)
    {
        return;
    }
    NiD3DRenderState* cache = Renderer() ? Renderer()->GetRenderState() : nullptr;
    if (cache)
    {
        cache->BindPixelShader(nullptr);
    }
    StoreDeviceShader(nullptr);
}

bool NiD3DPixelShader::RestoreDeviceObjects()
{
    return EnsurePixelProgramReady(this);
}

bool NiD3DPixelShader::SetPixelShaderConstant(NiD3DShaderConstantMapEntry* entry, const void* data, std::uint32_t count)
{
    return WriteRegisters(false, entry, data, count);
}

bool NiD3DPixelShader::SetPixelShaderConstantArray(NiD3DShaderConstantMapEntry* entry, const void* data,
                                                   std::uint32_t elements, std::uint32_t registersPerElement,
                                                   const std::uint16_t* indices)
{
    return WriteRegisterArray(false, entry, data, elements, registersPerElement, indices);
}

HLSLProgramParts::~HLSLProgramParts()
{
    StoreConstantTable(nullptr);
}

// Takes a reference of its own, so the caller still has to release the one it holds. Null drops
// the table.
void HLSLProgramParts::StoreConstantTable(ID3DXConstantTable* table)
{
    ReplaceHeld(m_pkTable, table);
}

// Sets one variable through the constant table, which knows the registers, so the entry's register
// number is not consulted. The unnamed string is the calling method's name and is not used.
bool HLSLProgramParts::SetConstant(const NiD3DShaderProgram& program, const char*, NiD3DShaderConstantMapEntry* entry,
                                   const void* data)
{
    IDirect3DDevice9* device = program.Device();
    if (!m_pkTable || !device || !entry)
    {
        return false;
    }
    // The variable name wins when the entry has one; otherwise its key doubles as the name in the
    // shader.
    const char* variable = entry->GetVariableName() ? entry->GetVariableName() : entry->GetKey();
    D3DXHANDLE handle = m_pkTable->GetConstantByName(nullptr, variable);
    if (!handle)
    {
        // Not a failure worth a message: a program may leave a constant of its map unused.
        return false;
    }
    if (!data)
    {
        data = entry->GetData();
    }
    if (!data)
    {
        return false;
    }
    HRESULT result = E_FAIL;
    // The entry's type decides how the data is read. Both matrix kinds are passed as a whole
    // D3DXMATRIX of sixteen floats, and the point and color kinds as a four-float vector, so even
    // a POINT2 needs room for four floats behind its pointer.
    switch (entry->GetAttributeType())
    {
    case NiD3DShaderConstantMapEntry::ATTRIB_MATRIX3:
    case NiD3DShaderConstantMapEntry::ATTRIB_MATRIX4:
        result = m_pkTable->SetMatrix(device, handle, static_cast<const D3DXMATRIX*>(data));
        break;
    case NiD3DShaderConstantMapEntry::ATTRIB_POINT2:
    case NiD3DShaderConstantMapEntry::ATTRIB_POINT3:
    case NiD3DShaderConstantMapEntry::ATTRIB_POINT4:
    case NiD3DShaderConstantMapEntry::ATTRIB_COLOR:
        result = m_pkTable->SetVector(device, handle, static_cast<const D3DXVECTOR4*>(data));
        break;
    case NiD3DShaderConstantMapEntry::ATTRIB_FLOAT:
        result = m_pkTable->SetFloat(device, handle, *static_cast<const float*>(data));
        break;
    case NiD3DShaderConstantMapEntry::ATTRIB_UNSIGNEDINT:
        result = m_pkTable->SetInt(device, handle, *static_cast<const INT*>(data));
        break;
    case NiD3DShaderConstantMapEntry::ATTRIB_BOOL:
        result = m_pkTable->SetBool(device, handle, *static_cast<const BOOL*>(data));
        break;
    default:
        return false;
    }
    return SUCCEEDED(result);
}

// Unlike SetConstant there is no fallback to the entry's own data: null data answers false.
bool HLSLProgramParts::SetConstantArray(const NiD3DShaderProgram& program, const char*,
                                        NiD3DShaderConstantMapEntry* entry, const void* data, std::uint32_t elements,
                                        std::uint32_t registersPerElement, const std::uint16_t* indices, bool transpose)
{
    IDirect3DDevice9* device = program.Device();
    if (!m_pkTable || !device || !entry || !IsMatrixAttribute(entry->GetAttributeType()) || !data)
    {
        return false;
    }
    const char* variable = entry->GetVariableName() ? entry->GetVariableName() : entry->GetKey();
    D3DXHANDLE handle = m_pkTable->GetConstantByName(nullptr, variable);
    if (!handle)
    {
        return false;
    }
    const auto* matrices = static_cast<const D3DXMATRIX*>(data);
    // Without indices the matrices must lie back to back at 64 bytes each, and one call sets them
    // all. registersPerElement plays no part here.
    if (!indices)
    {
        return SUCCEEDED(transpose ? m_pkTable->SetMatrixTransposeArray(device, handle, matrices, elements)
                                   : m_pkTable->SetMatrixArray(device, handle, matrices, elements));
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::uint32_t i = 0; i < elements; ++i)
    {
        D3DXHANDLE element = m_pkTable->GetConstantElement(handle, i);
        // Element i of the shader's array receives the source block that indices[i] names. With
        // four registers per element and an index of 3, the matrix is read from byte 16 * 4 * 3 =
        // 192.
        const auto* matrix = reinterpret_cast<const D3DXMATRIX*>(bytes + 16 * registersPerElement * indices[i]);
        const HRESULT result = transpose ? m_pkTable->SetMatrixTranspose(device, element, matrix)
                                         : m_pkTable->SetMatrix(device, element, matrix);
        if (!element || FAILED(result))
        {
            // Elements set before the failure keep their new values.
            return false;
        }
    }
    return true;
}

NiD3DHLSLVertexShader::~NiD3DHLSLVertexShader()
{
    NiD3DHLSLVertexShader::ReleaseDeviceObjects();
}

// The count is ignored, because the constant table already knows how large the variable is.
bool NiD3DHLSLVertexShader::SetVertexShaderConstant(NiD3DShaderConstantMapEntry* entry, const void* data, std::uint32_t)
{
    return m_kParts.SetConstant(*this, "NiD3DHLSLVertexShader::SetVertexShaderConstant", entry, data);
}

bool NiD3DHLSLVertexShader::SetVertexShaderConstantArray(NiD3DShaderConstantMapEntry* entry, const void* data,
                                                         std::uint32_t elements, std::uint32_t registersPerElement,
                                                         const std::uint16_t* indices)
{
    // Bone palettes are stored row by row for the register form; HLSL reads them transposed.
    const std::uint32_t id = entry ? entry->GetInternal() : 0;
    // Both conditions are needed: the entry must be map-defined and its id from 33 to 36
    // inclusive, so 32 and 37 go untransposed. A null entry gives false here and is then turned
    // away by SetConstantArray.
    const bool bones = entry && entry->IsKind(NiD3DShaderConstantMapEntry::SCME_MAP_DEFINED) && id >= 33 && id <= 36;
    return m_kParts.SetConstantArray(*this, "NiD3DHLSLVertexShader::SetVertexShaderConstantArray", entry, data,
                                     elements, registersPerElement, indices, bones);
}

void NiD3DHLSLVertexShader::ReleaseDeviceObjects()
{
    // Dropped here and not left to the base, which returns early when there is no device shader
    // and knows nothing of the table.
    m_kParts.StoreConstantTable(nullptr);
    NiD3DVertexShader::ReleaseDeviceObjects();
}

// Does not bring the constant table back by itself. Until StoreConstantTable is given one again,
// setting constants answers false.
bool NiD3DHLSLVertexShader::RestoreDeviceObjects()
{
    return NiD3DVertexShader::RestoreDeviceObjects();
}

NiD3DHLSLPixelShader::~NiD3DHLSLPixelShader()
{
    NiD3DHLSLPixelShader::ReleaseDeviceObjects();
}

bool NiD3DHLSLPixelShader::SetPixelShaderConstant(NiD3DShaderConstantMapEntry* entry, const void* data, std::uint32_t)
{
    return m_kParts.SetConstant(*this, "NiD3DHLSLPixelShader::SetPixelShaderConstant", entry, data);
}

bool NiD3DHLSLPixelShader::SetPixelShaderConstantArray(NiD3DShaderConstantMapEntry* entry, const void* data,
                                                       std::uint32_t elements, std::uint32_t registersPerElement,
                                                       const std::uint16_t* indices)
{
    // Pixel matrices are passed on as they are stored: the final false turns transposing off
    // whatever the entry's id.
    return m_kParts.SetConstantArray(*this, "NiD3DHLSLPixelShader::SetPixelShaderConstantArray", entry, data, elements,
                                     registersPerElement, indices, false);
}

// The table goes first, as in the vertex class, and then the base unbinds and drops the device
// shader.
void NiD3DHLSLPixelShader::ReleaseDeviceObjects()
{
    m_kParts.StoreConstantTable(nullptr);
    NiD3DPixelShader::ReleaseDeviceObjects();
}

bool NiD3DHLSLPixelShader::RestoreDeviceObjects()
{
    return NiD3DPixelShader::RestoreDeviceObjects();
}
