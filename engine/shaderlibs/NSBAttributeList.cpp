#include "engine/shaderlibs/NSBAttributeList.h"

#include "engine/shaderlibs/NSBStreamContext.h"

#include <strings.h>

NiShaderAttributeDesc* NSBAttributeList::GetOrAddAttribute(const char* name)
{
    NiShaderAttributeDesc* attribute = GetAttributeByName(name);
    if (attribute)
    {
        return attribute;
    }
    m_kAttributes.push_back(new NiShaderAttributeDesc);
    m_kAttributes.back()->ReplaceName(name);
    return m_kAttributes.back();
}

NiShaderAttributeDesc* NSBAttributeList::GetAttributeByName(const char* name) const
{
    if (!name)
    {
        return nullptr;
    }
    for (const auto& attribute : m_kAttributes)
    {
        const char* own = attribute->NameText();
        if (own && strcasecmp(own, name) == 0)
        {
            return attribute;
        }
    }
    return nullptr;
}

bool NSBAttributeList::SaveBinary(NSBStreamContext& context) const
{
    if (!context.WriteU32(GetAttributeCount()))
    {
        return false;
    }
    for (const auto& attribute : m_kAttributes)
    {
        if (!attribute->WriteRecord(context.Stream()))
        {
            return false;
        }
    }
    return true;
}

bool NSBAttributeList::LoadBinary(NSBStreamContext& context)
{
    std::uint32_t count = 0;
    if (!context.ReadU32(count, "an attribute table"))
    {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        m_kAttributes.push_back(new NiShaderAttributeDesc);
        if (!m_kAttributes.back()->ReadRecord(context.Stream()))
        {
            return context.Fail("file ends inside an attribute");
        }
    }
    return true;
}
