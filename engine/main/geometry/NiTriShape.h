#pragma once
// Triangle geometry drawn from an indexed triangle list.
#include "engine/main/geometry/NiTriBasedGeom.h"
#include "engine/main/geometry/NiTriShapeData.h"

class NiTriShape : public NiTriBasedGeom
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiTriShape() = default;
    explicit NiTriShape(NiTriShapeData* modelData) : NiTriBasedGeom(modelData) {}
    // Makes its own model data over the arrays and the list (all adopted).
    NiTriShape(std::uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors, TexCoord* textures,
               std::uint16_t textureSets, std::uint16_t normalSetBits, std::uint16_t triangles, std::uint16_t* triList);

    void TriangleVerticesAt(std::uint16_t triangle, NiPoint3*& p0, NiPoint3*& p1, NiPoint3*& p2) override;
    void DrawImmediate(NiRenderer* renderer) override;
    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};

using NiTriShapePtr = NiPointer<NiTriShape>;
