/*
 * Implements two parallel extra data types, one for 32-bit integers and one for floats, each a
 * wrapper around a vector. Both are saved as a count followed by that many values, and reading
 * takes them back in the same order. A change to the layout must therefore be made in the read and
 * write methods of both types.
 */
#include "engine/main/scene/NiArrayExtraData.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiIntegersExtraData, NiExtraData)
NI_IMPLEMENT_TYPE_RECORD(NiFloatsExtraData, NiExtraData)

NiObject* NiIntegersExtraData::CreateObject()
{
    return new NiIntegersExtraData;
}

void NiIntegersExtraData::SetArray(std::uint32_t count, const std::int32_t* values)
{
    // Checked before the pointer arithmetic below, so a null pointer with a nonzero count also
    // empties the array.
    if (!values || count == 0)
    {
        m_kValues.clear();
        return;
    }
    // Copies the values, so the caller keeps its buffer. The source must not lie inside this
    // object's own array, such as a pointer from GetArray, because assign does not allow that.
    m_kValues.assign(values, values + count);
}

NiObject* NiIntegersExtraData::CloneInstance(CloneContext& context)
{
    auto* clone = new NiIntegersExtraData;
    clone->m_kValues = m_kValues;
    CopyMembers(clone, context);
    return clone;
}

void NiIntegersExtraData::ReadFromStream(NiStream& stream)
{
    NiExtraData::ReadFromStream(stream);
    std::uint32_t count = 0;
    stream.Read(count);
    // The count must be read first, since it tells ReadArray how many values follow.
    stream.ReadArray(m_kValues, count);
}

void NiIntegersExtraData::WriteToStream(NiStream& stream)
{
    NiExtraData::WriteToStream(stream);
    stream.Write(GetSize());
    for (std::int32_t value : m_kValues)
    {
        stream.Write(value);
    }
}

bool NiIntegersExtraData::IsEqualTo(const NiObject* other) const
{
    // SameClass has to come first, as it guards the cast. Only the values are compared here, in
    // order and length; inherited data such as a name plays no part.
    return SameClass(other) && static_cast<const NiIntegersExtraData*>(other)->m_kValues == m_kValues;
}

void NiIntegersExtraData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiExtraData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiIntegersExtraData"));
    strings.push_back(MakeUIntViewerString("m_uiSize", GetSize()));
    for (std::uint32_t i = 0; i < m_kValues.size(); ++i)
    {
        strings.push_back(FormatViewerText("m_piValue[%u] = %d", i, m_kValues[i]));
    }
}

NiObject* NiFloatsExtraData::CreateObject()
{
    return new NiFloatsExtraData;
}

void NiFloatsExtraData::SetArray(std::uint32_t count, const float* values)
{
    if (!values || count == 0)
    {
        m_kValues.clear();
        return;
    }
    m_kValues.assign(values, values + count);
}

bool NiFloatsExtraData::SetValueAt(std::uint32_t index, float value)
{
    // The array never grows here: with three values, index 2 is written and index 3 returns false.
    if (index >= m_kValues.size())
    {
        return false;
    }
    m_kValues[index] = value;
    return true;
}

NiObject* NiFloatsExtraData::CloneInstance(CloneContext& context)
{
    auto* clone = new NiFloatsExtraData;
    clone->m_kValues = m_kValues;
    CopyMembers(clone, context);
    return clone;
}

void NiFloatsExtraData::ReadFromStream(NiStream& stream)
{
    NiExtraData::ReadFromStream(stream);
    std::uint32_t count = 0;
    stream.Read(count);
    stream.ReadArray(m_kValues, count);
}

void NiFloatsExtraData::WriteToStream(NiStream& stream)
{
    NiExtraData::WriteToStream(stream);
    // The count precedes the values even when it is 0, because ReadFromStream expects it.
    stream.Write(GetSize());
    for (float value : m_kValues)
    {
        stream.Write(value);
    }
}

bool NiFloatsExtraData::IsEqualTo(const NiObject* other) const
{
    // Float comparison is exact. An array containing NaN is unequal even to itself, while 0.0 and
    // -0.0 match.
    return SameClass(other) && static_cast<const NiFloatsExtraData*>(other)->m_kValues == m_kValues;
}

void NiFloatsExtraData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiExtraData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiFloatsExtraData"));
    strings.push_back(MakeUIntViewerString("m_uiSize", GetSize()));
    for (std::uint32_t i = 0; i < m_kValues.size(); ++i)
    {
        // The %g format shows six significant digits, so two values that differ slightly may print
        // alike.
        strings.push_back(FormatViewerText("m_pfValue[%u] = %g", i, static_cast<double>(m_kValues[i])));
    }
}
