/*
 * Gives shader descriptions their binary form and keeps a shader's attributes and implementation
 * requirements. The base class supplies text, word and float helpers that fail on a short
 * transfer; a derived record handles name and description through the base, then its own fields in
 * one fixed order for writing and reading. FirstAttribute, NextAttribute and FindAttributeByName
 * share one cursor, so only one walk over a shader's attributes can run at a time.
 */
#include "engine/renderer/shaders/NiShaderDesc.h"

#include "engine/main/core/NiBinaryStream.h"
#include "engine/renderer/shaders/NiShaderAttributeDesc.h"

#include <cstring>

// Stores a four-byte length and then the characters without a terminator, so "abc" takes 7 bytes.
// Absent and empty texts both become length 0 and look the same in the stream.
bool NiShaderDescBase::WriteText(NiBinaryStream& stream, const std::optional<std::string>& text)
{
    const std::uint32_t length = text ? static_cast<std::uint32_t>(text->size()) : 0;
    if (!WriteU32(stream, length))
    {
        return false;
    }
    return length == 0 || stream.Write(text->data(), length) == length;
}

bool NiShaderDescBase::ReadText(NiBinaryStream& stream, std::optional<std::string>& text)
{
    std::uint32_t length = 0;
    if (!ReadU32(stream, length))
    {
        return false;
    }
    if (length == 0)
    {
        return true;
    }
    // Read in pieces, so a length the stream cannot back costs no more than the bytes it has.
    std::string value;
    char piece[4096];
    while (value.size() < length)
    {
        // A length of 5000 is read as 4096 and then 904 bytes.
        const std::uint32_t want =
            static_cast<std::uint32_t>(std::min<std::size_t>(sizeof(piece), length - value.size()));
        const std::uint32_t got = stream.Read(piece, want);
        value.append(piece, got);
        if (got != want)
        {
            return false;
        }
    }
    // A text stops at its first zero, as the stored form has no terminator of its own.
    value.resize(std::strlen(value.c_str()));
    // A text whose first byte is zero ends up absent, not empty.
    if (value.empty())
    {
        text.reset();
    }
    else
    {
        text = std::move(value);
    }
    return true;
}

bool NiShaderDescBase::WriteU32(NiBinaryStream& stream, std::uint32_t value)
{
    return stream.Write(&value, 4) == 4;
}

bool NiShaderDescBase::ReadU32(NiBinaryStream& stream, std::uint32_t& value)
{
    // Reading into a local leaves the caller's value untouched when the stream runs short.
    std::uint32_t read = 0;
    if (stream.Read(&read, 4) != 4)
    {
        return false;
    }
    value = read;
    return true;
}

bool NiShaderDescBase::WriteFloats(NiBinaryStream& stream, const float* values, std::uint32_t count)
{
    return stream.Write(values, count * 4) == count * 4;
}

bool NiShaderDescBase::ReadFloats(NiBinaryStream& stream, float* values, std::uint32_t count)
{
    float read[16];
    // The count is tested before the read because the buffer holds 16 floats, just enough for a 4
    // x 4 matrix.
    if (count > 16 || stream.Read(read, count * 4) != count * 4)
    {
        return false;
    }
    std::memcpy(values, read, count * 4);
    return true;
}

bool NiShaderDescBase::WriteRecord(NiBinaryStream& stream) const
{
    return WriteText(stream, m_kName) && WriteText(stream, m_kDescription);
}

bool NiShaderDescBase::ReadRecord(NiBinaryStream& stream)
{
    return ReadText(stream, m_kName) && ReadText(stream, m_kDescription);
}

bool NiShaderRequirementDesc::WriteRecord(NiBinaryStream& stream) const
{
    return NiShaderDescBase::WriteRecord(stream) && WriteU32(stream, m_uiMinPS) && WriteU32(stream, m_uiMaxPS) &&
           WriteU32(stream, m_uiMinVS) && WriteU32(stream, m_uiMaxVS) && WriteU32(stream, m_uiMinUser) &&
           WriteU32(stream, m_uiMaxUser) && WriteU32(stream, m_uiPlatforms) &&
           WriteU32(stream, m_uiBonesPerPartition) && WriteU32(stream, m_uiTangentMethod) &&
           WriteU32(stream, m_bSoftwareFallback ? 1 : 0) && WriteU32(stream, m_bSoftwareRequired ? 1 : 0);
}

bool NiShaderRequirementDesc::ReadRecord(NiBinaryStream& stream)
{
    if (!NiShaderDescBase::ReadRecord(stream))
    {
        return false;
    }
    // The order repeats WriteRecord's. With the two flags below, eleven words or 44 bytes follow
    // the base record.
    std::uint32_t* const fields[] = {&m_uiMinPS,        &m_uiMaxPS,   &m_uiMinVS,     &m_uiMaxVS,
                                     &m_uiMinUser,      &m_uiMaxUser, &m_uiPlatforms, &m_uiBonesPerPartition,
                                     &m_uiTangentMethod};
    for (std::uint32_t* field : fields)
    {
        if (!ReadU32(stream, *field))
        {
            return false;
        }
    }
    std::uint32_t flag = 0;
    if (!ReadU32(stream, flag))
    {
        return false;
    }
    m_bSoftwareFallback = flag != 0;
    if (!ReadU32(stream, flag))
    {
        return false;
    }
    m_bSoftwareRequired = flag != 0;
    return true;
}

NiShaderDesc::~NiShaderDesc()
{
    for (NiShaderRequirementDesc* implementation : m_kImplementations)
    {
        // The slots are raw pointers that hold no reference, so only descriptions with a zero
        // count are deleted; others are left to whoever holds them.
        if (implementation && implementation->GetRefCount() == 0)
        {
            delete implementation;
        }
    }
}

void NiShaderDesc::StoreImplementationRequirements(std::uint32_t index, NiShaderRequirementDesc* description)
{
    if (index >= m_kImplementations.size())
    {
        // Storing at index 3 in an empty list makes four slots, the first three null.
        m_kImplementations.resize(index + 1, nullptr);
    }
    NiShaderRequirementDesc*& slot = m_kImplementations[index];
    // Storing the same pointer again must not delete it, or the slot would dangle.
    if (slot && slot != description && slot->GetRefCount() == 0)
    {
        delete slot;
    }
    slot = description;
}

void NiShaderDesc::AppendAttribute(NiShaderAttributeDesc* attribute)
{
    // Null is dropped because FindAttributeByName uses its entries unchecked and a null from
    // NextAttribute means the end.
    if (attribute)
    {
        m_kAttributes.emplace_back(attribute);
    }
}

NiShaderAttributeDesc* NiShaderDesc::FirstAttribute()
{
    m_uiCursor = 0;
    return NextAttribute();
}

NiShaderAttributeDesc* NiShaderDesc::NextAttribute()
{
    if (m_uiCursor >= m_kAttributes.size())
    {
        return nullptr;
    }
    return m_kAttributes[m_uiCursor++];
}

NiShaderAttributeDesc* NiShaderDesc::FindAttributeByName(const char* name)
{
    if (!name)
    {
        return nullptr;
    }
    for (std::size_t i = 0; i < m_kAttributes.size(); ++i)
    {
        const char* own = m_kAttributes[i]->NameText();
        if (own && std::strcmp(own, name) == 0)
        {
            // NextAttribute then continues after the match; a failed search leaves the cursor
            // where it was.
            m_uiCursor = i + 1;
            return m_kAttributes[i];
        }
    }
    return nullptr;
}

bool NiShaderLibraryDesc::AppendShaderDescription(NiShaderDesc* shader)
{
    // Null is reported as false here, while AppendAttribute ignores it silently.
    if (!shader)
    {
        return false;
    }
    m_kShaders.emplace_back(shader);
    return true;
}
