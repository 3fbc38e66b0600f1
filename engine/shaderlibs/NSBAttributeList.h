#pragma once
// The attributes a binary shader exposes (or its global attributes), in file order, found by
// name without regard to case.
#include "engine/renderer/shaders/NiShaderAttributeDesc.h"

#include <cstdint>
#include <vector>

class NSBStreamContext;

class NSBAttributeList
{
public:
    // Appends a new attribute of that name, or answers the existing one.
    NiShaderAttributeDesc* GetOrAddAttribute(const char* name);
    NiShaderAttributeDesc* GetAttributeByName(const char* name) const;
    std::uint32_t GetAttributeCount() const { return static_cast<std::uint32_t>(m_kAttributes.size()); }
    NiShaderAttributeDesc* AttributeAt(std::uint32_t index) const
    {
        return index < m_kAttributes.size() ? m_kAttributes[index].Get() : nullptr;
    }

    bool SaveBinary(NSBStreamContext& context) const;
    // A record that fails to read is kept (as far as it arrived) and fails the table.
    bool LoadBinary(NSBStreamContext& context);

private:
    std::vector<NiShaderAttributeDescPtr> m_kAttributes;
};
