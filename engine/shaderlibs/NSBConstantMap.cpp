/*
 * Stores the constants of one shader program in a common list and three platform lists, moves them
 * to and from the binary file, and turns them into a Direct3D constant map. Entries arrive through
 * the two add methods or through LoadBinary. GetD3DSCM_Pixel and GetD3DSCM_Vertex check the
 * program type, create the map and let FillD3DMap pass the common and then the DX9 entries to
 * AppendOne, which decides where each value comes from. Saving and loading must keep the same
 * field order and the same version checks, because the stream is read strictly in sequence.
 */
#include "engine/shaderlibs/NSBConstantMap.h"

#include "engine/main/render/NiShaderFactory.h"
#include "engine/renderer/shaders/NiD3DShaderConstantMap.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "engine/renderer/shaders/NiShaderAttributeDesc.h"
#include "engine/renderer/shaders/NiShaderDesc.h"
#include "engine/shaderlibs/NSBStreamContext.h"

#include <cstring>
#include <strings.h>

namespace
{
using Entry = NiD3DShaderConstantMapEntry;

// Case-sensitive, unlike FindEntry, so "Tint" and "tint" can stand in one list as two entries. The
// key must not be null; the add methods turn null into an empty string first.
bool ListHolds(const NSBConstantMap::EntryList& list, const char* key)
{
    for (const auto& entry : list)
    {
        if (std::strcmp(entry->GetKey(), key) == 0)
        {
            return true;
        }
    }
    return false;
}

// The attribute's value as constant data: its bytes and the stride of one element.
bool AttributeData(NiShaderAttributeDesc* attribute, std::vector<std::uint8_t>& bytes, std::uint32_t& stride)
{
    if (!attribute)
    {
        return false;
    }
    // Starts as zeros, so a component that the attribute's reader leaves untouched goes out as 0.
    float values[16] = {};
    std::uint32_t floats = 0;
    // The stride for the numeric kinds is that of a single 4-byte number and not of the whole
    // vector: a Point3 gives 12 bytes with stride 4, a Matrix4 64 bytes with stride 4.
    stride = 4;
    switch (attribute->Kind())
    {
    case NiShaderAttributeDesc::ATTRIB_TYPE_BOOL:
    {
        bool value = false;
        attribute->ReadBool(value);
        // A bool becomes one byte, 1 or 0, and so needs a stride of 1 in place of the 4 set above.
        bytes.assign(1, value ? 1 : 0);
        stride = 1;
        return true;
    }
    case NiShaderAttributeDesc::ATTRIB_TYPE_STRING:
    {
        const char* text = nullptr;
        attribute->ReadString(text);
        // The terminating zero is not counted: "abc" gives 3 bytes. A null text gives no bytes but
        // still succeeds, and AppendOne then passes a null data pointer with size 0.
        const std::size_t length = text ? std::strlen(text) : 0;
        bytes.assign(text, text + length);
        stride = 1;
        return true;
    }
    case NiShaderAttributeDesc::ATTRIB_TYPE_UNSIGNEDINT:
    {
        std::uint32_t value = 0;
        attribute->ReadUnsignedInt(value);
        bytes.resize(4);
        std::memcpy(bytes.data(), &value, 4);
        return true;
    }
    case NiShaderAttributeDesc::ATTRIB_TYPE_FLOAT:
        attribute->ReadFloat(values[0]);
        floats = 1;
        break;
    case NiShaderAttributeDesc::ATTRIB_TYPE_POINT2:
        attribute->ReadPoint2(values);
        floats = 2;
        break;
    case NiShaderAttributeDesc::ATTRIB_TYPE_POINT3:
        attribute->ReadPoint3(values);
        floats = 3;
        break;
    case NiShaderAttributeDesc::ATTRIB_TYPE_POINT4:
        attribute->ReadPoint4(values);
        floats = 4;
        break;
    case NiShaderAttributeDesc::ATTRIB_TYPE_MATRIX3:
        attribute->ReadMatrix3(values);
        floats = 9;
        break;
    case NiShaderAttributeDesc::ATTRIB_TYPE_MATRIX4:
        attribute->ReadMatrix4(values);
        floats = 16;
        break;
    case NiShaderAttributeDesc::ATTRIB_TYPE_COLOR:
        attribute->ReadColor(values);
        floats = 4;
        break;
    // Other kinds have no constant form. The stride is already 4 here, so the caller has to reset
    // it.
    default:
        return false;
    }
    // The float kinds meet here; for a Point2, floats is 2 and 8 bytes are copied.
    bytes.resize(floats * 4);
    std::memcpy(bytes.data(), values, floats * 4);
    return true;
}

// Adds one stored entry to the Direct3D map and answers the map's own error code. The kind decides
// the source of the value: the global registry, the description's attribute, or the entry's own
// data.
std::uint32_t AppendOne(NiD3DShaderConstantMap* map, const NSBConstantMap::NSBCM_Entry& entry,
                        NiShaderDesc* description)
{
    const char* key = entry.GetKey();
    if (entry.IsKind(Entry::SCME_MAP_GLOBAL))
    {
        // Registered before the lookup, so that the lookup can find the constant this entry brings
        // along. The map is then given the registry's data pointer and not the entry's; if the
        // lookup still finds nothing, the pointer is null.
        RegisterGlobalShaderConstant(key, entry.GetAttributeType(), entry.GetDataSize(), entry.GetData());
        NiD3DGlobalConstantEntry* global = LookUpGlobalShaderConstant(key);
        // Extra is passed as 0 and the data size serves as the stride too, so the value counts as
        // one element. The closing false leaves the data uncopied, and the map refers to the
        // registry's storage.
        return map->AppendConstant(key, entry.GetFlags(), 0, entry.GetShaderRegister(), entry.GetRegisterCount(),
                                   entry.GetVariableName(), entry.GetDataSize(), entry.GetDataSize(),
                                   global ? global->GetData() : nullptr, false);
    }
    if (entry.IsKind(Entry::SCME_MAP_ATTRIBUTE))
    {
        std::vector<std::uint8_t> bytes;
        std::uint32_t stride = 0;
        NiShaderAttributeDesc* attribute = description ? description->FindAttributeByName(key) : nullptr;
        // Without a description, a matching attribute or a usable kind, the constant is still
        // appended, with size 0, stride 0 and no data.
        if (!AttributeData(attribute, bytes, stride))
        {
            bytes.clear();
            stride = 0;
        }
        // Size and stride come from the attribute and not from the entry. The bytes live in a
        // local vector that ends with this call, hence the copy.
        return map->AppendConstant(key, entry.GetFlags(), entry.GetExtra(), entry.GetShaderRegister(),
                                   entry.GetRegisterCount(), entry.GetVariableName(),
                                   static_cast<std::uint32_t>(bytes.size()), stride,
                                   bytes.empty() ? nullptr : bytes.data(), true);
    }
    // Copied: a built shader may outlive the library that loaded the file.
    return map->AppendConstant(key, entry.GetFlags(), entry.GetExtra(), entry.GetShaderRegister(),
                               entry.GetRegisterCount(), entry.GetVariableName(), entry.GetDataSize(),
                               entry.GetDataStride(), entry.GetData(), entry.GetData() != nullptr);
}
} // namespace

bool NSBConstantMap::NSBCM_Entry::SaveBinary(NSBStreamContext& context) const
{
    // LoadBinary reads exactly this order, so a field moved here must move there as well.
    if (!context.WriteText(GetKey()) || !context.WriteU32(GetFlags()) || !context.WriteU32(GetExtra()) ||
        !context.WriteU32(static_cast<std::uint32_t>(GetShaderRegister())) || !context.WriteU32(GetRegisterCount()))
    {
        return false;
    }
    // A version 11 stream has no variable name. In the others a null name is written as empty
    // text, which LoadBinary turns back into null.
    if (!context.IsVersion11() && !context.WriteText(GetVariableName() ? GetVariableName() : ""))
    {
        return false;
    }
    // The size is written on its own and passed again with the block; LoadBinary compares the two.
    return context.WriteU32(GetDataSize()) && context.WriteU32(GetDataStride()) &&
           context.WriteBlock(GetData(), GetDataSize());
}

// Fields are gathered in locals and the entry is built only after every read has succeeded, so a
// failure leaves no half-filled entry behind.
NiPointer<NSBConstantMap::NSBCM_Entry> NSBConstantMap::NSBCM_Entry::LoadBinary(NSBStreamContext& context)
{
    constexpr const char* what = "a constant-map entry";
    std::string key;
    std::string variable;
    std::uint32_t flags = 0;
    std::uint32_t extra = 0;
    std::uint32_t shaderRegister = 0;
    std::uint32_t count = 0;
    std::uint32_t size = 0;
    std::uint32_t stride = 0;
    std::vector<std::uint8_t> data;
    if (!context.ReadText(key, what) || !context.ReadU32(flags, what) || !context.ReadU32(extra, what) ||
        !context.ReadU32(shaderRegister, what) || !context.ReadU32(count, what))
    {
        return nullptr;
    }
    if (!context.IsVersion11() && !context.ReadText(variable, what))
    {
        return nullptr;
    }
    // The check that follows rejects a stated size of 16 with a block of 12 bytes. An empty block
    // passes whatever size is stated, and the entry then gets a null data pointer.
    if (!context.ReadU32(size, what) || !context.ReadU32(stride, what) || !context.ReadBlock(data, what))
    {
        return nullptr;
    }
    // The block repeats the data size; an entry whose block says otherwise would read past its data.
    if (!data.empty() && data.size() != size)
    {
        context.Fail("constant " + key + " states " + std::to_string(size) + " bytes but carries " +
                     std::to_string(data.size()));
        return nullptr;
    }
    // The register travels unsigned and is turned back into a signed number here: -1 is stored as
    // 0xFFFFFFFF and comes back as -1. The data is copied because the vector it sits in is local.
    return new NSBCM_Entry(key.c_str(), flags, extra, static_cast<std::int32_t>(shaderRegister), count,
                           variable.empty() ? nullptr : variable.c_str(), size, stride,
                           data.empty() ? nullptr : data.data(), true);
}

bool NSBConstantMap::AddEntry(const char* key, std::uint32_t flags, std::uint32_t extra, std::uint32_t shaderRegister,
                              std::uint32_t registerCount, const char* variableName, std::uint32_t dataSize,
                              std::uint32_t dataStride, const void* data, bool copy)
{
    // Null keys are stored as the empty string, so a second null key is refused as a duplicate of
    // the first.
    const char* name = key ? key : "";
    if (ListHolds(m_kEntries, name))
    {
        ShaderErrorReport(
            1, 1, "* ERROR: NSBConstantMap::AddEntry\n    Failed to add entry %s\n    It already exists!\n", name);
        return false;
    }
    m_kEntries.push_back(new NSBCM_Entry(name, flags, extra, static_cast<std::int32_t>(shaderRegister), registerCount,
                                         variableName, dataSize, dataStride, data, copy));
    return true;
}

bool NSBConstantMap::AddEntryForPlatforms(std::uint32_t platforms, const char* key, std::uint32_t flags,
                                          std::uint32_t extra, std::uint32_t shaderRegister,
                                          std::uint32_t registerCount, const char* variableName, std::uint32_t dataSize,
                                          std::uint32_t dataStride, const void* data, bool copy)
{
    // Only the platform lists are searched, not the common one, so a key may stand in both.
    // FillD3DMap then appends the common entry and the DX9 one.
    const char* name = key ? key : "";
    bool result = true;
    const std::pair<std::uint32_t, EntryList*> lists[] = {
        {PLATFORM_DX8, &m_kDX8Entries}, {PLATFORM_DX9, &m_kDX9Entries}, {PLATFORM_XBOX, &m_kXboxEntries}};
    // Each list is handled on its own, and a duplicate does not undo the others. With platforms 6
    // and a key that only the Xbox list holds, DX9 gains the entry and the result is false. With
    // no known bit set nothing is added and the result is true.
    for (const auto& [bit, list] : lists)
    {
        if ((platforms & bit) == 0)
        {
            continue;
        }
        if (ListHolds(*list, name))
        {
            // No error is reported here, unlike in AddEntry; the result is the only sign.
            result = false;
            continue;
        }
        list->push_back(new NSBCM_Entry(name, flags, extra, static_cast<std::int32_t>(shaderRegister), registerCount,
                                        variableName, dataSize, dataStride, data, copy));
    }
    return result;
}

std::uint32_t NSBConstantMap::GetTotalEntryCount() const
{
    return static_cast<std::uint32_t>(m_kEntries.size() + m_kDX8Entries.size() + m_kDX9Entries.size() +
                                      m_kXboxEntries.size());
}

NSBConstantMap::NSBCM_Entry* NSBConstantMap::FindEntry(const char* key) const
{
    if (!key)
    {
        return nullptr;
    }
    // A common entry is found before a DX9 one of the same name, in the order in which FillD3DMap
    // appends them.
    for (const EntryList* list : {&m_kEntries, &m_kDX9Entries})
    {
        for (const auto& entry : *list)
        {
            if (strcasecmp(entry->GetKey(), key) == 0)
            {
                return entry;
            }
        }
    }
    return nullptr;
}

// An entry that cannot be appended is reported and passed over, so the map comes back even when
// some constants are absent from it. The caller's name serves only the error text.
NiD3DShaderConstantMap* NSBConstantMap::FillD3DMap(NiD3DShaderConstantMap* map, NiShaderDesc* description,
                                                   const char* caller) const
{
    for (const EntryList* list : {&m_kEntries, &m_kDX9Entries})
    {
        for (const auto& entry : *list)
        {
            if (AppendOne(map, *entry, description) != NiD3DShaderConstantMap::NISHADERERR_OK)
            {
                ShaderErrorReport(1, 1, "* ERROR: NSBConstantMap::%s\n    Failed processing of entry %s\n", caller,
                                  entry->GetKey());
            }
        }
    }
    return map;
}

NiD3DShaderConstantMap* NSBConstantMap::GetD3DSCM_Pixel(NiD3DRendererServices* renderer, NiShaderDesc* description)
{
    // The total counts the DX8 and Xbox lists too, so entries in those alone give an empty map and
    // not null.
    if (!renderer || m_uiProgramType != PROGRAM_PIXEL || GetTotalEntryCount() == 0)
    {
        return nullptr;
    }
    // Each call builds a new map and hands it to the caller; nothing is kept here.
    return FillD3DMap(new NiD3DSCM_Pixel(renderer), description, "GetD3DSCM_Pixel");
}

NiD3DShaderConstantMap* NSBConstantMap::GetD3DSCM_Vertex(NiD3DRendererServices* renderer, NiShaderDesc* description)
{
    if (!renderer || m_uiProgramType != PROGRAM_VERTEX || GetTotalEntryCount() == 0)
    {
        return nullptr;
    }
    return FillD3DMap(new NiD3DSCM_Vertex(renderer), description, "GetD3DSCM_Vertex");
}

bool NSBConstantMap::SaveEntries(NSBStreamContext& context, const EntryList& entries) const
{
    if (!context.WriteU32(static_cast<std::uint32_t>(entries.size())))
    {
        return false;
    }
    for (const auto& entry : entries)
    {
        if (!entry->SaveBinary(context))
        {
            return false;
        }
    }
    return true;
}

bool NSBConstantMap::LoadEntries(NSBStreamContext& context, EntryList& entries)
{
    std::uint32_t count = 0;
    if (!context.ReadU32(count, "a constant map"))
    {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // Entries are appended as they arrive without a search for duplicates, and those read
        // before a failure stay in the list.
        NiPointer<NSBCM_Entry> entry = NSBCM_Entry::LoadBinary(context);
        if (!entry)
        {
            return false;
        }
        entries.push_back(entry);
    }
    return true;
}

bool NSBConstantMap::SaveBinary(NSBStreamContext& context) const
{
    if (!context.WriteU32(m_uiProgramType) || !SaveEntries(context, m_kEntries))
    {
        return false;
    }
    // Before version 14 there is no room for the platform lists, so they are left out and the save
    // still succeeds. Their order is DX8, DX9, Xbox, and LoadBinary relies on it.
    return !context.Has(kNSBVersion14) || (SaveEntries(context, m_kDX8Entries) && SaveEntries(context, m_kDX9Entries) &&
                                           SaveEntries(context, m_kXboxEntries));
}

bool NSBConstantMap::LoadBinary(NSBStreamContext& context)
{
    // The program type from the file replaces the one given at construction, so a map about to be
    // loaded can be created without a type.
    if (!context.ReadU32(m_uiProgramType, "a constant map") || !LoadEntries(context, m_kEntries))
    {
        return false;
    }
    return !context.Has(kNSBVersion14) || (LoadEntries(context, m_kDX8Entries) && LoadEntries(context, m_kDX9Entries) &&
                                           LoadEntries(context, m_kXboxEntries));
}
