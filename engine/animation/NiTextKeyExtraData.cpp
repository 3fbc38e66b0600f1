/*
 * Carries a list of timed texts as extra data, and clones, streams, compares and prints it. Each
 * operation handles the base members as well as the keys, and in files the base part comes first.
 */
#include "engine/animation/NiTextKeyExtraData.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiTextKeyExtraData, NiExtraData)

NiObject* NiTextKeyExtraData::CreateObject()
{
    return new NiTextKeyExtraData;
}

NiObject* NiTextKeyExtraData::CloneInstance(CloneContext& context)
{
    // The keys are copied by the constructor, so CopyMembers only has the inherited members left
    // to do.
    auto* clone = new NiTextKeyExtraData(m_kKeys);
    CopyMembers(clone, context);
    return clone;
}

void NiTextKeyExtraData::ReadFromStream(NiStream& stream)
{
    NiExtraData::ReadFromStream(stream);
    m_kKeys = ReadTextKeys(stream);
}

void NiTextKeyExtraData::WriteToStream(NiStream& stream)
{
    NiExtraData::WriteToStream(stream);
    WriteTextKeys(stream, m_kKeys);
}

bool NiTextKeyExtraData::IsEqualTo(const NiObject* other) const
{
    // The class test comes first because the cast below relies on it.
    if (!SameClass(other) || !NiExtraData::IsEqualTo(other))
    {
        return false;
    }
    return m_kKeys == static_cast<const NiTextKeyExtraData*>(other)->m_kKeys;
}

void NiTextKeyExtraData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiExtraData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiTextKeyExtraData"));
    strings.push_back(MakeUIntViewerString("m_uiNumKeys", GetNumKeys()));
    for (const TextKey& key : m_kKeys)
    {
        const std::string time = FormatViewerText("%s = %g", "Time", static_cast<double>(key.GetTime()));
        // A key without text is shown with an empty one, since %s must not be given null. A key
        // "start" at 0.5 ends up as "TextKey = Time = 0.5 : Text = start".
        const std::string text = FormatViewerText("%s = %s", "Text", key.GetText() ? key.GetText() : "");
        const std::string value = FormatViewerText("%s : %s", time.c_str(), text.c_str());
        strings.push_back(FormatViewerText("%s = %s", "TextKey", value.c_str()));
    }
}
