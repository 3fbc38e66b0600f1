/*
 * Implements three extra-data classes that carry text: one text, a list, and a list with a chosen
 * index. The two list classes share the helpers at the top for reading, writing, viewing and
 * lookup, so their lists have the same layout in a stream. A text may be absent, which differs
 * from being empty, and an absent entry keeps its place in a list. The streaming methods run the
 * base class first, and reading follows the same order as writing.
 */
#include "engine/main/scene/NiStringExtraData.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiStringExtraData, NiExtraData)
NI_IMPLEMENT_TYPE_RECORD(NiStringsExtraData, NiExtraData)
NI_IMPLEMENT_TYPE_RECORD(NiSwitchStringExtraData, NiExtraData)

namespace
{
// Replaces the old contents with a count followed by that many texts, the layout WriteStringList
// produces.
void ReadStringList(NiStream& stream, std::vector<NiOptionalString>& values)
{
    std::uint32_t count = 0;
    stream.Read(count);
    values.clear();
    // Grows per text read, so a damaged count stops at the end of the data.
    for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
    {
        NiOptionalString text;
        stream.ReadString(text);
        values.push_back(std::move(text));
    }
    // A list cut short is discarded whole: with a count of 5 and data that ends during the third
    // text, the result is an empty list, not two or three entries.
    if (stream.IsCorrupt())
    {
        values.clear();
    }
}

void WriteStringList(NiStream& stream, const std::vector<NiOptionalString>& values)
{
    stream.Write(static_cast<std::uint32_t>(values.size()));
    for (const NiOptionalString& text : values)
    {
        stream.WriteString(text);
    }
}

void AddStringListLines(NiViewerStringsArray& strings, const std::vector<NiOptionalString>& values)
{
    strings.push_back(MakeUIntViewerString("m_uiSize", static_cast<std::uint32_t>(values.size())));
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        const std::string label = FormatViewerText("m_ppcValue[%zu]", i);
        // An absent text is passed as null, so it still gets its line and the numbering stays that
        // of the list.
        strings.push_back(MakeStringViewerString(label.c_str(), values[i] ? values[i]->c_str() : nullptr));
    }
}

// Returns null both for an index past the end and for an absent text; the range test comes first
// so that values[index] is never read out of bounds. The pointer belongs to the stored text and is
// good only until that text or the list changes.
const char* ValueAt(const std::vector<NiOptionalString>& values, std::uint32_t index)
{
    return index < values.size() && values[index] ? values[index]->c_str() : nullptr;
}
} // namespace

// --- one text ---

NiObject* NiStringExtraData::CreateObject()
{
    return new NiStringExtraData;
}

// Null leaves the text absent rather than empty.
void NiStringExtraData::SetValue(const char* text)
{
    if (text)
    {
        m_kString = text;
    }
    else
    {
        m_kString.reset();
    }
}

NiObject* NiStringExtraData::CloneInstance(CloneContext& context)
{
    auto* clone = new NiStringExtraData;
    clone->m_kString = m_kString;
    CopyMembers(clone, context);
    return clone;
}

void NiStringExtraData::ReadFromStream(NiStream& stream)
{
    NiExtraData::ReadFromStream(stream);
    stream.ReadString(m_kString);
}

void NiStringExtraData::WriteToStream(NiStream& stream)
{
    NiExtraData::WriteToStream(stream);
    stream.WriteString(m_kString);
}

bool NiStringExtraData::IsEqualTo(const NiObject* other) const
{
    // SameClass has to pass before the cast. Beyond the class only the text decides, as the base
    // class's comparison is not called; the two list classes work the same way.
    return SameClass(other) && static_cast<const NiStringExtraData*>(other)->m_kString == m_kString;
}

void NiStringExtraData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiExtraData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiStringExtraData"));
    strings.push_back(MakeStringViewerString("m_pString", GetValue()));
}

// --- list of texts ---

NiObject* NiStringsExtraData::CreateObject()
{
    return new NiStringsExtraData;
}

const char* NiStringsExtraData::GetValue(std::uint32_t index) const
{
    return ValueAt(m_kValues, index);
}

NiObject* NiStringsExtraData::CloneInstance(CloneContext& context)
{
    auto* clone = new NiStringsExtraData;
    clone->m_kValues = m_kValues;
    CopyMembers(clone, context);
    return clone;
}

void NiStringsExtraData::ReadFromStream(NiStream& stream)
{
    NiExtraData::ReadFromStream(stream);
    ReadStringList(stream, m_kValues);
}

void NiStringsExtraData::WriteToStream(NiStream& stream)
{
    NiExtraData::WriteToStream(stream);
    WriteStringList(stream, m_kValues);
}

bool NiStringsExtraData::IsEqualTo(const NiObject* other) const
{
    return SameClass(other) && static_cast<const NiStringsExtraData*>(other)->m_kValues == m_kValues;
}

void NiStringsExtraData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiExtraData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiStringsExtraData"));
    AddStringListLines(strings, m_kValues);
}

// --- list with a chosen entry ---

NiObject* NiSwitchStringExtraData::CreateObject()
{
    return new NiSwitchStringExtraData;
}

const char* NiSwitchStringExtraData::GetValue(std::uint32_t index) const
{
    return ValueAt(m_kValues, index);
}

NiObject* NiSwitchStringExtraData::CloneInstance(CloneContext& context)
{
    auto* clone = new NiSwitchStringExtraData;
    clone->m_kValues = m_kValues;
    // An index that points at no entry becomes -1 in the clone: with 3 texts, 0 to 2 are kept,
    // while 3 or -5 turns into -1. The cast to unsigned is reached only for indexes that are not
    // negative.
    const bool inRange = m_iIndex >= 0 && static_cast<std::uint32_t>(m_iIndex) < m_kValues.size();
    clone->m_iIndex = inRange ? m_iIndex : -1;
    CopyMembers(clone, context);
    return clone;
}

void NiSwitchStringExtraData::ReadFromStream(NiStream& stream)
{
    NiExtraData::ReadFromStream(stream);
    ReadStringList(stream, m_kValues);
    // The index follows the list in the stream and is kept as stored, even if it points at no
    // entry.
    stream.Read(m_iIndex);
}

void NiSwitchStringExtraData::WriteToStream(NiStream& stream)
{
    NiExtraData::WriteToStream(stream);
    WriteStringList(stream, m_kValues);
    stream.Write(m_iIndex);
}

bool NiSwitchStringExtraData::IsEqualTo(const NiObject* other) const
{
    if (!SameClass(other))
    {
        return false;
    }
    const auto* theirs = static_cast<const NiSwitchStringExtraData*>(other);
    // Both the chosen index and the texts have to match, so the same list with another choice is
    // not equal.
    return theirs->m_iIndex == m_iIndex && theirs->m_kValues == m_kValues;
}

void NiSwitchStringExtraData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiExtraData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiSwitchStringExtraData"));
    AddStringListLines(strings, m_kValues);
    strings.push_back(MakeIntViewerString("m_iIndex", m_iIndex));
}
