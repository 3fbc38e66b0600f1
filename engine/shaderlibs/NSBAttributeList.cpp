/*
 * Keeps an ordered table of shader attributes that are looked up by name without regard to case.
 * The typed adds go through AddNew, which turns away null and taken names, and then store a value
 * and, for the kinds that take one, an optional range. SaveBinary writes the count and then the
 * records in list order, and LoadBinary reads them back the same way. Callers get raw pointers to
 * objects that the list itself holds on to.
 */
#include "engine/shaderlibs/NSBAttributeList.h"

#include "engine/shaderlibs/NSBStreamContext.h"

#include <algorithm>
#include <strings.h>

// A null name never matches in the lookup, so each call with one appends another attribute.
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

// Linear search in which the first match in list order wins. That matters after LoadBinary, which
// appends records without checking whether their names are already present.
NiShaderAttributeDesc* NSBAttributeList::GetAttributeByName(const char* name) const
{
    if (!name)
    {
        return nullptr;
    }
    for (const auto& attribute : m_kAttributes)
    {
        // An attribute without a name is skipped, as strcasecmp needs two real strings.
        const char* own = attribute->NameText();
        if (own && strcasecmp(own, name) == 0)
        {
            return attribute;
        }
    }
    return nullptr;
}

// The name is tested first because GetOrAddAttribute would answer an existing attribute, whose
// description and hidden flag would then be overwritten. Once the test has passed, the second
// lookup inside GetOrAddAttribute finds nothing and a fresh attribute is appended. With "Glow" in
// the table, adding "GLOW" gives null.
NiShaderAttributeDesc* NSBAttributeList::AddNew(const char* name, const char* description, bool hidden)
{
    if (!name || GetAttributeByName(name))
    {
        return nullptr;
    }
    NiShaderAttributeDesc* attribute = GetOrAddAttribute(name);
    attribute->ReplaceDescription(description);
    attribute->FlagHidden(hidden);
    return attribute;
}

namespace
{
// One component other than zero is enough: high ends {0, 1} count as a range for the whole vector,
// {0, 0} as none. The pointer must lead to count readable floats, so a caller without a range
// passes zeros, not null.
bool AnyNonZero(const float* values, std::uint32_t count)
{
    return std::any_of(values, values + count, [](float value) { return value != 0.0f; });
}
} // namespace

bool NSBAttributeList::AddAttribDesc_Bool(const char* name, const char* description, bool hidden, bool value)
{
    NiShaderAttributeDesc* attribute = AddNew(name, description, hidden);
    if (!attribute)
    {
        return false;
    }
    attribute->StoreBool(value);
    return true;
}

bool NSBAttributeList::AddAttribDesc_UnsignedInt(const char* name, const char* description, bool hidden,
                                                 std::uint32_t value, std::uint32_t low, std::uint32_t high)
{
    NiShaderAttributeDesc* attribute = AddNew(name, description, hidden);
    if (!attribute)
    {
        return false;
    }
    attribute->StoreUnsignedInt(value);
    // With a high end of 0 the low end is ignored as well: 2 to 10 is recorded, 2 to 0 leaves the
    // attribute without a range.
    if (high != 0)
    {
        attribute->LimitUnsignedInt(low, high);
        attribute->FlagRanged(true);
    }
    return true;
}

bool NSBAttributeList::AddAttribDesc_Float(const char* name, const char* description, bool hidden, float value,
                                           float low, float high)
{
    NiShaderAttributeDesc* attribute = AddNew(name, description, hidden);
    if (!attribute)
    {
        return false;
    }
    attribute->StoreFloat(value);
    // Only equality with zero is tested, so a negative high end counts too: -5 to -1 is recorded
    // as a range.
    if (high != 0.0f)
    {
        attribute->LimitFloat(low, high);
        attribute->FlagRanged(true);
    }
    return true;
}

bool NSBAttributeList::AddAttribDesc_Point2(const char* name, const char* description, bool hidden, const float* value,
                                            const float* low, const float* high)
{
    NiShaderAttributeDesc* attribute = AddNew(name, description, hidden);
    if (!attribute)
    {
        return false;
    }
    attribute->StorePoint2(value);
    if (AnyNonZero(high, 2))
    {
        attribute->LimitPoint2(low, high);
        attribute->FlagRanged(true);
    }
    return true;
}

bool NSBAttributeList::AddAttribDesc_Point3(const char* name, const char* description, bool hidden, const float* value,
                                            const float* low, const float* high)
{
    NiShaderAttributeDesc* attribute = AddNew(name, description, hidden);
    if (!attribute)
    {
        return false;
    }
    attribute->StorePoint3(value);
    if (AnyNonZero(high, 3))
    {
        attribute->LimitPoint3(low, high);
        attribute->FlagRanged(true);
    }
    return true;
}

bool NSBAttributeList::AddAttribDesc_Point4(const char* name, const char* description, bool hidden, const float* value,
                                            const float* low, const float* high)
{
    NiShaderAttributeDesc* attribute = AddNew(name, description, hidden);
    if (!attribute)
    {
        return false;
    }
    attribute->StorePoint4(value);
    if (AnyNonZero(high, 4))
    {
        attribute->LimitPoint4(low, high);
        attribute->FlagRanged(true);
    }
    return true;
}

bool NSBAttributeList::AddAttribDesc_Matrix3(const char* name, const char* description, bool hidden, const float* value)
{
    NiShaderAttributeDesc* attribute = AddNew(name, description, hidden);
    if (!attribute)
    {
        return false;
    }
    attribute->StoreMatrix3(value);
    return true;
}

bool NSBAttributeList::AddAttribDesc_Matrix4(const char* name, const char* description, bool hidden, const float* value)
{
    NiShaderAttributeDesc* attribute = AddNew(name, description, hidden);
    if (!attribute)
    {
        return false;
    }
    attribute->StoreMatrix4(value);
    return true;
}

bool NSBAttributeList::AddAttribDesc_Color(const char* name, const char* description, bool hidden, const float* value,
                                           const float* low, const float* high)
{
    NiShaderAttributeDesc* attribute = AddNew(name, description, hidden);
    if (!attribute)
    {
        return false;
    }
    attribute->StoreColor(value);
    // Three components are tested here, so high needs no fourth float. AddAttribDesc_ColorA tests
    // four, and there a high end set for the last one alone is enough to record the range.
    if (AnyNonZero(high, 3))
    {
        attribute->LimitColor(low, high);
        attribute->FlagRanged(true);
    }
    return true;
}

bool NSBAttributeList::AddAttribDesc_ColorA(const char* name, const char* description, bool hidden, const float* value,
                                            const float* low, const float* high)
{
    NiShaderAttributeDesc* attribute = AddNew(name, description, hidden);
    if (!attribute)
    {
        return false;
    }
    attribute->StoreColorA(value);
    if (AnyNonZero(high, 4))
    {
        attribute->LimitColorA(low, high);
        attribute->FlagRanged(true);
    }
    return true;
}

bool NSBAttributeList::AddAttribDesc_Texture(const char* name, const char* description, bool hidden, std::uint32_t slot,
                                             const char* defaultFile)
{
    NiShaderAttributeDesc* attribute = AddNew(name, description, hidden);
    if (!attribute)
    {
        return false;
    }
    attribute->StoreTexture(slot, defaultFile);
    return true;
}

// The count goes first because LoadBinary needs it to know how many records follow. The first
// failed write ends the save, with the earlier records already in the stream.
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
    // The list grows record by record and reserves nothing from the count, so a count larger than
    // the file can back ends at the first record that fails.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // Appended before it is read, which is how a partly read record stays in the list.
        m_kAttributes.push_back(new NiShaderAttributeDesc);
        if (!m_kAttributes.back()->ReadRecord(context.Stream()))
        {
            // ReadRecord is given the bare stream and not the context, so the reason for the
            // failure is recorded here.
            return context.Fail("file ends inside an attribute");
        }
    }
    return true;
}
