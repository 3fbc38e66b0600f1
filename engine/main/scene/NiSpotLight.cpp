/*
 * Derives the light's world direction from its world rotation and carries the cone's angle and
 * exponent through cloning, streaming and comparison. The direction is not written out, so a
 * loaded light has its proper direction only after UpdateWorldTransform has run.
 */
#include "engine/main/scene/NiSpotLight.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiSpotLight, NiPointLight)

NiObject* NiSpotLight::CreateObject()
{
    return new NiSpotLight;
}

void NiSpotLight::UpdateWorldTransform()
{
    NiPointLight::UpdateWorldTransform();
    // The base call has to come first, as it brings m_kWorld up to date. Column 0 is where the
    // rotation sends local +X: (1, 0, 0) for no rotation, (0, 1, 0) after a quarter turn from X to
    // Y.
    m_kWorldDir = m_kWorld.m_Rotate.GetColumn(0);
    // Raised on each update, even if the direction came out the same.
    IncRevision();
}

NiObject* NiSpotLight::CloneInstance(CloneContext& context)
{
    auto* clone = new NiSpotLight;
    CopyMembers(clone, context);
    // Copied so that the clone has a direction before its own first update.
    clone->m_kWorldDir = m_kWorldDir;
    clone->m_fSpotAngle = m_fSpotAngle;
    clone->m_fSpotExponent = m_fSpotExponent;
    return clone;
}

void NiSpotLight::ReadFromStream(NiStream& stream)
{
    NiPointLight::ReadFromStream(stream);
    stream.Read(m_fSpotAngle);
    stream.Read(m_fSpotExponent);
}

void NiSpotLight::WriteToStream(NiStream& stream)
{
    NiPointLight::WriteToStream(stream);
    stream.Write(m_fSpotAngle);
    stream.Write(m_fSpotExponent);
}

bool NiSpotLight::IsEqualTo(const NiObject* other) const
{
    if (!NiPointLight::IsEqualTo(other))
    {
        return false;
    }
    const auto* s = static_cast<const NiSpotLight*>(other);
    // The world direction is left out because it follows from the transform.
    return m_fSpotAngle == s->m_fSpotAngle && m_fSpotExponent == s->m_fSpotExponent;
}

void NiSpotLight::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPointLight::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiSpotLight"));
    strings.push_back(FormatViewerText("%s = (%g, %g, %g)", "m_kWorldDir", static_cast<double>(m_kWorldDir.x),
                                       static_cast<double>(m_kWorldDir.y), static_cast<double>(m_kWorldDir.z)));
    strings.push_back(FormatViewerText("%s = %g", "m_fSpotAngle", static_cast<double>(m_fSpotAngle)));
    strings.push_back(FormatViewerText("%s = %g", "m_fSpotExponent", static_cast<double>(m_fSpotExponent)));
}
