/*
 * Keeps the light's world direction in step with its world transform by copying the rotation's
 * first column, the image of local +X.
 */
#include "engine/main/scene/NiDirectionalLight.h"

NI_IMPLEMENT_TYPE_RECORD(NiDirectionalLight, NiLight)

NiObject* NiDirectionalLight::CreateObject()
{
    return new NiDirectionalLight;
}

void NiDirectionalLight::UpdateWorldTransform()
{
    NiLight::UpdateWorldTransform();
    m_kWorldDir = m_kWorld.m_Rotate.GetColumn(0);
    // Raised on every update, even when the direction stays the same.
    IncRevision();
}

NiObject* NiDirectionalLight::CloneInstance(CloneContext& context)
{
    auto* clone = new NiDirectionalLight;
    CopyMembers(clone, context);
    // Gives the clone a valid direction before its first transform update.
    clone->m_kWorldDir = m_kWorldDir;
    return clone;
}

void NiDirectionalLight::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiLight::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiDirectionalLight"));
}
