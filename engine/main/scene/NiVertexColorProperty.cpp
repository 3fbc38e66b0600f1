/*
 * Streams, clones, compares and describes the vertex colour settings. After the inherited part the
 * stream holds flags, source mode and lighting mode, in that order; files with legacy flags supply
 * the first of these through the stream object instead.
 */
#include "engine/main/scene/NiVertexColorProperty.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiVertexColorProperty, NiProperty)

NiObject* NiVertexColorProperty::CreateObject()
{
    return new NiVertexColorProperty;
}

NiObject* NiVertexColorProperty::CloneInstance(CloneContext& context)
{
    auto* clone = new NiVertexColorProperty;
    CopyMembers(clone, context);
    clone->m_eSource = m_eSource;
    clone->m_eLighting = m_eLighting;
    return clone;
}

void NiVertexColorProperty::ReadFromStream(NiStream& stream)
{
    NiProperty::ReadFromStream(stream);
    if (HasLegacyFlags(stream))
    {
        // Keeps the lowest three bits of the shared legacy word: 29 (binary 11101) becomes 5.
        // Nothing is read from the stream for the flags in this case.
        m_usFlags = stream.m_usLegacyPropertyFlags & 7;
    }
    else
    {
        stream.Read(m_usFlags);
    }
    stream.Read(m_eSource);
    stream.Read(m_eLighting);
}

void NiVertexColorProperty::WriteToStream(NiStream& stream)
{
    NiProperty::WriteToStream(stream);
    stream.Write(m_usFlags);
    stream.Write(m_eSource);
    stream.Write(m_eLighting);
}

bool NiVertexColorProperty::IsEqualTo(const NiObject* other) const
{
    if (!NiProperty::IsEqualTo(other))
    {
        return false;
    }
    // Valid only because the base comparison has to reject objects of other classes first.
    const auto* colors = static_cast<const NiVertexColorProperty*>(other);
    return m_eSource == colors->m_eSource && m_eLighting == colors->m_eLighting;
}

void NiVertexColorProperty::AddViewerStrings(NiViewerStringsArray& strings) const
{
    static const char* const SourceNames[] = {"SOURCE_IGNORE", "SOURCE_EMISSIVE", "SOURCE_AMB_DIFF"};
    static const char* const LightingNames[] = {"LIGHTING_E", "LIGHTING_E_A_D"};
    NiProperty::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiVertexColorProperty"));
    // The count must equal the length of the name table, and the table must follow the enumerator
    // order.
    strings.push_back(MakeEnumViewerString("m_eSource", m_eSource, SourceNames, 3));
    strings.push_back(MakeEnumViewerString("m_eLighting", m_eLighting, LightingNames, 2));
}
