/*
 * Holds one typed shader value with optional limits and moves it to and from a binary stream. The
 * kind decides which storage counts: floats, points, colours and matrices use the float arrays,
 * bools, unsigned ints and texture slots the integer word, strings and texture names the text.
 * Store calls set the kind, while the typed Read and Limit calls compare it first and fail on a
 * mismatch. Limits therefore come after the kind is set, and they reach the stream only while the
 * ranged flag is on.
 */
#include "engine/renderer/shaders/NiShaderAttributeDesc.h"

#include <cstring>

// Gives the number of floats a kind uses, which sizes the stream records and the copies in
// RangeFloats; 0 marks a kind without a float value, such as a bool or a texture.
std::uint32_t NiShaderAttributeDesc::FloatCount(std::uint32_t type)
{
    switch (type)
    {
    case ATTRIB_TYPE_FLOAT:
        return 1;
    case ATTRIB_TYPE_POINT2:
        return 2;
    case ATTRIB_TYPE_POINT3:
        return 3;
    case ATTRIB_TYPE_POINT4:
    case ATTRIB_TYPE_COLOR:
        return 4;
    case ATTRIB_TYPE_MATRIX3:
        return 9;
    case ATTRIB_TYPE_MATRIX4:
        return 16;
    default:
        return 0;
    }
}

void NiShaderAttributeDesc::CopyFromAttribute(const NiShaderAttributeDesc& other)
{
    ReplaceName(other.NameText());
    ReplaceDescription(other.DescriptionText());
    m_uiType = other.m_uiType;
    m_uiFlags = other.m_uiFlags;
    // The arrays are copied whole whatever the kind, so floats beyond the current kind's count
    // come across too.
    std::memcpy(m_afValue, other.m_afValue, sizeof(m_afValue));
    std::memcpy(m_afLow, other.m_afLow, sizeof(m_afLow));
    std::memcpy(m_afHigh, other.m_afHigh, sizeof(m_afHigh));
    m_uiValue = other.m_uiValue;
    m_uiLow = other.m_uiLow;
    m_uiHigh = other.m_uiHigh;
    m_kText = other.m_kText;
}

// Shared by the float setters. Only the first `count` floats change, so going from a matrix to a
// POINT2 leaves floats 2 to 15 as they were. `count` must not exceed 16, the size of the array.
bool NiShaderAttributeDesc::StoreFloats(std::uint32_t type, const float* values, std::uint32_t count)
{
    m_uiType = type;
    std::memcpy(m_afValue, values, count * sizeof(float));
    return true;
}

// The kind must match exactly: a POINT4 cannot be read as a colour, though both hold four floats.
bool NiShaderAttributeDesc::ReadFloatsOf(std::uint32_t type, float* values, std::uint32_t count) const
{
    if (m_uiType != type)
    {
        return false;
    }
    std::memcpy(values, m_afValue, count * sizeof(float));
    return true;
}

bool NiShaderAttributeDesc::LimitFloats(std::uint32_t type, const float* low, const float* high, std::uint32_t count)
{
    if (m_uiType != type)
    {
        return false;
    }
    std::memcpy(m_afLow, low, count * sizeof(float));
    std::memcpy(m_afHigh, high, count * sizeof(float));
    return true;
}

void NiShaderAttributeDesc::StoreBool(bool value)
{
    m_uiType = ATTRIB_TYPE_BOOL;
    m_uiValue = value ? 1 : 0;
}

void NiShaderAttributeDesc::StoreString(const char* text)
{
    m_uiType = ATTRIB_TYPE_STRING;
    StoreText(m_kText, text);
}

void NiShaderAttributeDesc::StoreUnsignedInt(std::uint32_t value)
{
    m_uiType = ATTRIB_TYPE_UNSIGNEDINT;
    m_uiValue = value;
}

void NiShaderAttributeDesc::StoreFloat(float value)
{
    StoreFloats(ATTRIB_TYPE_FLOAT, &value, 1);
}

void NiShaderAttributeDesc::StorePoint2(const float* values)
{
    StoreFloats(ATTRIB_TYPE_POINT2, values, 2);
}

void NiShaderAttributeDesc::StorePoint3(const float* values)
{
    StoreFloats(ATTRIB_TYPE_POINT3, values, 3);
}

void NiShaderAttributeDesc::StorePoint4(const float* values)
{
    StoreFloats(ATTRIB_TYPE_POINT4, values, 4);
}

void NiShaderAttributeDesc::StoreMatrix3(const float* values)
{
    StoreFloats(ATTRIB_TYPE_MATRIX3, values, 9);
}

void NiShaderAttributeDesc::StoreMatrix4(const float* values)
{
    StoreFloats(ATTRIB_TYPE_MATRIX4, values, 16);
}

void NiShaderAttributeDesc::StoreColor(const float* rgb)
{
    // The colour kind is read and saved with four floats, so {0.2, 0.4, 0.6} is stored as {0.2,
    // 0.4, 0.6, 1.0}.
    const float rgba[4] = {rgb[0], rgb[1], rgb[2], 1.0f};
    StoreFloats(ATTRIB_TYPE_COLOR, rgba, 4);
}

void NiShaderAttributeDesc::StoreColorA(const float* rgba)
{
    StoreFloats(ATTRIB_TYPE_COLOR, rgba, 4);
}

void NiShaderAttributeDesc::StoreTexture(std::uint32_t slot, const char* defaultName)
{
    m_uiType = ATTRIB_TYPE_TEXTURE;
    // The slot shares its member with bools and unsigned ints, so only the kind tells a slot from
    // a plain number.
    m_uiValue = slot;
    StoreText(m_kText, defaultName);
}

bool NiShaderAttributeDesc::ReadBool(bool& value) const
{
    if (m_uiType != ATTRIB_TYPE_BOOL)
    {
        return false;
    }
    value = m_uiValue != 0;
    return true;
}

bool NiShaderAttributeDesc::ReadString(const char*& text) const
{
    if (m_uiType != ATTRIB_TYPE_STRING)
    {
        return false;
    }
    // A string without text still succeeds and gives null, so callers must test the pointer as
    // well as the result. The pointer refers to this object's own text and lasts only until that
    // text changes.
    text = m_kText ? m_kText->c_str() : nullptr;
    return true;
}

bool NiShaderAttributeDesc::ReadUnsignedInt(std::uint32_t& value) const
{
    if (m_uiType != ATTRIB_TYPE_UNSIGNEDINT)
    {
        return false;
    }
    value = m_uiValue;
    return true;
}

bool NiShaderAttributeDesc::ReadFloat(float& value) const
{
    return ReadFloatsOf(ATTRIB_TYPE_FLOAT, &value, 1);
}

bool NiShaderAttributeDesc::ReadPoint2(float* values) const
{
    return ReadFloatsOf(ATTRIB_TYPE_POINT2, values, 2);
}

bool NiShaderAttributeDesc::ReadPoint3(float* values) const
{
    return ReadFloatsOf(ATTRIB_TYPE_POINT3, values, 3);
}

bool NiShaderAttributeDesc::ReadPoint4(float* values) const
{
    return ReadFloatsOf(ATTRIB_TYPE_POINT4, values, 4);
}

bool NiShaderAttributeDesc::ReadMatrix3(float* values) const
{
    return ReadFloatsOf(ATTRIB_TYPE_MATRIX3, values, 9);
}

bool NiShaderAttributeDesc::ReadMatrix4(float* values) const
{
    return ReadFloatsOf(ATTRIB_TYPE_MATRIX4, values, 16);
}

bool NiShaderAttributeDesc::ReadColor(float* values) const
{
    return ReadFloatsOf(ATTRIB_TYPE_COLOR, values, 4);
}

bool NiShaderAttributeDesc::ReadTexture(std::uint32_t& slot, const char*& defaultName) const
{
    if (m_uiType != ATTRIB_TYPE_TEXTURE)
    {
        return false;
    }
    slot = m_uiValue;
    defaultName = m_kText ? m_kText->c_str() : nullptr;
    return true;
}

bool NiShaderAttributeDesc::LimitUnsignedInt(std::uint32_t low, std::uint32_t high)
{
    // Strings are let in because their maximum is kept in m_uiHigh; their low value is stored here
    // too, but WriteValue does not save it.
    if (m_uiType != ATTRIB_TYPE_UNSIGNEDINT && m_uiType != ATTRIB_TYPE_STRING)
    {
        return false;
    }
    m_uiLow = low;
    m_uiHigh = high;
    return true;
}

bool NiShaderAttributeDesc::LimitFloat(float low, float high)
{
    return LimitFloats(ATTRIB_TYPE_FLOAT, &low, &high, 1);
}

bool NiShaderAttributeDesc::LimitPoint2(const float* low, const float* high)
{
    return LimitFloats(ATTRIB_TYPE_POINT2, low, high, 2);
}

bool NiShaderAttributeDesc::LimitPoint3(const float* low, const float* high)
{
    return LimitFloats(ATTRIB_TYPE_POINT3, low, high, 3);
}

bool NiShaderAttributeDesc::LimitPoint4(const float* low, const float* high)
{
    return LimitFloats(ATTRIB_TYPE_POINT4, low, high, 4);
}

bool NiShaderAttributeDesc::LimitColor(const float* low, const float* high)
{
    // Both ends get alpha 1.0, which narrows the alpha range to the one value StoreColor stores.
    const float lowA[4] = {low[0], low[1], low[2], 1.0f};
    const float highA[4] = {high[0], high[1], high[2], 1.0f};
    return LimitFloats(ATTRIB_TYPE_COLOR, lowA, highA, 4);
}

bool NiShaderAttributeDesc::LimitColorA(const float* low, const float* high)
{
    return LimitFloats(ATTRIB_TYPE_COLOR, low, high, 4);
}

bool NiShaderAttributeDesc::RangeUnsignedInt(std::uint32_t& low, std::uint32_t& high) const
{
    if (m_uiType != ATTRIB_TYPE_UNSIGNEDINT && m_uiType != ATTRIB_TYPE_STRING)
    {
        return false;
    }
    low = m_uiLow;
    high = m_uiHigh;
    return true;
}

bool NiShaderAttributeDesc::RangeFloats(float* low, float* high) const
{
    const std::uint32_t count = FloatCount(m_uiType);
    // Kinds without floats give 0 and matrices give 9 or 16, so only floats, points and colours
    // pass. Both outputs need room for up to four floats. The ranged flag is not tested here;
    // limits that were never set read as zeros.
    if (count == 0 || count > 4)
    {
        return false;
    }
    std::memcpy(low, m_afLow, count * sizeof(float));
    std::memcpy(high, m_afHigh, count * sizeof(float));
    return true;
}

// Flags and kind go ahead of the value because ReadValue needs both: the kind picks the layout and
// the ranged flag tells whether limits follow.
bool NiShaderAttributeDesc::WriteRecord(NiBinaryStream& stream) const
{
    return NiShaderDescBase::WriteRecord(stream) && WriteU32(stream, m_uiFlags) && WriteU32(stream, m_uiType) &&
           WriteValue(stream);
}

// Reading stops at the first failure, and the fields read before it keep their new values.
bool NiShaderAttributeDesc::ReadRecord(NiBinaryStream& stream)
{
    return NiShaderDescBase::ReadRecord(stream) && ReadU32(stream, m_uiFlags) && ReadU32(stream, m_uiType) &&
           ReadValue(stream);
}

// The layout must stay in step with ReadValue. A ranged POINT3, for example, writes three value,
// three low and three high floats, 36 bytes; without the flag it writes 12.
bool NiShaderAttributeDesc::WriteValue(NiBinaryStream& stream) const
{
    switch (m_uiType)
    {
    case ATTRIB_TYPE_BOOL:
        return WriteU32(stream, m_uiValue ? 1 : 0);
    case ATTRIB_TYPE_STRING:
        // Only the maximum follows the text, so reading a ranged string leaves m_uiLow as it was.
        return WriteText(stream, m_kText) && (!IsRanged() || WriteU32(stream, m_uiHigh));
    case ATTRIB_TYPE_UNSIGNEDINT:
        return WriteU32(stream, m_uiValue) &&
               (!IsRanged() || (WriteU32(stream, m_uiLow) && WriteU32(stream, m_uiHigh)));
    case ATTRIB_TYPE_FLOAT:
    case ATTRIB_TYPE_POINT2:
    case ATTRIB_TYPE_POINT3:
    case ATTRIB_TYPE_POINT4:
    case ATTRIB_TYPE_COLOR:
    {
        const std::uint32_t count = FloatCount(m_uiType);
        return WriteFloats(stream, m_afValue, count) &&
               (!IsRanged() || (WriteFloats(stream, m_afLow, count) && WriteFloats(stream, m_afHigh, count)));
    }
    // Matrices save no limits even with the ranged flag on; ReadValue skips them likewise, or it
    // would take the next record's bytes for limits.
    case ATTRIB_TYPE_MATRIX3:
    case ATTRIB_TYPE_MATRIX4:
        return WriteFloats(stream, m_afValue, FloatCount(m_uiType));
    case ATTRIB_TYPE_TEXTURE:
        return WriteU32(stream, m_uiValue) && WriteText(stream, m_kText);
    default:
        return true;
    }
}

bool NiShaderAttributeDesc::ReadValue(NiBinaryStream& stream)
{
    switch (m_uiType)
    {
    case ATTRIB_TYPE_BOOL:
    {
        std::uint32_t value = 0;
        if (!ReadU32(stream, value))
        {
            return false;
        }
        // Any nonzero word counts as true and is stored as 1, the form StoreBool uses.
        m_uiValue = value != 0 ? 1 : 0;
        return true;
    }
    case ATTRIB_TYPE_STRING:
        return ReadText(stream, m_kText) && (!IsRanged() || ReadU32(stream, m_uiHigh));
    case ATTRIB_TYPE_UNSIGNEDINT:
        return ReadU32(stream, m_uiValue) && (!IsRanged() || (ReadU32(stream, m_uiLow) && ReadU32(stream, m_uiHigh)));
    case ATTRIB_TYPE_FLOAT:
    case ATTRIB_TYPE_POINT2:
    case ATTRIB_TYPE_POINT3:
    case ATTRIB_TYPE_POINT4:
    case ATTRIB_TYPE_COLOR:
    {
        const std::uint32_t count = FloatCount(m_uiType);
        return ReadFloats(stream, m_afValue, count) &&
               (!IsRanged() || (ReadFloats(stream, m_afLow, count) && ReadFloats(stream, m_afHigh, count)));
    }
    case ATTRIB_TYPE_MATRIX3:
    case ATTRIB_TYPE_MATRIX4:
        return ReadFloats(stream, m_afValue, FloatCount(m_uiType));
    case ATTRIB_TYPE_TEXTURE:
        return ReadU32(stream, m_uiValue) && ReadText(stream, m_kText);
    default:
        // An unknown kind carries nothing this version can read.
        return true;
    }
}
