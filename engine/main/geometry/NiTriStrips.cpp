/*
 * Connects strip data to the scene geometry interface: it hands itself to the renderer for
 * drawing, clones itself, and turns a triangle number into pointers to its three corner positions.
 * The corner lookup goes through NiTriStripsData, which does the walk over the strips.
 */
#include "engine/main/geometry/NiTriStrips.h"

#include "engine/main/render/NiRenderer.h"

NI_IMPLEMENT_TYPE_RECORD(NiTriStrips, NiTriBasedGeom)

NiObject* NiTriStrips::CreateObject()
{
    return new NiTriStrips;
}

void NiTriStrips::DrawImmediate(NiRenderer* renderer)
{
    if (!renderer)
    {
        return;
    }
    NiGeometry::DrawImmediate(renderer);
    renderer->DrawTriStrips(this);
}

NiObject* NiTriStrips::CloneInstance(CloneContext& context)
{
    auto* clone = new NiTriStrips;
    CopyMembers(clone, context);
    return clone;
}

void NiTriStrips::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiTriBasedGeom::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiTriStrips"));
}

void NiTriStrips::TriangleVerticesAt(std::uint16_t triangle, NiPoint3*& p0, NiPoint3*& p1, NiPoint3*& p2)
{
    // Cleared first, so a caller can recognise missing data or a triangle number out of range by
    // null pointers.
    p0 = p1 = p2 = nullptr;
    auto* data = NiDynamicCast<NiTriStripsData>(GetModelData());
    if (!data || !data->GetVertices() || triangle >= data->GetTriangleCount())
    {
        return;
    }
    std::uint16_t i0 = 0, i1 = 0, i2 = 0;
    data->GetTriangleIndices(triangle, i0, i1, i2);
    // These point into the data's own vertex array, so they are borrowed and last only as long as
    // that array.
    p0 = data->GetVertices() + i0;
    p1 = data->GetVertices() + i1;
    p2 = data->GetVertices() + i2;
}
