/*
 * Finds the custom vertex source that a property state carries, giving null as soon as a link is
 * missing.
 */
#include "engine/renderer/shaders/NiD3DVertexSourceData.h"

#include "engine/main/scene/NiPropertyState.h"

const NiD3DCustomVertexSource* NiD3DVertexSourceData::PackingOptionOf(const NiPropertyState* properties)
{
    const auto* property =
        properties
            ? static_cast<const NiRendererSpecificProperty*>(properties->GetProperty(NiProperty::RENDERER_SPECIFIC))
            : nullptr;
    const NiRendererSpecificData* data = property ? property->GetData() : nullptr;
    if (!data || data->ReportKind() != KIND)
    {
        return nullptr;
    }
    // The kind number alone does not prove the class, so the cast can still give null.
    const auto* carried = dynamic_cast<const NiD3DVertexSourceData*>(data);
    return carried ? carried->GetSource() : nullptr;
}
