#pragma once
// A named vertex packing: which engine vertex data feeds which stream and register, in which data
// type and under which usage. Implementations name the packing they draw with.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NSBStreamContext;

class NSBPackingDef
{
public:
    // Streams from 64 up cannot be declared.
    static constexpr std::uint32_t MAX_STREAMS = 64;
    static constexpr std::uint32_t INPUT_UNSET = 0xFFFFFFFF;
    static constexpr std::uint32_t TYPE_UNSET = 0x7FFFFFFF;
    static constexpr std::uint32_t USAGE_NONE = 14;

    struct NSBPDEntry
    {
        std::uint32_t m_uiStream = 0;
        std::uint32_t m_uiRegister = 0;
        std::uint32_t m_uiInput = INPUT_UNSET;
        std::uint32_t m_uiType = TYPE_UNSET;
        std::uint32_t m_uiTessellator = 0;
        std::uint32_t m_uiUsage = 0;
        std::uint32_t m_uiUsageIndex = 0;
    };

    explicit NSBPackingDef(const std::string& name = std::string()) : m_kName(name) {}

    const std::string& GetName() const { return m_kName; }
    void SetName(const std::string& name) { m_kName = name; }
    bool GetFixedFunction() const { return m_bFixedFunction; }
    void SetFixedFunction(bool fixedFunction) { m_bFixedFunction = fixedFunction; }

    // An entry of the same stream and register is overwritten (with a warning).
    void AddPackingEntry(std::uint32_t stream, std::uint32_t shaderRegister, std::uint32_t input, std::uint32_t type,
                         std::uint32_t tessellator, std::uint32_t usage, std::uint32_t usageIndex);
    std::uint32_t GetEntryCount() const { return static_cast<std::uint32_t>(m_kEntries.size()); }
    const NSBPDEntry& EntryAt(std::uint32_t index) const { return m_kEntries[index]; }

    bool SaveBinary(NSBStreamContext& context) const;
    // Entries on streams from 64 up are refused.
    bool LoadBinary(NSBStreamContext& context);

private:
    std::string m_kName;
    bool m_bFixedFunction = false;
    std::vector<NSBPDEntry> m_kEntries;
};
