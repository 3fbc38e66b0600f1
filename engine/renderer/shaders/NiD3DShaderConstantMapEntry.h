#pragma once
// One constant of a constant map: its key, where its value comes from (the kind in bits 28-31
// of the flags, the attribute type in bits 0-7), the registers or program variable it goes to,
// and the value data, owned or borrowed.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"

#include <cstdint>
#include <memory>
#include <string>

class NiD3DShaderConstantMapEntry : public NiRefObject
{
public:
    // The kinds (bits 28-31 of the flags).
    static constexpr std::uint32_t SCME_MAP_CONSTANT = 0x10000000;
    static constexpr std::uint32_t SCME_MAP_DEFINED = 0x20000000;
    static constexpr std::uint32_t SCME_MAP_ATTRIBUTE = 0x30000000;
    static constexpr std::uint32_t SCME_MAP_GLOBAL = 0x40000000;
    static constexpr std::uint32_t SCME_MAP_OPERATOR = 0x50000000;
    static constexpr std::uint32_t SCME_MAP_MASK = 0xF0000000;
    // The shader attribute types (bits 0-7), as the descriptions number them.
    static constexpr std::uint32_t ATTRIB_UNDEFINED = 0;
    static constexpr std::uint32_t ATTRIB_BOOL = 1;
    static constexpr std::uint32_t ATTRIB_STRING = 2;
    static constexpr std::uint32_t ATTRIB_UNSIGNEDINT = 3;
    static constexpr std::uint32_t ATTRIB_FLOAT = 4;
    static constexpr std::uint32_t ATTRIB_POINT2 = 5;
    static constexpr std::uint32_t ATTRIB_POINT3 = 6;
    static constexpr std::uint32_t ATTRIB_POINT4 = 7;
    static constexpr std::uint32_t ATTRIB_MATRIX3 = 8;
    static constexpr std::uint32_t ATTRIB_MATRIX4 = 9;
    static constexpr std::uint32_t ATTRIB_COLOR = 10;
    static constexpr std::uint32_t ATTRIB_TEXTURE = 11;

    // Data is copied (and owned) with `copy`, else only pointed at.
    NiD3DShaderConstantMapEntry(const char* key, std::uint32_t flags, std::uint32_t extra, std::int32_t shaderRegister,
                                std::uint32_t registerCount, const char* variableName, std::uint32_t dataSize,
                                std::uint32_t dataStride, const void* data, bool copy);

    const char* GetKey() const { return m_kKey.c_str(); }
    std::uint32_t GetInternal() const { return m_uiInternal; }
    void SetInternal(std::uint32_t id) { m_uiInternal = id; }
    std::uint32_t GetFlags() const { return m_uiFlags; }
    void SetFlags(std::uint32_t flags) { m_uiFlags = flags; }
    std::uint32_t GetKind() const { return m_uiFlags & SCME_MAP_MASK; }
    std::uint32_t GetAttributeType() const { return m_uiFlags & 0xFF; }
    void SetAttributeType(std::uint32_t type) { m_uiFlags = (m_uiFlags & ~0xFFu) | (type & 0xFF); }
    bool IsKind(std::uint32_t kind) const { return GetKind() == kind; }
    std::uint32_t GetExtra() const { return m_uiExtra; }
    void SetExtra(std::uint32_t extra) { m_uiExtra = extra; }
    std::int32_t GetShaderRegister() const { return m_iRegister; }
    std::uint32_t GetRegisterCount() const { return m_uiRegisterCount; }
    void SetRegisterCount(std::uint32_t count) { m_uiRegisterCount = count; }
    // Null when the program addresses the constant by register only.
    const char* GetVariableName() const { return m_kVariable.empty() ? nullptr : m_kVariable.c_str(); }
    std::uint32_t GetDataSize() const { return m_uiDataSize; }
    std::uint32_t GetDataStride() const { return m_uiDataStride; }
    const void* GetData() const { return m_pvData; }
    bool OwnsData() const { return m_kOwned != nullptr; }
    // Replaces the data: copied (owned) or pointed at.
    void SetData(std::uint32_t size, std::uint32_t stride, const void* data, bool copy);

private:
    std::string m_kKey;
    std::uint32_t m_uiInternal = 0;
    std::uint32_t m_uiFlags;
    std::uint32_t m_uiExtra;
    std::int32_t m_iRegister;
    std::uint32_t m_uiRegisterCount;
    std::string m_kVariable;
    std::uint32_t m_uiDataSize = 0;
    std::uint32_t m_uiDataStride = 0;
    const void* m_pvData = nullptr;
    std::unique_ptr<std::uint8_t[]> m_kOwned;
};

using NiD3DShaderConstantMapEntryPtr = NiPointer<NiD3DShaderConstantMapEntry>;
