/*
 * Creates, clones and describes ambient lights; the class adds no data of its own, so a clone
 * needs only the inherited CopyMembers.
 */
#include "engine/main/scene/NiAmbientLight.h"

NI_IMPLEMENT_TYPE_RECORD(NiAmbientLight, NiLight)

NiObject* NiAmbientLight::CreateObject()
{
    return new NiAmbientLight;
}

NiObject* NiAmbientLight::CloneInstance(CloneContext& context)
{
    auto* clone = new NiAmbientLight;
    CopyMembers(clone, context);
    return clone;
}

void NiAmbientLight::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiLight::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiAmbientLight"));
}
