/*
 * Declares the geometry class whose model data is a set of strips. Both the drawing and the corner
 * lookup are overridden, because strip indices have to be interpreted differently from a plain
 * triangle list.
 */
#pragma once
// Triangle geometry drawn from a triangle strip set.
#include "engine/main/geometry/NiTriBasedGeom.h"
#include "engine/main/geometry/NiTriStripsData.h"

class NiTriStrips : public NiTriBasedGeom
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiTriStrips() = default;
    explicit NiTriStrips(NiTriStripsData* modelData) : NiTriBasedGeom(modelData) {}

    void TriangleVerticesAt(std::uint16_t triangle, NiPoint3*& p0, NiPoint3*& p1, NiPoint3*& p2) override;
    void DrawImmediate(NiRenderer* renderer) override;
    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};

using NiTriStripsPtr = NiPointer<NiTriStrips>;
