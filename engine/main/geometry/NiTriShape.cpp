/*
 * Implements geometry drawn from an indexed triangle list, whose arrays and indices sit in a
 * NiTriShapeData object. Drawing runs the base class's step first and then passes the shape to the
 * renderer, while corner lookups go through the index list into the vertex positions.
 */
#include "engine/main/geometry/NiTriShape.h"

#include "engine/main/render/NiRenderer.h"

NI_IMPLEMENT_TYPE_RECORD(NiTriShape, NiTriBasedGeom)

NiObject* NiTriShape::CreateObject()
{
    return new NiTriShape;
}

void NiTriShape::DrawImmediate(NiRenderer* renderer)
{
    if (!renderer)
    {
        return;
    }
    NiGeometry::DrawImmediate(renderer);
    renderer->DrawTriShape(this);
}

NiObject* NiTriShape::CloneInstance(CloneContext& context)
{
    // The copy starts as an empty shape and gets its contents from CopyMembers.
    auto* clone = new NiTriShape;
    CopyMembers(clone, context);
    return clone;
}

void NiTriShape::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiTriBasedGeom::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiTriShape"));
}

NiTriShape::NiTriShape(std::uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                       TexCoord* textures, std::uint16_t textureSets, std::uint16_t normalSetBits,
                       std::uint16_t triangles, std::uint16_t* triList)
    : NiTriBasedGeom(new NiTriShapeData(vertices, positions, normals, colors, textures, textureSets, normalSetBits,
                                        triangles, triList))
{
}

// Corners outside the arrays yield null pointers rather than addresses past them.
void NiTriShape::TriangleVerticesAt(std::uint16_t triangle, NiPoint3*& p0, NiPoint3*& p1, NiPoint3*& p2)
{
    p0 = p1 = p2 = nullptr;
    auto* data = NiDynamicCast<NiTriShapeData>(GetModelData());
    // The product is computed in unsigned 32-bit, so high triangle numbers do not wrap. Triangle 2
    // uses entries 6, 7 and 8 and so needs a list of at least 9.
    if (!data || !data->GetTriList() || !data->GetVertices() || 3u * triangle + 2u >= data->GetTriListLength())
    {
        return;
    }
    const std::uint16_t* list = data->GetTriList();
    const std::uint32_t at = 3u * triangle;
    p0 = data->GetVertices() + list[at];
    p1 = data->GetVertices() + list[at + 1];
    p2 = data->GetVertices() + list[at + 2];
}
