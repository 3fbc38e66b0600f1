/*
 * Keeps a list of named shader constants and uploads them to the vertex or pixel shader of the
 * program being drawn. The append methods build entries of five kinds (defined, constant,
 * attribute, global, operator) and put them in the list through StoreConstant. On a draw,
 * SetShaderConstants records the program, walks the list in order and hands each usable entry to
 * the writer for its kind. The value, attribute and global writers lay their data out in a Block
 * of four-component registers, then upload it through WriteThroughProgram, which relies on the
 * program recorded at the start of that walk.
 */
#include "engine/renderer/shaders/NiD3DShaderConstantMap.h"

#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/render/NiShaderFactory.h"
#include "engine/main/scene/NiArrayExtraData.h"
#include "engine/main/scene/NiValueExtraData.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "engine/renderer/shaders/NiD3DShaderProgram.h"
#include "engine/renderer/shaders/NiSCMExtraData.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

using Entry = NiD3DShaderConstantMapEntry;

namespace
{
// A value as registers: up to four registers of four 32-bit components.
union Block
{
    // The three arrays share the same 64 bytes, so integer and boolean values travel as raw bits
    // even though the writers pass block.f to the program. No conversion to float takes place
    // here.
    float f[16];
    std::int32_t i[16];
    std::uint32_t u[16];
};

// Limits an upload to what a Block holds. A request of 0 gives 1 register, 3 gives 3, and 7 gives
// 4, so the program never reads past the sixteen components.
std::uint32_t BlockRegisters(std::uint32_t requested)
{
    const std::uint32_t count = requested ? requested : 1;
    return count < 4 ? count : 4;
}

// What an attribute value reads from extra data, by the entry's attribute type. False when the
// extra data is not of the class the type needs (scene files are outside input); `unusable`
// for types that have no value (string, texture).
bool ReadExtraData(const NiExtraData* data, std::uint32_t type, Block& block, bool& unusable)
{
    unusable = false;
    // Clearing first means the components a narrower type leaves alone, such as y, z and w of a
    // boolean, go up as zero.
    std::memset(&block, 0, sizeof(block));
    switch (type)
    {
    case Entry::ATTRIB_BOOL:
        if (const auto* value = NiDynamicCast<NiBooleanExtraData>(data))
        {
            block.u[0] = value->GetValue() ? 1 : 0;
            return true;
        }
        return false;
    case Entry::ATTRIB_UNSIGNEDINT:
        if (const auto* value = NiDynamicCast<NiIntegerExtraData>(data))
        {
            // A scalar is copied to all four components, so the shader reads the same value
            // whichever component it picks.
            for (int c = 0; c < 4; ++c)
            {
                block.i[c] = value->GetValue();
            }
            return true;
        }
        return false;
    case Entry::ATTRIB_FLOAT:
        if (const auto* value = NiDynamicCast<NiFloatExtraData>(data))
        {
            for (int c = 0; c < 4; ++c)
            {
                block.f[c] = value->GetValue();
            }
            return true;
        }
        return false;
    case Entry::ATTRIB_POINT2:
    case Entry::ATTRIB_POINT3:
    case Entry::ATTRIB_POINT4:
    case Entry::ATTRIB_MATRIX3:
    case Entry::ATTRIB_MATRIX4:
    {
        const auto* floats = NiDynamicCast<NiFloatsExtraData>(data);
        // Smallest number of floats for each type, indexed by the distance from ATTRIB_POINT2. The
        // table needs the five types to have consecutive values in the order of the case labels; a
        // type added between them shifts every later entry.
        static constexpr std::uint32_t kNeeded[] = {2, 3, 4, 9, 16};
        const std::uint32_t needed = kNeeded[type - Entry::ATTRIB_POINT2];
        if (!floats || floats->GetSize() < needed)
        {
            return false;
        }
        float v[16];
        for (std::uint32_t k = 0; k < needed; ++k)
        {
            v[k] = floats->ValueAt(k);
        }
        if (type == Entry::ATTRIB_POINT2)
        {
            // The pair is repeated to fill the register: (3, 5) becomes (3, 5, 3, 5).
            block.f[0] = v[0];
            block.f[1] = v[1];
            block.f[2] = v[0];
            block.f[3] = v[1];
        }
        else if (type == Entry::ATTRIB_POINT3)
        {
            std::memcpy(block.f, v, 12);
            // The fourth component becomes 1, so the register can serve as a homogeneous position.
            block.f[3] = 1.0f;
        }
        else if (type == Entry::ATTRIB_MATRIX3)
        {
            // Nine packed floats are spread over three registers, one row each. Row 1 is read from
            // v[3..5] and lands in f[4..6]; the fourth component of each row stays zero.
            for (int row = 0; row < 3; ++row)
            {
                std::memcpy(&block.f[row * 4], &v[row * 3], 12);
            }
        }
        else
        {
            std::memcpy(block.f, v, needed * 4);
        }
        return true;
    }
    case Entry::ATTRIB_COLOR:
        if (const auto* value = NiDynamicCast<NiColorExtraData>(data))
        {
            const NiColorA& colour = value->GetValue();
            block.f[0] = colour.r;
            block.f[1] = colour.g;
            block.f[2] = colour.b;
            block.f[3] = colour.a;
            return true;
        }
        return false;
    default:
        unusable = true;
        return false;
    }
}

// An entry's own data as registers, by its element count (size / stride). 0 when expanded;
// otherwise the failure code.
std::uint32_t ExpandOwnData(const Entry& entry, Block& block)
{
    // WriteAttributeConstant passes a block that ReadExtraData may already have used, so it is
    // cleared again here.
    std::memset(&block, 0, sizeof(block));
    const void* data = entry.GetData();
    if (!data)
    {
        return NiD3DShaderConstantMap::NISHADERERR_ENTRYNOTFOUND;
    }
    // A stride of 0 comes only from a damaged file.
    if (entry.GetDataStride() == 0)
    {
        return NiD3DShaderConstantMap::NISHADERERR_INVALIDMAPPING;
    }
    const std::uint32_t size = entry.GetDataSize();
    // Elements are normally four bytes wide: 64 bytes with a stride of 4 give 16 elements, a full
    // matrix. A size smaller than the stride gives 0, which ends in the default case below.
    const std::uint32_t count = size / entry.GetDataStride();
    const std::uint32_t type = entry.GetAttributeType();
    // A single boolean is read as one byte, and this has to come before the size check, because a
    // one-byte value would fail the four-byte rule.
    if (count == 1 && type == Entry::ATTRIB_BOOL)
    {
        block.u[0] = *static_cast<const std::uint8_t*>(data);
        return 0;
    }
    // Every other form reads four-byte values: never more than the data holds.
    if (count * 4 > size)
    {
        return NiD3DShaderConstantMap::NISHADERERR_INVALIDMAPPING;
    }
    Block source;
    // More than 16 elements would overrun source, so nothing is copied then. The switch sends such
    // counts to its default case, which does not read source.
    std::memcpy(source.u, data, count <= 16 ? count * 4 : 0);
    const bool integer = type == Entry::ATTRIB_UNSIGNEDINT;
    switch (count)
    {
    case 1:
        for (int c = 0; c < 4; ++c)
        {
            block.u[c] = source.u[0];
        }
        return 0;
    case 2:
        block.u[0] = source.u[0];
        block.u[1] = source.u[1];
        block.u[2] = source.u[0];
        block.u[3] = source.u[1];
        return 0;
    case 3:
        std::memcpy(block.u, source.u, 12);
        // The filler in the fourth component must match how the shader reads the register: integer
        // 1 and float 1.0 have different bit patterns.
        if (integer)
        {
            block.i[3] = 1;
        }
        else
        {
            block.f[3] = 1.0f;
        }
        return 0;
    // These counts already fill whole registers, so the data is copied straight across: 8 elements
    // make two registers, 12 make three.
    case 4:
    case 8:
    case 12:
    case 16:
        std::memcpy(block.u, source.u, count * 4);
        return 0;
    case 9:
        for (int row = 0; row < 3; ++row)
        {
            std::memcpy(&block.u[row * 4], &source.u[row * 3], 12);
        }
        return 0;
    default:
        // An element count with no register layout, such as 5 or 0, gives a plain 1, which
        // WriteAttributeConstant passes on unchanged.
        return 1;
    }
}

// Picks the attribute type from a byte size, taking 32, 48 and 64 bytes alike as a matrix of
// four-component rows. Other sizes give 0, because four bytes could be a float or an integer;
// AppendValueConstant ORs the result in, so the type bits in the caller's flags then stand.
std::uint32_t AttributeTypeOfSize(std::uint32_t size)
{
    switch (size)
    {
    case 8:
        return Entry::ATTRIB_POINT2;
    case 12:
        return Entry::ATTRIB_POINT3;
    case 16:
        return Entry::ATTRIB_POINT4;
    case 32:
    case 48:
    case 64:
        return Entry::ATTRIB_MATRIX4;
    case 36:
        return Entry::ATTRIB_MATRIX3;
    default:
        return 0;
    }
}

// The key the shader stores attribute items under: the pass in the high half, the register in
// the low half.
std::uint32_t AttributeKey(std::uint32_t pass, std::int32_t shaderRegister)
{
    // Pass 2 with register 5 gives 0x00020005. The mask matters for register -1: without it the
    // sign bits would overwrite the pass, with it the low half is 0xFFFF.
    return (pass << 16) | (static_cast<std::uint32_t>(shaderRegister) & 0xFFFF);
}
} // namespace

// BindRenderer releases whatever device m_pkDevice holds, so that member must already be null when
// this body runs.
NiD3DShaderConstantMap::NiD3DShaderConstantMap(NiD3DRendererServices* renderer)
{
    BindRenderer(renderer);
}

NiD3DShaderConstantMap::~NiD3DShaderConstantMap()
{
    // Global entries are unregistered by key before the list is cleared, since the key is read
    // from the entry itself. Slots emptied by DropConstant are passed over.
    for (const NiD3DShaderConstantMapEntryPtr& entry : m_kEntries)
    {
        if (entry && entry->IsKind(Entry::SCME_MAP_GLOBAL))
        {
            UnregisterGlobalShaderConstant(entry->GetKey());
        }
    }
    m_kEntries.clear();
    // Binding to null gives back the device reference taken by the last BindRenderer.
    BindRenderer(nullptr);
}

// Switches the map to another renderer, or to none with null. The map holds one counted reference
// on the Direct3D device; the renderer and its render state are simply assigned.
void NiD3DShaderConstantMap::BindRenderer(NiD3DRendererServices* renderer)
{
    m_pkRenderer = renderer;
    IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
    // The new device is referenced before the old one is released. When both are the same device,
    // the opposite order could drop its last reference and destroy it while still in use.
    if (device)
    {
        device->AddRef();
    }
    if (m_pkDevice)
    {
        m_pkDevice->Release();
    }
    m_pkDevice = device;
    m_pkRenderState = renderer ? renderer->GetRenderState() : nullptr;
}

// Entry point for a constant of any kind: refuses a key already in the list, then chooses the
// append method from the kind bits of the flags. The answer is 0 or an error code, also kept in
// m_uiLastError.
std::uint32_t NiD3DShaderConstantMap::AppendConstant(const char* key, std::uint32_t flags, std::uint32_t extra,
                                                     std::int32_t shaderRegister, std::uint32_t registerCount,
                                                     const char* variableName, std::uint32_t dataSize,
                                                     std::uint32_t dataStride, const void* data, bool copy)
{
    // Cleared before anything else because StoreConstant answers with this member on success; an
    // old error would otherwise be reported for a good entry.
    m_uiLastError = 0;
    if (FindConstant(key))
    {
        m_uiLastError = NISHADERERR_DUPLICATEENTRYKEY;
        return m_uiLastError;
    }
    switch (flags & Entry::SCME_MAP_MASK)
    {
    case Entry::SCME_MAP_CONSTANT:
        return AppendValueConstant(key, flags, extra, shaderRegister, registerCount, variableName, dataSize, dataStride,
                                   data, copy);
    case Entry::SCME_MAP_DEFINED:
        return AppendDefinedConstant(key, extra, shaderRegister, variableName, registerCount);
    case Entry::SCME_MAP_ATTRIBUTE:
        return AppendAttributeConstant(key, flags, extra, shaderRegister, registerCount, variableName, dataSize,
                                       dataStride, data, copy);
    case Entry::SCME_MAP_GLOBAL:
        return AppendGlobalConstant(key, flags, extra, shaderRegister, registerCount, variableName, dataSize,
                                    dataStride, data, copy);
    case Entry::SCME_MAP_OPERATOR:
        return AppendOperatorConstant(key, flags, extra, shaderRegister, registerCount, variableName);
    default:
        m_uiLastError = NISHADERERR_INVALIDMAPPING;
        return m_uiLastError;
    }
}

// The entry must get past ResolveDefinedConstant before it is stored. If that answers nonzero, the
// entry stays out of the list, the code is recorded and the local pointer lets go of it. Such an
// entry carries no data of its own.
std::uint32_t NiD3DShaderConstantMap::AppendDefinedConstant(const char* key, std::uint32_t extra,
                                                            std::int32_t shaderRegister, const char* variableName,
                                                            std::uint32_t registerCount)
{
    NiD3DShaderConstantMapEntryPtr entry = new Entry(key, Entry::SCME_MAP_DEFINED, extra, shaderRegister, registerCount,
                                                     variableName, 0, 0, nullptr, false);
    const std::uint32_t result = ResolveDefinedConstant(entry);
    if (result != 0)
    {
        m_uiLastError = result;
        return result;
    }
    return StoreConstant(entry);
}

// The data given here is the default that WriteAttributeConstant uses when the geometry has no
// fitting extra data under this key.
std::uint32_t NiD3DShaderConstantMap::AppendAttributeConstant(const char* key, std::uint32_t flags, std::uint32_t extra,
                                                              std::int32_t shaderRegister, std::uint32_t registerCount,
                                                              const char* variableName, std::uint32_t dataSize,
                                                              std::uint32_t dataStride, const void* data, bool copy)
{
    // The kind bits are replaced and the other flags kept, so a direct caller gets an attribute
    // entry whatever kind it passed.
    flags = (flags & ~Entry::SCME_MAP_MASK) | Entry::SCME_MAP_ATTRIBUTE;
    NiD3DShaderConstantMapEntryPtr entry =
        new Entry(key, flags, extra, shaderRegister, registerCount, variableName, dataSize, dataStride, data, copy);
    return StoreConstant(entry);
}

std::uint32_t NiD3DShaderConstantMap::AppendValueConstant(const char* key, std::uint32_t flags, std::uint32_t extra,
                                                          std::int32_t shaderRegister, std::uint32_t registerCount,
                                                          const char* variableName, std::uint32_t dataSize,
                                                          std::uint32_t dataStride, const void* data, bool copy)
{
    // The type found from the data size is added to the flags. For 4 bytes nothing is added, so
    // the caller's own type bits decide whether WriteValueConstant treats the value as a boolean.
    flags = (flags & ~Entry::SCME_MAP_MASK) | Entry::SCME_MAP_CONSTANT | AttributeTypeOfSize(dataSize);
    NiD3DShaderConstantMapEntryPtr entry =
        new Entry(key, flags, extra, shaderRegister, registerCount, variableName, dataSize, dataStride, data, copy);
    return StoreConstant(entry);
}

std::uint32_t NiD3DShaderConstantMap::AppendGlobalConstant(const char* key, std::uint32_t flags, std::uint32_t extra,
                                                           std::int32_t shaderRegister, std::uint32_t registerCount,
                                                           const char* variableName, std::uint32_t dataSize,
                                                           std::uint32_t dataStride, const void* data, bool copy)
{
    flags = (flags & ~Entry::SCME_MAP_MASK) | Entry::SCME_MAP_GLOBAL;
    NiD3DShaderConstantMapEntryPtr entry =
        new Entry(key, flags, extra, shaderRegister, registerCount, variableName, dataSize, dataStride, data, copy);
    return StoreConstant(entry);
}

std::uint32_t NiD3DShaderConstantMap::AppendOperatorConstant(const char* key, std::uint32_t flags, std::uint32_t extra,
                                                             std::int32_t shaderRegister, std::uint32_t registerCount,
                                                             const char* variableName)
{
    // An operator entry has no data, so size, stride and pointer are passed as zero and null.
    flags = (flags & ~Entry::SCME_MAP_MASK) | Entry::SCME_MAP_OPERATOR;
    NiD3DShaderConstantMapEntryPtr entry =
        new Entry(key, flags, extra, shaderRegister, registerCount, variableName, 0, 0, nullptr, false);
    return StoreConstant(entry);
}

// Adds the entry at the end, without looking for a duplicate key; AppendConstant does that check
// beforehand. List order is also upload order, and WriteAttributeConstant steps through the
// geometry's cached items in that order.
std::uint32_t NiD3DShaderConstantMap::StoreConstant(NiD3DShaderConstantMapEntry* entry)
{
    if (!entry)
    {
        m_uiLastError = NISHADERERR_ENTRYNOTADDED;
        return m_uiLastError;
    }
    m_kEntries.emplace_back(entry);
    return m_uiLastError;
}

std::uint32_t NiD3DShaderConstantMap::DropConstant(const char* key)
{
    const std::int32_t index = FindConstantIndex(key);
    if (index < 0)
    {
        return NISHADERERR_ENTRYNOTFOUND;
    }
    // The slot is emptied, not erased, so the indices of later entries do not move. Code that
    // walks m_kEntries therefore has to expect null slots.
    m_kEntries[static_cast<std::size_t>(index)] = nullptr;
    return m_uiLastError;
}

NiD3DShaderConstantMapEntry* NiD3DShaderConstantMap::FindConstant(const char* key) const
{
    const std::int32_t index = FindConstantIndex(key);
    return index < 0 ? nullptr : m_kEntries[static_cast<std::size_t>(index)].Get();
}

// Finds the first entry whose key matches without regard to case, so "Tint" and "TINT" count as
// the same constant. Emptied slots are skipped, and a null key or no match gives -1.
std::int32_t NiD3DShaderConstantMap::FindConstantIndex(const char* key) const
{
    if (!key)
    {
        return -1;
    }
    for (std::size_t i = 0; i < m_kEntries.size(); ++i)
    {
        if (m_kEntries[i] && strcasecmp(m_kEntries[i]->GetKey(), key) == 0)
        {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// Null can mean an index past the end or a slot emptied by DropConstant, so it does not mark the
// end of the list.
NiD3DShaderConstantMapEntry* NiD3DShaderConstantMap::ConstantAt(std::uint32_t index) const
{
    return index < m_kEntries.size() ? m_kEntries[index].Get() : nullptr;
}

// Sends registers to the vertex or pixel side, as m_bVertex says. The count is in registers, not
// floats or bytes. Without a program it answers false, which the writers here report as
// NISHADERERR_SETCONSTANTFAILED.
bool NiD3DShaderConstantMap::WriteThroughProgram(NiD3DShaderConstantMapEntry* entry, const void* data,
                                                 std::uint32_t count)
{
    if (!m_pkProgram)
    {
        return false;
    }
    return m_bVertex ? m_pkProgram->SetVertexShaderConstant(entry, data, count)
                     : m_pkProgram->SetPixelShaderConstant(entry, data, count);
}

bool NiD3DShaderConstantMap::WriteArrayThroughProgram(NiD3DShaderConstantMapEntry* entry, const void* data,
                                                      std::uint32_t elements, std::uint32_t registersPerElement,
                                                      const std::uint16_t* indices)
{
    if (!m_pkProgram)
    {
        return false;
    }
    return m_bVertex ? m_pkProgram->SetVertexShaderConstantArray(entry, data, elements, registersPerElement, indices)
                     : m_pkProgram->SetPixelShaderConstantArray(entry, data, elements, registersPerElement, indices);
}

// Uploads the whole list for one draw in one pass. A failing entry does not stop the others: its
// message is kept and the walk goes on. The answer is 0 if all went well and 1 if at least one
// entry failed, not the failure code itself.
std::uint32_t NiD3DShaderConstantMap::SetShaderConstants(NiD3DShaderProgram* program, NiGeometry* geometry,
                                                         NiSkinInstance* skin, NiSkinPartition::Partition* partition,
                                                         GeometryBufferRecord*, NiPropertyState* properties,
                                                         NiDynamicEffectState*, const Transform& world,
                                                         const BoundSphere&, std::uint32_t pass, bool)
{
    // Must be set before the walk, since the write helpers reach the program through this member.
    m_pkProgram = program;
    DrawContext context;
    context.m_pkGeometry = geometry;
    context.m_pkSkin = skin;
    context.m_pkPartition = partition;
    context.m_pkProperties = properties;
    context.m_pkWorld = &world;
    context.m_uiPass = pass;
    if (geometry)
    {
        // The cache that NiD3DShader's SetupGeometry builds spares WriteAttributeConstant a search
        // by name for each attribute. Without it the pointer is null and the search is used.
        context.m_pkCache = NiDynamicCast<NiSCMExtraData>(geometry->FindExtraData("__KVX_SCMData"));
    }
    std::uint32_t result = 0;
    for (const NiD3DShaderConstantMapEntryPtr& held : m_kEntries)
    {
        Entry* entry = held;
        // An entry with neither a register nor a variable name has no destination, so it is
        // skipped without counting as a failure.
        if (!entry || (entry->GetShaderRegister() == -1 && !entry->GetVariableName()))
        {
            continue;
        }
        std::uint32_t code;
        switch (entry->GetKind())
        {
        case Entry::SCME_MAP_DEFINED:
            code = WriteDefinedConstant(entry, context);
            break;
        case Entry::SCME_MAP_CONSTANT:
            code = WriteValueConstant(entry);
            break;
        case Entry::SCME_MAP_ATTRIBUTE:
            code = WriteAttributeConstant(entry, context);
            break;
        case Entry::SCME_MAP_GLOBAL:
            code = WriteGlobalConstant(entry);
            break;
        case Entry::SCME_MAP_OPERATOR:
            code = WriteOperatorConstant(entry, context);
            break;
        default:
            code = NISHADERERR_INVALIDMAPPING;
            break;
        }
        if (code == 0)
        {
            continue;
        }
        result = 1;
        // The texts go to the engine's debug-message routine, which shows nothing; the map keeps
        // the last few for inspection.
        char text[1024];
        switch (code)
        {
        case NISHADERERR_ENTRYNOTFOUND:
            std::snprintf(text, sizeof(text),
                          "NiD3DShaderConstantMap::SetShaderConstants - Constant %s has unknown entry 0x%8x\n",
                          entry->GetKey(), entry->GetInternal());
            break;
        case NISHADERERR_INVALIDMAPPING:
            std::snprintf(text, sizeof(text),
                          "NiD3DShaderConstantMap::SetShaderConstants - Constant %s has invalid mapping 0x%8x\n",
                          entry->GetKey(), entry->GetFlags() & Entry::SCME_MAP_MASK);
            break;
        case NISHADERERR_SETCONSTANTFAILED:
            std::snprintf(text, sizeof(text),
                          "NiD3DShaderConstantMap::SetShaderConstants - Constant %s failed to be set\n",
                          entry->GetKey());
            break;
        default:
            std::snprintf(text, sizeof(text),
                          "NiD3DShaderConstantMap::SetShaderConstants - Constant %s failed to be set with unknown "
                          "error\n",
                          entry->GetKey());
            break;
        }
        // Keeps at most 16 messages by dropping the oldest: the 17th failure pushes out the first.
        if (m_kFailures.size() >= 16)
        {
            m_kFailures.erase(m_kFailures.begin());
        }
        m_kFailures.emplace_back(text);
    }
    return result;
}

std::uint32_t NiD3DShaderConstantMap::WriteValueConstant(NiD3DShaderConstantMapEntry* entry)
{
    Block block;
    const std::uint32_t expanded = ExpandOwnData(*entry, block);
    if (expanded != 0)
    {
        return expanded;
    }
    // The entry's register count decides how much goes up, not the size of its data: a 64-byte
    // matrix needs a count of 4, while a count of 0 sends only the first register.
    return WriteThroughProgram(entry, block.f, BlockRegisters(entry->GetRegisterCount()))
               ? 0
               : NISHADERERR_SETCONSTANTFAILED;
}

// Looks for the value in three places: the geometry's cached item, its extra data under the
// entry's key, then the entry's own default data.
std::uint32_t NiD3DShaderConstantMap::WriteAttributeConstant(NiD3DShaderConstantMapEntry* entry,
                                                             const DrawContext& context)
{
    NiGeometry* geometry = context.m_pkGeometry;
    if (!geometry)
    {
        return 1;
    }
    const NiExtraData* source = nullptr;
    if (context.m_pkCache)
    {
        const NiSCMExtraData::Item* item = context.m_pkCache->Current(m_bVertex);
        // The cached item is used, and the cursor moved on, only when its key is for this pass and
        // register. On a mismatch the item stays current for a later entry and this one falls back
        // to the search by name.
        if (item && item->m_uiKey == AttributeKey(context.m_uiPass, entry->GetShaderRegister()))
        {
            source = item->m_pkData;
            context.m_pkCache->Advance(m_bVertex);
        }
    }
    if (!source)
    {
        source = geometry->FindExtraData(entry->GetKey());
    }
    Block block;
    bool unusable = false;
    if (!source || !ReadExtraData(source, entry->GetAttributeType(), block, unusable))
    {
        // A type that cannot hold a register value is a fault in the mapping, so it is reported
        // without trying the default.
        if (source && unusable)
        {
            return NISHADERERR_INVALIDMAPPING;
        }
        // Missing, or not of the class the type needs: the entry's default.
        const std::uint32_t expanded = ExpandOwnData(*entry, block);
        if (expanded == NISHADERERR_INVALIDMAPPING || expanded == 1)
        {
            return expanded;
        }
        // Only the lack of default data is left at this point: the value was found neither on the
        // geometry nor in the entry.
        if (expanded != 0)
        {
            return NISHADERERR_ENTRYNOTFOUND;
        }
    }
    std::uint32_t count;
    switch (entry->GetAttributeType())
    {
    // Matrices go up whole, whatever register count the entry gives. The other types use that
    // count, so a four-float point with a count of 2 sends its value followed by a register of
    // zeros.
    case Entry::ATTRIB_MATRIX4:
        count = 4;
        break;
    case Entry::ATTRIB_MATRIX3:
        count = 3;
        break;
    case Entry::ATTRIB_POINT2:
    case Entry::ATTRIB_POINT3:
    case Entry::ATTRIB_POINT4:
    case Entry::ATTRIB_FLOAT:
    case Entry::ATTRIB_COLOR:
    case Entry::ATTRIB_UNSIGNEDINT:
    case Entry::ATTRIB_BOOL:
        count = BlockRegisters(entry->GetRegisterCount());
        break;
    default:
        return 0;
    }
    return WriteThroughProgram(entry, block.f, count) ? 0 : NISHADERERR_SETCONSTANTFAILED;
}

std::uint32_t NiD3DShaderConstantMap::WriteGlobalConstant(NiD3DShaderConstantMapEntry* entry)
{
    // The factory's entry is looked up each time: its buffer moves when a larger value is written.
    const NiD3DGlobalConstantEntry* global = LookUpGlobalShaderConstant(entry->GetKey());
    if (!global || !global->GetData())
    {
        return NISHADERERR_ENTRYNOTFOUND;
    }
    // The entry's own type wins; the type of the global is used only when the entry names none.
    const std::uint32_t type = entry->GetAttributeType() ? entry->GetAttributeType() : global->GetAttributeType();
    // Floats needed for each attribute type, indexed by the type's numeric value, so the table
    // must stay in step with that enumeration. Types without a register value have 0 and pass the
    // size check, then leave through the default case below with nothing written.
    static constexpr std::uint32_t kFloats[] = {0, 0, 0, 1, 1, 2, 3, 4, 9, 16, 4, 0};
    const std::uint32_t floats = type < 12 ? kFloats[type] : 0;
    // The buffer must hold the full value before it is read: one byte for a boolean, 36 bytes for
    // a nine-float matrix.
    if (type == Entry::ATTRIB_BOOL ? global->GetBufferSize() < 1 : global->GetBufferSize() < floats * 4)
    {
        return NISHADERERR_INVALIDMAPPING;
    }
    Block block;
    std::memset(&block, 0, sizeof(block));
    const auto* bytes = static_cast<const std::uint8_t*>(global->GetData());
    const auto* v = reinterpret_cast<const float*>(bytes);
    switch (type)
    {
    case Entry::ATTRIB_BOOL:
        block.u[0] = bytes[0];
        break;
    case Entry::ATTRIB_UNSIGNEDINT:
    case Entry::ATTRIB_FLOAT:
        for (int c = 0; c < 4; ++c)
        {
            // Copying the four raw bytes serves integers and floats alike, as neither is
            // converted.
            std::memcpy(&block.u[c], bytes, 4);
        }
        break;
    case Entry::ATTRIB_POINT2:
        std::memcpy(&block.f[0], v, 8);
        std::memcpy(&block.f[2], v, 8);
        break;
    case Entry::ATTRIB_POINT3:
        std::memcpy(block.f, v, 12);
        block.f[3] = 1.0f;
        break;
    case Entry::ATTRIB_POINT4:
    case Entry::ATTRIB_COLOR:
        std::memcpy(block.f, v, 16);
        break;
    case Entry::ATTRIB_MATRIX3:
        for (int row = 0; row < 3; ++row)
        {
            std::memcpy(&block.f[row * 4], &v[row * 3], 12);
        }
        break;
    case Entry::ATTRIB_MATRIX4:
        std::memcpy(block.f, v, 64);
        break;
    default:
        return 0;
    }
    const std::uint32_t rows = type == Entry::ATTRIB_MATRIX4 ? 4 : (type == Entry::ATTRIB_MATRIX3 ? 3 : 1);
    // With no register count given, the size follows the type: 4 for a full matrix, 3 for a 3x3
    // one, otherwise 1. A count that is given takes precedence, so 2 sends only the first two rows
    // of a matrix.
    const std::uint32_t count = BlockRegisters(entry->GetRegisterCount() ? entry->GetRegisterCount() : rows);
    return WriteThroughProgram(entry, block.f, count) ? 0 : NISHADERERR_SETCONSTANTFAILED;
}
