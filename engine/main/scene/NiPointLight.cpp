/*
 * Extends the base light with three attenuation factors and carries them through cloning,
 * streaming, comparison and the viewer listing. Each override runs the NiLight version first and
 * then handles the factors in the order 0, 1, 2. World updates additionally raise the light's
 * revision.
 */
#include "engine/main/scene/NiPointLight.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiPointLight, NiLight)

NiObject* NiPointLight::CreateObject()
{
    return new NiPointLight;
}

void NiPointLight::UpdateWorldTransform()
{
    NiLight::UpdateWorldTransform();
    // Runs on every world update, whether or not the transform changed, so a differing revision
    // does not prove that the light moved.
    IncRevision();
}

void NiPointLight::CopyMembers(NiPointLight* clone, CloneContext& context)
{
    NiLight::CopyMembers(clone, context);
    clone->m_fAtten0 = m_fAtten0;
    clone->m_fAtten1 = m_fAtten1;
    clone->m_fAtten2 = m_fAtten2;
}

NiObject* NiPointLight::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPointLight;
    CopyMembers(clone, context);
    return clone;
}

void NiPointLight::ReadFromStream(NiStream& stream)
{
    NiLight::ReadFromStream(stream);
    stream.Read(m_fAtten0);
    stream.Read(m_fAtten1);
    stream.Read(m_fAtten2);
}

void NiPointLight::WriteToStream(NiStream& stream)
{
    NiLight::WriteToStream(stream);
    // The order must match ReadFromStream, since the values are stored without names.
    stream.Write(m_fAtten0);
    stream.Write(m_fAtten1);
    stream.Write(m_fAtten2);
}

bool NiPointLight::IsEqualTo(const NiObject* other) const
{
    if (!NiLight::IsEqualTo(other))
    {
        return false;
    }
    // The cast is sound only because a failed base comparison has already returned.
    const auto* p = static_cast<const NiPointLight*>(other);
    return m_fAtten0 == p->m_fAtten0 && m_fAtten1 == p->m_fAtten1 && m_fAtten2 == p->m_fAtten2;
}

void NiPointLight::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiLight::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPointLight"));
    strings.push_back(FormatViewerText("%s = %g", "m_fAtten0", static_cast<double>(m_fAtten0)));
    strings.push_back(FormatViewerText("%s = %g", "m_fAtten1", static_cast<double>(m_fAtten1)));
    strings.push_back(FormatViewerText("%s = %g", "m_fAtten2", static_cast<double>(m_fAtten2)));
}
