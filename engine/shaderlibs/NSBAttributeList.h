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

    // The compiler's adds: each appends a new attribute and fails (adding nothing) when the
    // table already holds one of that name. A range is recorded only when its high end is not
    // zero. Values, low and high ends hold as many floats as the kind has (Color three, ColorA
    // four).
    bool AddAttribDesc_Bool(const char* name, const char* description, bool hidden, bool value);
    bool AddAttribDesc_UnsignedInt(const char* name, const char* description, bool hidden, std::uint32_t value,
                                   std::uint32_t low, std::uint32_t high);
    bool AddAttribDesc_Float(const char* name, const char* description, bool hidden, float value, float low,
                             float high);
    bool AddAttribDesc_Point2(const char* name, const char* description, bool hidden, const float* value,
                              const float* low, const float* high);
    bool AddAttribDesc_Point3(const char* name, const char* description, bool hidden, const float* value,
                              const float* low, const float* high);
    bool AddAttribDesc_Point4(const char* name, const char* description, bool hidden, const float* value,
                              const float* low, const float* high);
    bool AddAttribDesc_Matrix3(const char* name, const char* description, bool hidden, const float* value);
    bool AddAttribDesc_Matrix4(const char* name, const char* description, bool hidden, const float* value);
    bool AddAttribDesc_Color(const char* name, const char* description, bool hidden, const float* value,
                             const float* low, const float* high);
    bool AddAttribDesc_ColorA(const char* name, const char* description, bool hidden, const float* value,
                              const float* low, const float* high);
    bool AddAttribDesc_Texture(const char* name, const char* description, bool hidden, std::uint32_t slot,
                               const char* defaultFile);
    std::uint32_t GetAttributeCount() const { return static_cast<std::uint32_t>(m_kAttributes.size()); }
    NiShaderAttributeDesc* AttributeAt(std::uint32_t index) const
    {
        return index < m_kAttributes.size() ? m_kAttributes[index].Get() : nullptr;
    }

    bool SaveBinary(NSBStreamContext& context) const;
    // A record that fails to read is kept (as far as it arrived) and fails the table.
    bool LoadBinary(NSBStreamContext& context);

private:
    // A new attribute with name, description and hidden flag; null when the name is taken.
    NiShaderAttributeDesc* AddNew(const char* name, const char* description, bool hidden);

    std::vector<NiShaderAttributeDescPtr> m_kAttributes;
};
