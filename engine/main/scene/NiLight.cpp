/*
 * Copies, streams, compares and lists the dimmer and three colours that lights have in common.
 * Each method runs the dynamic effect's part first and then its own; the read and write sequences
 * must stay identical, or the fields after a mismatch load from the wrong bytes.
 */
#include "engine/main/scene/NiLight.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiLight, NiDynamicEffect)

void NiLight::CopyMembers(NiLight* clone, CloneContext& context)
{
    NiDynamicEffect::CopyMembers(clone, context);
    // The renderer data pointer is left out, so a newly made clone keeps its null and does not
    // share the source's.
    clone->m_fDimmer = m_fDimmer;
    clone->m_kAmb = m_kAmb;
    clone->m_kDiff = m_kDiff;
    clone->m_kSpec = m_kSpec;
}

void NiLight::ReadFromStream(NiStream& stream)
{
    NiDynamicEffect::ReadFromStream(stream);
    stream.Read(m_fDimmer);
    m_kAmb.ReadFromStream(stream);
    m_kDiff.ReadFromStream(stream);
    m_kSpec.ReadFromStream(stream);
}

void NiLight::WriteToStream(NiStream& stream)
{
    NiDynamicEffect::WriteToStream(stream);
    stream.Write(m_fDimmer);
    m_kAmb.WriteToStream(stream);
    m_kDiff.WriteToStream(stream);
    m_kSpec.WriteToStream(stream);
}

bool NiLight::IsEqualTo(const NiObject* other) const
{
    if (!NiDynamicEffect::IsEqualTo(other))
    {
        return false;
    }
    const auto* l = static_cast<const NiLight*>(other);
    // Compares exactly, with no tolerance. Renderer data does not count, so a light the renderer
    // has set up can equal one it has not.
    return m_fDimmer == l->m_fDimmer && m_kAmb == l->m_kAmb && m_kDiff == l->m_kDiff && m_kSpec == l->m_kSpec;
}

void NiLight::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiDynamicEffect::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiLight"));
    strings.push_back(FormatViewerText("%s = %g", "m_fDimmer", static_cast<double>(m_fDimmer)));
    strings.push_back(m_kAmb.MakeViewerString("m_kAmb"));
    strings.push_back(m_kDiff.MakeViewerString("m_kDiff"));
    strings.push_back(m_kSpec.MakeViewerString("m_kSpec"));
}
