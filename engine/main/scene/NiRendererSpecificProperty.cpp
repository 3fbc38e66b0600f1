/*
 * Gives each clone its own copy of the renderer's data, while the viewer listing shows only the
 * property's header.
 */
#include "engine/main/scene/NiRendererSpecificProperty.h"

NI_IMPLEMENT_TYPE_RECORD(NiRendererSpecificProperty, NiProperty)

NiObject* NiRendererSpecificProperty::CreateObject()
{
    return new NiRendererSpecificProperty;
}

NiObject* NiRendererSpecificProperty::CloneInstance(CloneContext& context)
{
    auto* clone = new NiRendererSpecificProperty;
    CopyMembers(clone, context);
    // The property is the sole owner of its data, so the clone needs a copy made by the data's own
    // Clone; without data the clone's pointer stays null.
    if (m_pkData)
    {
        clone->m_pkData = m_pkData->Clone(context);
    }
    return clone;
}

void NiRendererSpecificProperty::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiProperty::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiRendererSpecificProperty"));
}
